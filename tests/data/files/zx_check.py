#!/usr/bin/env python3
"""Checks a compressed file with an independent reader (Python's zlib).

usage: zx_check.py COMPRESSED ORIGINAL
Exit 0 when COMPRESSED is the 8-byte "zx!" signature, the original length
(uint32, little-endian) and a zlib stream that expands to ORIGINAL.
"""
import struct
import sys
import zlib

packed = open(sys.argv[1], "rb").read()
original = open(sys.argv[2], "rb").read()
if packed[:8] != b"zx!\x1a\x0d\x0a\xff\x00":
    sys.exit("bad signature")
(length,) = struct.unpack("<I", packed[8:12])
if length != len(original):
    sys.exit("stored length %d, original %d" % (length, len(original)))
if zlib.decompress(packed[12:]) != original:
    sys.exit("stream does not expand to the original")
