"""Reading and writing the indexed PNG files the player captures and the
tools write (palette pictures of 1 to 8 bits a pixel, not interlaced), for
the checks and scripts that look at pixels, with nothing but the standard
library."""
import struct
import zlib


class Picture:
    """A picture's palette indices, row after row (`rows[y][x]`), and its
    palette as (r, g, b) triples of 8-bit components."""

    def __init__(self, width, height, rows, palette):
        self.width, self.height, self.rows, self.palette = width, height, rows, palette

    def scaled(self, factor):
        """The picture `factor` times larger, each pixel a square."""
        rows = [bytearray(v for v in row for _ in range(factor)) for row in self.rows for _ in range(factor)]
        return Picture(self.width * factor, self.height * factor, rows, self.palette)

    def same_as(self, other):
        """The same size, pixels and palette (the file bytes may differ)."""
        return (self.width, self.height, self.rows, self.palette) == \
               (other.width, other.height, other.rows, other.palette)


def chunks(data):
    """The (kind, body) of each chunk of a PNG file's bytes."""
    pos = 8
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        yield kind, data[pos + 8:pos + 8 + length]
        pos += 12 + length


def _unfilter(raw, stride, height):
    """The rows of bytes once each row's filter (PNG filters 0 to 4, one
    byte a pixel or less) is undone."""
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            a = line[x - 1] if x else 0
            b, c = prev[x], prev[x - 1] if x else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return rows


def read(path):
    """The indexed PNG file at `path`."""
    with open(path, "rb") as f:
        data = f.read()
    width = height = 0
    depth, palette, packed = 8, [], b""
    for kind, body in chunks(data):
        if kind == b"IHDR":
            width, height, depth, colour_type = struct.unpack(">IIBB", body[:10])
            if colour_type != 3:
                raise ValueError(f"{path}: not an indexed PNG")
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            packed += body
    stride = (width * depth + 7) // 8
    packed_rows = _unfilter(zlib.decompress(packed), stride, height)
    if depth == 8:
        return Picture(width, height, packed_rows, palette)
    per_byte, mask = 8 // depth, (1 << depth) - 1
    rows = [bytearray((row[x // per_byte] >> (8 - depth * (x % per_byte + 1))) & mask for x in range(width))
            for row in packed_rows]
    return Picture(width, height, rows, palette)


def write(path, picture):
    """Writes the picture as an 8-bit indexed PNG file."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", picture.width, picture.height, 8, 3, 0, 0, 0)
    palette = b"".join(bytes(rgb) for rgb in picture.palette)
    pixels = b"".join(b"\0" + bytes(row) for row in picture.rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", palette) +
                chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))
