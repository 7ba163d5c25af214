#!/usr/bin/env python3
"""Writes the PCX fixtures with ImageMagick, an independent PCX writer.

For each size a reference picture is written as a binary PPM (colours that
are multiples of 4, so that 6-bit palettes hold them exactly), then
converted to an 8-bit PCX by ImageMagick's `convert`. The decoder test
compares every decoded pixel's palette colour with the PPM.
Run from this folder: python3 make_pcx.py
"""
import subprocess

SIZES = [(321, 7), (10, 4), (1, 1)]


def colour(x, y):
    # Long runs, single pixels and more than 16 colours (so the writer
    # chooses 8 bits per pixel), all multiples of 4.
    k = (x // 5 + y * 3) % 40 if x % 7 else (x * 13 + y) % 40
    return (k * 6 % 64 * 4, (40 - k) * 4 % 256, (k * 24) % 256 // 4 * 4)


for w, h in SIZES:
    name = f"im_{w}x{h}"
    with open(name + ".ppm", "wb") as f:
        f.write(f"P6\n{w} {h}\n255\n".encode())
        for y in range(h):
            for x in range(w):
                f.write(bytes(colour(x, y)))
    subprocess.run(["convert", name + ".ppm", "-type", "Palette", "-depth", "8", name + ".pcx"], check=True)
