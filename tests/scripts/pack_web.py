#!/usr/bin/env python3
"""ornpack web: the folder it writes for an image with its files and for a
packaged game (whose archive it unpacks), read back independently: the
page's manifest, the files' bytes and hashes, the caption, and refusals
(an archive member outside the game's folder, no player)."""
import argparse
import html
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import zipfile


def fnv1a(data):
    h = 0x811C9DC5
    for b in data:
        h = ((h ^ b) * 0x01000193) & 0xFFFFFFFF
    return "%x" % h


def manifest_of(out):
    with open(os.path.join(out, "index.html"), encoding="utf-8") as f:
        page = f.read()
    m = re.search(r'<script id="manifest" type="application/json">(.*?)</script>', page, re.S)
    assert m, "no manifest in the page"
    return page, json.loads(m.group(1))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--player")
    ap.add_argument("--tools-dir")
    ap.add_argument("--work")
    args = ap.parse_args()
    work = args.work
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    ornpack = os.path.join(args.tools_dir, "ornpack")

    def run(*a):
        return subprocess.run([ornpack, "web", *a], capture_output=True, text=True)

    player = os.path.join(work, "player")
    os.makedirs(player)
    for name, body in (("ornqx.js", b"// player"), ("ornqx.wasm", b"\0asm wasm")):
        with open(os.path.join(player, name), "wb") as f:
            f.write(body)
    image = os.path.join(work, "quest.img")
    files = {"quest.img": b"\x4d\x5a\x6a image bytes", "tiles.fpg": bytes(range(256)) * 3, "song.mod": b"M.K."}
    for name, body in files.items():
        with open(os.path.join(work, name), "wb") as f:
            f.write(body)
    failures = []

    def expect(cond, what):
        if not cond:
            failures.append(what)

    # An image with its files, a caption that needs escaping and a setting.
    out = os.path.join(work, "site1")
    r = run(image, os.path.join(work, "tiles.fpg"), os.path.join(work, "song.mod"), "--caption", "Quest <&> \"2\"",
            "--env", "ORNQX_ASPECT=1", "--player", player, "-o", out)
    expect(r.returncode == 0, "image with files: status %d %s" % (r.returncode, r.stderr))
    if r.returncode == 0:
        page, m = manifest_of(out)
        expect(m["image"] == "quest.img", "image name %r" % m["image"])
        expect(m["env"] == {"ORNQX_ASPECT": "1"}, "env %r" % m["env"])
        expect(m["player"] == {"js": 9, "wasm": 9}, "player sizes %r" % m["player"])
        listed = {f["name"]: f for f in m["files"]}
        expect(sorted(listed) == sorted(files), "files listed %r" % sorted(listed))
        for name, body in files.items():
            with open(os.path.join(out, "game", name), "rb") as f:
                expect(f.read() == body, "bytes of game/" + name)
            expect(listed.get(name, {}).get("size") == len(body), "size of " + name)
            expect(listed.get(name, {}).get("hash") == fnv1a(body), "hash of " + name)
        expect("<title>%s</title>" % html.escape("Quest <&> \"2\"") in page, "escaped caption in the title")
        expect("@CAPTION@" not in page and "@MANIFEST@" not in page, "placeholders left in the page")
        for name in ("ornqx.js", "ornqx.wasm"):
            expect(os.path.exists(os.path.join(out, name)), name + " copied")

    # A packaged game: player, image, archive and the "QX" trailer.
    archive = os.path.join(work, "data.zip")
    with zipfile.ZipFile(archive, "w") as z:
        z.writestr("maps/level1.map", b"level one")
        z.writestr("maps/", b"")
        z.writestr("font.fnt", b"font")
    packaged = os.path.join(work, "quest.exe")
    with open(packaged, "wb") as f, open(archive, "rb") as a:
        img, zipped = files["quest.img"], a.read()
        f.write(b"native player bytes" + img + zipped + struct.pack("<II", len(img), len(zipped)) + b"QX")
    out = os.path.join(work, "site2")
    r = run(packaged, "--player", player, "-o", out)
    expect(r.returncode == 0, "packaged game: status %d %s" % (r.returncode, r.stderr))
    if r.returncode == 0:
        _, m = manifest_of(out)
        expect(m["image"] == "quest.img", "packaged image name %r" % m["image"])
        got = {}
        for name in ("quest.img", "maps/level1.map", "font.fnt"):
            with open(os.path.join(out, "game", name), "rb") as f:
                got[name] = f.read()
        expect(got["quest.img"] == img, "the image cut from the package")
        expect(got["maps/level1.map"] == b"level one", "an archive member in a folder")
        expect(sorted(f["name"] for f in m["files"]) == ["font.fnt", "maps/level1.map", "quest.img"],
               "packaged files listed %r" % [f["name"] for f in m["files"]])

    # Refusals: each leaves a message and a failure status.
    evil = os.path.join(work, "evil.zip")
    with zipfile.ZipFile(evil, "w") as z:
        z.writestr("../outside.txt", b"no")
    evil_exe = os.path.join(work, "evil.exe")
    with open(evil_exe, "wb") as f, open(evil, "rb") as a:
        zipped = a.read()
        f.write(img + zipped + struct.pack("<II", len(img), len(zipped)) + b"QX")
    cut = os.path.join(work, "cut.exe")
    with open(cut, "wb") as f:
        f.write(b"xx" + struct.pack("<II", 1000, 0) + b"QX")
    # (what, arguments, status: 1 the work failed, 2 a bad command line, message)
    cases = [
        ("archive member outside the folder", [evil_exe, "--player", player], 1, "outside its folder"),
        ("package trailer too long", [cut, "--player", player], 1, "more bytes than the file has"),
        ("no player folder", [image, "--player", os.path.join(work, "nowhere")], 1, "cannot open"),
        ("no output folder named", [image, "--player", player], 2, "-o are required"),
    ]
    for what, a, status, message in cases:
        out = os.path.join(work, "refused")
        r = run(*a, *(["-o", out] if "-o" not in message else []))
        expect(r.returncode == status and message in r.stderr, "%s: status %d, %r" % (what, r.returncode, r.stderr))
    expect(not os.path.exists(os.path.join(work, "outside.txt")), "a file was written outside the folder")

    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
