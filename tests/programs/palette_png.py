#!/usr/bin/env python3
"""Checks colours of a captured frame's palette, or which colours its
pixels use.

  palette_png.py FILE INDEX=R,G,B [INDEX=R,G,B ...]
  palette_png.py FILE --uses I,J,... [--lacks K,...]

R, G, B are the palette entries as stored (each 6-bit component x 4).
Exit status 0 when all match; otherwise the differences are printed.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import indexed_png  # noqa: E402


def main():
    if len(sys.argv) > 2 and sys.argv[2] in ("--uses", "--lacks"):
        used = {v for row in indexed_png.read(sys.argv[1]).rows for v in row}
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
    pal = indexed_png.read(sys.argv[1]).palette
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
