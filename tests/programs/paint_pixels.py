#!/usr/bin/env python3
"""Checks palette indices in a captured frame (an 8-bit indexed PNG).

usage: paint_pixels.py FRAME.png X,Y=V [X,Y=V ...]   exit 0 when every pixel matches
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import indexed_png  # noqa: E402


def main():
    rows = indexed_png.read(sys.argv[1]).rows
    bad = []
    for item in sys.argv[2:]:
        at, want = item.split("=")
        x, y = map(int, at.split(","))
        if rows[y][x] != int(want):
            bad.append(f"{x},{y} is {rows[y][x]}, wanted {want}")
    if bad:
        print("\n".join(bad))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
