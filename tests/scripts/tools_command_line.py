#!/usr/bin/env python3
"""The tools' shared command line: --help and --version on standard output
with status 0 (the help naming the exit statuses), 2 for a bad command line
(an unknown option, a missing or bad value), 1 when the work fails; the
output named by -o / --output / --output=, options written --name VALUE or
--name=VALUE, and the older positional forms still giving the same files."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import indexed_png  # noqa: E402
import script_support  # noqa: E402

a = script_support.arguments()
work = script_support.fresh_folder(a.work)
os.chdir(work)
os.environ["SOURCE_DATE_EPOCH"] = "1700000000"  # archives comparable byte for byte

# Fixtures: an indexed picture, a program, a texts file, a world, a player.
palette = [(0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255)]
indexed_png.write("in.png", indexed_png.Picture(4, 2, [bytes([0, 1, 2, 3]), bytes([3, 2, 1, 0])], palette))
with open("prog.s", "w") as f:
    f.write("    return\n")
with open("texts.txt", "w") as f:
    f.write('91 "A DEMO"\n')
with open("room.txt", "w") as f:
    f.write("sector room floor=0 ceiling=64 outline 0,0 0,256 256,256 256,0\n")
with open("player", "wb") as f:
    f.write(b"not really a player")
with open("data.bin", "wb") as f:
    f.write(b"\x2a\0\0\0")
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

EXIT_HELP = "exit status: 0 done, 1 failed, 2 bad command line"
# (tool, arguments, status, text on stdout or None)
cases = [
    ("ornasm", ["--help"], 0, "usage: ornasm SOURCE.s -o IMAGE"),
    ("ornasm", ["--help"], 0, EXIT_HELP),
    ("ornasm", ["--version"], 0, "ornasm (ORNQX 3.01)\nbuild "),
    ("ornasm", [], 2, None),
    ("ornasm", ["--bogus"], 2, None),
    ("ornasm", ["prog.s", "-o"], 2, None),
    ("ornasm", ["prog.s", "--help=yes"], 2, None),
    ("ornasm", ["missing.s", "-o", "out.img"], 1, None),
    ("ornpack", ["--help"], 0, "ornpack exe --player PLAYER"),
    ("ornpack", ["--help"], 0, EXIT_HELP),
    ("ornpack", ["--version"], 0, "ornpack (ORNQX 3.01)\nbuild "),
    ("ornpack", [], 2, None),
    ("ornpack", ["bogus"], 2, None),
    ("ornpack", ["zip", "--help"], 0, "usage: ornpack zip [MEMBER=]FILE... -o OUT.zip"),
    ("ornpack", ["zip"], 2, None),
    ("ornpack", ["zip", "data.bin"], 2, None),
    ("ornpack", ["zip", "missing.txt", "-o", "out.zip"], 1, None),
    ("ornpack", ["dat", "--key", "zz", "data.bin", "-o", "k.pak"], 2, None),
    ("ornpack", ["texts", "player", "texts.txt", "-o", "t", "--scramble=1"], 2, None),
    ("ornpack", ["exe", "--image", "prog.img", "-o", "game"], 2, None),
    ("mkres", ["--help"], 0, "usage: mkres COMMAND ARGS..."),
    ("mkres", ["--help"], 0, EXIT_HELP),
    ("mkres", ["--version"], 0, "mkres (ORNQX 3.01)\nbuild "),
    ("mkres", [], 2, None),
    ("mkres", ["bogus"], 2, None),
    ("mkres", ["fpg", "--help"], 0, "usage: mkres fpg CODE=IN.png[@X,Y]... -o OUT.fpg"),
    ("mkres", ["fpg", "-h"], 0, EXIT_HELP),
    ("mkres", ["map"], 2, None),
    ("mkres", ["map", "in.png"], 2, None),
    ("mkres", ["map", "in.png", "-o", "bad.map", "-p", "x"], 2, None),
    ("mkres", ["map", "in.png", "-o", "bad.map", "--colour", "1"], 2, None),
    ("mkres", ["fli", "-o", "out.fli"], 2, None),
    ("mkres", ["fpg", "1=in.png@x", "-o", "bad.fpg"], 2, None),
    ("mkres", ["fpg", "1000=in.png", "-o", "bad.fpg"], 2, None),
    ("mkres", ["fpg", "1=missing.png", "-o", "bad.fpg"], 1, None),
    ("mkres", ["png", "in.png", "many", "-o", "bad.png"], 2, None),
    ("mkres", ["fnt-ttf", FONT, "10", "-o", "bad.fnt", "--ink=300"], 2, None),
    ("mkres", ["fnt-ttf", FONT, "10", "-o", "bad.fnt", "--chars", "9-1"], 2, None),
    ("mkres", ["wld-map", "room.txt", "--size", "0"], 2, None),
    ("mkres", ["map", "missing.png", "-o", "out.map"], 1, None),
]
failures = []


def run(tool, args):
    return subprocess.run([os.path.join(a.tools_dir, tool)] + args, capture_output=True, timeout=60)


for tool, args, status, text in cases:
    r = run(tool, args)
    out = r.stdout.decode("latin-1")
    if r.returncode != status or (text is not None and text not in out):
        failures.append(f"{tool} {' '.join(args)}: status {r.returncode} (wanted {status}), stdout {out[:200]!r}")

# Argument forms: every spelling of a command gives the same file as the
# first one of its row (the documented form, output given with -o).
assert run("ornasm", ["prog.s", "-o", "prog.img"]).returncode == 0
forms = [
    ("ornasm", "prog.img", [["prog.s", "--output=F"], ["prog.s", "--output", "F"], ["-o", "F", "prog.s"]]),
    ("mkres", "a.map", [["map", "in.png", "-o", "F", "-p", "1,1"], ["map", "in.png", "F", "-p", "1,1"],
                        ["map", "in.png", "--output=F", "--point=1,1"], ["map", "-p=1,1", "in.png", "--output", "F"]]),
    ("mkres", "a.fpg", [["fpg", "1=in.png", "2=in.png", "-o", "F"], ["fpg", "F", "1=in.png", "2=in.png"],
                        ["fpg", "--output=F", "--palette=in.png", "1=in.png", "2=in.png"]]),
    ("mkres", "a.pal", [["pal", "in.png", "-o", "F"], ["pal", "in.png", "F"]]),
    ("mkres", "b.png", [["png", "a.fpg", "2", "-o", "F"], ["png", "a.fpg", "F", "2"], ["png", "a.fpg", "--output=F", "2"]]),
    ("mkres", "a.fli", [["fli", "in.png", "in.png", "-o", "F"], ["fli", "F", "in.png", "in.png"]]),
    ("mkres", "a.wld", [["wld", "room.txt", "-o", "F"], ["wld", "room.txt", "F"]]),
    ("mkres", "a.fnt", [["fnt-ttf", FONT, "10", "-o", "F", "--ink", "15", "--chars", "65-70"],
                        ["fnt-ttf", FONT, "10", "F", "--ink=15", "--chars=65-70"]]),
    ("ornpack", "a.zip", [["zip", "x=data.bin", "-o", "F"], ["zip", "F", "x=data.bin"], ["zip", "--output=F", "x=data.bin"]]),
    ("ornpack", "a.pak", [["dat", "--key", "1234", "data.bin", "-o", "F"], ["dat", "F", "--key=1234", "data.bin"]]),
    ("ornpack", "t.exe", [["texts", "player", "texts.txt", "-o", "F"], ["texts", "F", "player", "texts.txt"]]),
    ("ornpack", "g.exe", [["exe", "--player", "player", "--image", "prog.img", "-o", "F"],
                          ["exe", "--player=player", "--image=prog.img", "--output=F"]]),
]
for tool, name, spellings in forms:
    reference = None
    for k, spelling in enumerate(spellings):
        out = f"{k}-{name}"
        args = [x.replace("F", out) if x == "F" or x.endswith("=F") else x for x in spelling]
        r = run(tool, args)
        if r.returncode != 0 or not os.path.exists(out):
            failures.append(f"{tool} {' '.join(args)}: status {r.returncode}, {r.stderr.decode()[:200]!r}")
            continue
        with open(out, "rb") as f:
            got = f.read()
        if reference is None:
            reference = got
            os.replace(out, name)  # later rows read the first result
        elif got != reference:
            failures.append(f"{tool} {' '.join(args)}: gives another file than {' '.join(spellings[0])}")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("tools' command lines: all cases pass")
