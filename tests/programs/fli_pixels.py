#!/usr/bin/env python3
"""Checks that a captured frame shows a picture at its top-left corner, in
the picture's own colours (components compared at 6 bits).

usage: fli_pixels.py FRAME.png PICTURE.png     exit 0 when they match
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import indexed_png  # noqa: E402


def main():
    shot, picture = indexed_png.read(sys.argv[1]), indexed_png.read(sys.argv[2])
    frame, frame_pal = shot.rows, shot.palette
    pic, pic_pal = picture.rows, picture.palette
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
