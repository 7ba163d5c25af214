#!/usr/bin/env python3
"""Checks colours of a captured frame's palette.

  palette_png.py FILE INDEX=R,G,B [INDEX=R,G,B ...]

R, G, B are the palette entries as stored (each 6-bit component x 4).
Exit status 0 when all match; otherwise the differences are printed.
"""
import struct
import sys


def palette(path):
    data = open(path, "rb").read()
    pos = 8
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        if kind == b"PLTE":
            body = data[pos + 8:pos + 8 + length]
            return [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        pos += 12 + length
    raise SystemExit(f"{path}: no palette")


def main():
    pal = palette(sys.argv[1])
    bad = []
    for want in sys.argv[2:]:
        index, _, rgb = want.partition("=")
        expected = tuple(int(v) for v in rgb.split(","))
        got = pal[int(index)]
        if got != expected:
            bad.append(f"colour {index}: {got}, expected {expected}")
    if bad:
        print(sys.argv[1] + ": " + "; ".join(bad))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
