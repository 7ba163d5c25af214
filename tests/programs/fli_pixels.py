#!/usr/bin/env python3
"""Checks that a captured frame shows a picture at its top-left corner, in
the picture's own colours (components compared at 6 bits).

usage: fli_pixels.py FRAME.png PICTURE.png     exit 0 when they match
"""
import struct
import sys
import zlib


def read_png(path):
    """Palette indices (rows) and palette (r, g, b) of an 8-bit or lower
    indexed PNG without interlace."""
    data = open(path, "rb").read()
    pos, idat, width, height, depth, palette = 8, b"", 0, 0, 8, []
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width, height, depth = struct.unpack(">IIB", body[:9])
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = (width * depth + 7) // 8
    rows, prev = [], bytearray(stride)
    bpp = 1
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b, c = prev[x], prev[x - bpp] if x >= bpp else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        per = 8 // depth
        rows.append([(line[x // per] >> (8 - depth * (x % per + 1))) & ((1 << depth) - 1) for x in range(width)])
    return rows, palette


def main():
    frame, frame_pal = read_png(sys.argv[1])
    pic, pic_pal = read_png(sys.argv[2])
    bad = []
    for y, row in enumerate(pic):
        for x, v in enumerate(row):
            want = tuple(c >> 2 for c in pic_pal[v])
            got = tuple(c >> 2 for c in frame_pal[frame[y][x]])
            if got != want:
                bad.append(f"{x},{y}: {got} != {want}")
    if bad:
        print("\n".join(bad[:10]))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
