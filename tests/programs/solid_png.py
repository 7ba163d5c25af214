#!/usr/bin/env python3
"""Writes an indexed PNG of one colour, for fixtures made in a test's set-up.

usage: solid_png.py WIDTH HEIGHT COLOUR OUT.png   (the palette is a grey ramp)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import indexed_png  # noqa: E402


def main():
    w, h, colour, out = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    grey_ramp = [(i, i, i) for i in range(256)]
    indexed_png.write(out, indexed_png.Picture(w, h, [bytes([colour]) * w for _ in range(h)], grey_ramp))


if __name__ == "__main__":
    main()
