#!/usr/bin/env python3
"""Checks colours of a captured frame's palette, or which colours its
pixels use.

  palette_png.py FILE INDEX=R,G,B [INDEX=R,G,B ...]
  palette_png.py FILE --uses I,J,... [--lacks K,...]

R, G, B are the palette entries as stored (each 6-bit component x 4).
Exit status 0 when all match; otherwise the differences are printed.
"""
import struct
import sys
import zlib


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


def chunks(path):
    data = open(path, "rb").read()
    pos = 8
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        yield kind, data[pos + 8:pos + 8 + length]
        pos += 12 + length


def pixels(path):
    """The palette indices of an 8-bit indexed PNG, row after row."""
    width = height = 0
    packed = b""
    for kind, body in chunks(path):
        if kind == b"IHDR":
            width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and ctype == 3, "not an 8-bit indexed PNG"
        elif kind == b"IDAT":
            packed += body
    raw = zlib.decompress(packed)
    out, prev = bytearray(), bytearray(width)
    for y in range(height):
        f, row = raw[y * (width + 1)], bytearray(raw[y * (width + 1) + 1:(y + 1) * (width + 1)])
        for x in range(width):
            a = row[x - 1] if x else 0
            b, c = prev[x], prev[x - 1] if x else 0
            if f == 1:
                row[x] = (row[x] + a) & 255
            elif f == 2:
                row[x] = (row[x] + b) & 255
            elif f == 3:
                row[x] = (row[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[x] = (row[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out += row
        prev = row
    return out


def main():
    if len(sys.argv) > 2 and sys.argv[2] in ("--uses", "--lacks"):
        used = set(pixels(sys.argv[1]))
        bad = []
        args = sys.argv[2:]
        for flag, values in zip(args[::2], args[1::2]):
            for v in (int(x) for x in values.split(",")):
                if (v in used) != (flag == "--uses"):
                    bad.append(f"colour {v} {'absent' if flag == '--uses' else 'present'}")
        if bad:
            print(sys.argv[1] + ": " + "; ".join(bad) + f" (colours used: {sorted(used)})")
            return 1
        return 0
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
