#!/usr/bin/env python3
"""mkres and colours: a true-colour PNG quantised to a given palette (each
pixel the nearest colour, transparent pixels colour 0) or to a palette made
for it (its few colours kept exactly); fnt-ttf's ink chosen as the palette
entry nearest to the colour asked for, with a warning when the ink cannot be
told from colour 0; mkres list reading fonts; ImageMagick linked by mkres
only, never by the player. Results are read back with the
test's own PNG and FNT readers."""
import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import indexed_png  # noqa: E402
import script_support  # noqa: E402

a = script_support.arguments()
work = script_support.fresh_folder(a.work)
os.chdir(work)
failures = []
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def check(ok, what):
    if not ok:
        failures.append(what)


def mkres(*args):
    return subprocess.run([os.path.join(a.tools_dir, "mkres"), *args], capture_output=True, text=True)


def picture(path):
    """(width, height, palette, pixel indices row after row) of an indexed PNG."""
    p = indexed_png.read(path)
    return p.width, p.height, p.palette, [v for row in p.rows for v in row]


def six(c):
    return tuple(v >> 2 for v in c)


# The game's palette: black, dark red, green, blue, white (the rest black).
game = [(0, 0, 0), (128, 0, 0), (0, 252, 0), (0, 0, 252), (252, 252, 252)]
indexed_png.write("game.png", indexed_png.Picture(1, 1, [bytes([0])], game))
# A true-colour picture, 3 x 2: near-red, near-green, transparent / white, blue, grey.
photo = [(250, 10, 10, 255), (10, 240, 20, 255), (90, 90, 90, 0),
         (255, 255, 255, 255), (0, 0, 200, 255), (120, 120, 120, 255)]
script_support.write_true_colour_png("photo.png", 3, 2, [v for px in photo for v in px])

# To the game's palette: the nearest entry of 1..255 (the grey (120,120,120)
# lies nearer to dark red than to black, white or green).
r = mkres("map", "photo.png", "--palette", "game.png", "-o", "to_game.map")
check(r.returncode == 0, f"map to a palette: {r.stderr}")
mkres("png", "to_game.map", "-o", "to_game.png")
w, h, pal, px = picture("to_game.png")
check((w, h) == (3, 2), f"size {w}x{h}")
check(px == [1, 2, 0, 4, 3, 1], f"pixels mapped to the game's palette: {px}")
check([six(c) for c in pal[:5]] == [six(c) for c in game], "the map carries the game's palette")

# To a palette of its own: every colour kept (to the palette's 6 bits).
r = mkres("map", "photo.png", "-o", "own.map")
check(r.returncode == 0, f"map with a palette of its own: {r.stderr}")
mkres("png", "own.map", "-o", "own.png")
w, h, pal, px = picture("own.png")
check(px[2] == 0 and all(p != 0 for i, p in enumerate(px) if i != 2), f"transparent pixel only is 0: {px}")
for i, (r_, g_, b_, alpha) in enumerate(photo):
    if alpha:
        check(six(pal[px[i]]) == six((r_, g_, b_)), f"pixel {i}: colour {pal[px[i]]}, wanted {(r_, g_, b_)}")

# An FPG of two true-colour pictures shares one palette made for both.
script_support.write_true_colour_png("second.png", 1, 1, [40, 200, 160, 255])
r = mkres("fpg", "1=photo.png", "2=second.png", "-o", "both.fpg")
check(r.returncode == 0, f"fpg of true-colour pictures: {r.stderr}")
mkres("png", "both.fpg", "2", "-o", "second_back.png")
_, _, pal, px = picture("second_back.png")
check(six(pal[px[0]]) == six((40, 200, 160)), f"second picture's colour: {pal[px[0]]}")


def font_glyph_colours(path):
    """The palette indices used by the characters of an FNT file."""
    with open(path, "rb") as f:
        b = f.read()
    used = set()
    for c in range(256):
        w, h, _, off = struct.unpack_from("<iiii", b, 1356 + 16 * c)
        if w > 0:
            used |= set(b[off:off + w * h])
    return used - {0}


# fnt-ttf --ink COLOUR: the nearest entry of the palette; a warning only when
# the ink cannot be seen against colour 0.
# (ink asked, entry wanted, warned)
for ink, entry, warned in [("#0000F0", 3, False), ("250,250,250", 4, False), ("130,0,0", 1, False),
                           ("2", 2, False), ("0,0,0", 5, True), ("7", 7, True)]:
    r = mkres("fnt-ttf", FONT, "12", "-o", "ink.fnt", "--palette", "game.png", "--ink", ink, "--chars", "65-66")
    check(r.returncode == 0, f"--ink {ink}: {r.stderr}")
    check(font_glyph_colours("ink.fnt") == {entry}, f"--ink {ink}: colours {font_glyph_colours('ink.fnt')}, wanted {entry}")
    check(("cannot be told from colour 0" in r.stderr) == warned, f"--ink {ink}: warning {r.stderr!r}")

# mkres list reads fonts as the player does.
r = mkres("list", "ink.fnt")
lines = r.stdout.splitlines()
check(r.returncode == 0 and lines[0].startswith("fnt 2 characters, height "), f"list of a font: {r.stdout!r}")
check(len(lines) == 3 and lines[1].startswith("65 'A' ") and lines[2].startswith("66 'B' "), f"font lines {lines}")
with open("ink.fnt", "rb") as f:
    damaged = bytearray(f.read())
struct.pack_into("<i", damaged, 1356 + 16 * 66 + 12, 10 ** 8)  # B's pixels far outside the file
with open("damaged.fnt", "wb") as f:
    f.write(damaged)
r = mkres("list", "damaged.fnt")
check(r.stdout.startswith("fnt 1 characters") and "66 'B'" not in r.stdout, f"damaged font: {r.stdout!r}")

# ImageMagick is the tool's alone: the player (and so every packaged game) never links it.
r = subprocess.run(["ldd", a.player], capture_output=True, text=True)
check(r.returncode != 0 or "Magick" not in r.stdout, "the player links ImageMagick")
r = subprocess.run(["ldd", os.path.join(a.tools_dir, "mkres")], capture_output=True, text=True)
check(r.returncode != 0 or "Magick" in r.stdout, "mkres does not link ImageMagick: is the check above blind?")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("mkres colours: all cases pass")
