#!/usr/bin/env python3
"""mkres wld, wld-info and wld-map from the command line: the worked example
of docs/mkres_worlds.md builds, reads as the docs say with a separate reader
of the file layout, prints back as the docs show and builds the same bytes
again; its map is a PNG; bad descriptions and damaged files fail with a
message naming the fault."""
import argparse
import os
import re
import shutil
import struct
import subprocess
import sys

DOCS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "mkres_worlds.md")


def code_blocks_after(text, marker):
    """The content of the first ``` block after `marker`."""
    start = text.index(marker)
    m = re.search(r"```\n(.*?)```", text[start:], re.S)
    return m.group(1)


def read_world(b):
    """The records of a world file, read with the layout alone."""
    assert b[:8] == b"wld\x1a\x0d\x0a\x01\x00", b[:8]
    (editor,) = struct.unpack_from("<i", b, 8)
    at = 12 + editor + 4
    np, ns, nw, nf = struct.unpack_from("<4h", b, at)
    at += 8
    points = [struct.unpack_from("<3i2xh", b, at + 16 * i) for i in range(np)]
    at += 16 * np
    sectors = []
    for i in range(ns):
        flags, floor, ceil, la, lb, ftex, ctex = struct.unpack_from("<i4h2i", b, at)
        (fade,) = struct.unpack_from("<H", b, at + 30)
        sectors.append(dict(floor=floor, ceiling=ceil, floor_tex=ftex, ceiling_tex=ctex, fade=fade))
        at += 36
    walls = []
    for i in range(nw):
        flags, p1, p2, front, back, up, mid, low = struct.unpack_from("<i4h3i", b, at)
        walls.append(dict(flags=flags, p1=p1, p2=p2, front=front, back=back, upper=up, middle=mid, lower=low))
        at += 44
    flags = [struct.unpack_from("<3i", b, at + 12 * i) for i in range(nf)]
    at += 12 * nf
    name = b[at:at + 24].split(b"\0")[0].decode()
    (sky,) = struct.unpack_from("<i", b, at + 40)
    assert len(b) == at + 66, (len(b), at)
    return points, sectors, walls, flags, name, sky


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--player", required=True)
    ap.add_argument("--tools-dir", required=True)
    ap.add_argument("--work", required=True)
    a = ap.parse_args()
    shutil.rmtree(a.work, ignore_errors=True)
    os.makedirs(a.work)
    os.chdir(a.work)
    mkres = os.path.join(a.tools_dir, "mkres")

    def run(*args):
        return subprocess.run([mkres, *args], capture_output=True, text=True)

    failures = []

    def check(ok, what):
        if not ok:
            failures.append(what)

    docs = open(DOCS).read()
    example = code_blocks_after(docs, "<!-- example: two_rooms.txt -->")
    printed = code_blocks_after(docs, "`wld-info` prints every record")
    with open("two_rooms.txt", "w") as f:
        f.write(example)

    r = run("wld", "two_rooms.txt", "two_rooms.wld")
    check(r.returncode == 0 and r.stderr == "", f"the docs' example builds cleanly: {r.returncode} {r.stderr}")
    b = open("two_rooms.wld", "rb").read()
    points, sectors, walls, flags, name, sky = read_world(b)
    check(name == "two rooms" and sky == 20, f"name and sky: {name!r} {sky}")
    check([(s["floor"], s["ceiling"]) for s in sectors] == [(0, 160), (24, 120)], f"a step of 24: {sectors}")
    check(sectors[0]["ceiling_tex"] == 0, "the hall shows the sky")
    doors = [w for w in walls if w["back"] >= 0]
    check(len(doors) == 1, f"one opening: {doors}")
    if len(doors) == 1:
        d = doors[0]
        ends = {points[d["p1"]][1:3], points[d["p2"]][1:3]}
        check((d["front"], d["back"], d["flags"] & 1) == (0, 1, 1), f"hall in front, den behind: {d}")
        check(ends == {(256, 64), (256, 192)}, f"the doorway's ends: {ends}")
        check((d["middle"], d["upper"], d["lower"]) == (0, 3, 3), f"the doorway's textures: {d}")
    check(all(w["back"] < 0 for w in walls if w not in doors), "every other wall is one-sided")
    check(flags == [(128, 30080, 1), (320, 30080, 2)], f"flags: {flags}")

    r = run("wld-info", "two_rooms.wld")
    check(r.returncode == 0 and r.stdout == printed, f"wld-info prints what the docs show:\n{r.stdout}")
    r = run("wld-info", "two_rooms.wld", "-o", "back.txt")
    r2 = run("wld", "back.txt", "again.wld")
    check(r.returncode == 0 and r2.returncode == 0 and open("again.wld", "rb").read() == b,
          "the printed text builds the same bytes")

    for src in ("two_rooms.wld", "two_rooms.txt"):
        r = run("wld-map", src, "-o", "map.png", "--size", "200")
        png = open("map.png", "rb").read() if os.path.exists("map.png") else b""
        check(r.returncode == 0 and png[:8] == b"\x89PNG\r\n\x1a\n", f"wld-map {src}: {r.stderr}")
        if png:
            w, h = struct.unpack(">II", png[16:24])
            check((w, h) == (200 + 17, 256 * 200 // 384 + 17), f"map size {w}x{h}")  # margins of 8
        os.remove("map.png") if os.path.exists("map.png") else None
    r = run("wld-map", "two_rooms.wld")
    check(r.returncode == 0 and os.path.exists("two_rooms.png"), "the map is named after its world")

    cases = [
        ("wld", "point a 0 0\nsector s\n\nwall a b front=s\n", 'bad.txt: line 4: there is no point named "b"'),
        ("wld", "sector floor=1 floor=2\n", "bad.txt: line 1: sector: floor is given twice"),
        ("wld-info", b"wld\x1a\x0d\x0a\x01\x00\x00\x00\x00\x00", "bad.txt: file ends inside the header"),
        ("wld-info", b"PK\x03\x04", "bad.txt: not a world file"),
        ("wld-info", b[:200], "bad.txt: file too short for what its header announces"),
        ("wld-map", b[:40], "bad.txt: file too short"),
    ]
    for command, content, message in cases:
        with open("bad.txt", "wb") as f:
            f.write(content if isinstance(content, bytes) else content.encode())
        r = run(command, "bad.txt", "out.wld") if command == "wld" else run(command, "bad.txt")
        check(r.returncode == 1 and r.stderr.startswith("mkres: ") and message in r.stderr,
              f"{command} on bad input: {r.returncode} {r.stderr!r}, wanted {message!r}")
    check(not os.path.exists("out.wld"), "nothing is written for a bad description")
    r = run("wld", "missing.txt", "out.wld")
    check(r.returncode == 1 and "cannot open missing.txt" in r.stderr, f"missing input: {r.stderr}")

    with open("odd.txt", "w") as f:
        f.write("sector floor=30 ceiling=10 outline 0,0 0,9 9,9\n")
    r = run("wld", "odd.txt", "odd.wld")
    check(r.returncode == 0 and "warning: sector 0: its ceiling (10) is below its floor (30)" in r.stderr,
          f"warnings do not stop the build: {r.returncode} {r.stderr}")

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
