// MAP, FPG and PAL file images, written and read back.
#include <algorithm>
#include <cstring>

#include "mkres.h"

namespace mkres {

namespace {

// Builds MAP, FPG and PAL images by appending fields to a byte vector, and reads them back from
// fixed offsets. The put_ helpers only append, so the order of calls in a writer is the file's
// layout, and the offsets in the parsers must change along with it. The three kinds share an
// 8-byte signature, a 768-byte palette and 576 bytes of ranges; MAP puts its size, code and
// description before the palette, while FPG repeats a record for each graphic after the ranges.
// The palette functions at the end move pixels from one palette to another by nearest colour.
constexpr uint8_t kTail[4] = {0x1A, 0x0D, 0x0A, 0x00};

void put_bytes(std::vector<uint8_t>& out, const void* p, size_t n) {
  // An empty vector may give a null data pointer, which memcpy does not accept even for zero
  // bytes.
  if (n == 0) return;
  size_t at = out.size();
  out.resize(at + n);
  std::memcpy(out.data() + at, p, n);
}
void put32(std::vector<uint8_t>& out, int32_t v) { put_bytes(out, &v, 4); }
void put16(std::vector<uint8_t>& out, uint16_t v) { put_bytes(out, &v, 2); }
// Fills exactly n bytes: a shorter text is padded with zeros, a longer one is cut and then has no
// closing zero. get_text copes with both, since it takes all n bytes when it finds no zero.
void put_text(std::vector<uint8_t>& out, const std::string& s, size_t n) {
  size_t at = out.size();
  out.resize(at + n, 0);
  std::memcpy(out.data() + at, s.data(), std::min(n, s.size()));
}
void put_signature(std::vector<uint8_t>& out, const char* tag) {
  put_bytes(out, tag, 3);
  put_bytes(out, kTail, 4);
  out.resize(out.size() + 1, 0);  // version
}
// The 576 bytes after a palette: 16 colour ranges of 36 bytes, each the
// bytes 16, 0, 0, 0 and 32 bytes of 16 x i.
void put_ranges(std::vector<uint8_t>& out) {
  for (int i = 0; i < 16; i++) {
    const uint8_t head[4] = {16, 0, 0, 0};
    put_bytes(out, head, 4);
    out.resize(out.size() + 32, static_cast<uint8_t>(16 * i));
  }
}
// The size is tested first so that the comparisons stay inside the bytes. The eighth byte, the
// version, must be present but its value is not compared.
bool signature_is(const std::vector<uint8_t>& b, const char* tag) {
  return b.size() >= 8 && std::memcmp(b.data(), tag, 3) == 0 && std::memcmp(b.data() + 3, kTail, 4) == 0;
}
int32_t get32(const std::vector<uint8_t>& b, size_t off) { int32_t v; std::memcpy(&v, b.data() + off, 4); return v; }
uint16_t get16(const std::vector<uint8_t>& b, size_t off) { uint16_t v; std::memcpy(&v, b.data() + off, 2); return v; }
std::string get_text(const std::vector<uint8_t>& b, size_t off, size_t n) {
  std::string s(reinterpret_cast<const char*>(b.data() + off), n);
  return s.substr(0, s.find('\0'));
}

}  // namespace

Graphic solid(int32_t w, int32_t h, uint8_t colour) {
  Graphic g;
  g.width = w;
  g.height = h;
  g.pixels.assign(static_cast<size_t>(w) * h, colour);
  return g;
}

Palette test_palette() {
  Palette p{};
  // The six levels of the cube come out as 0, 12, 25, 37, 50 and 63, because the product is taken
  // before the division. Colour 8 has k = 7, so red 0, green 12 and blue 12; colour 216 is 63, 63,
  // 63.
  for (int i = 1; i < 217; i++) {
    int k = i - 1;
    p[3 * i] = static_cast<uint8_t>((k / 36) * 63 / 5);
    p[3 * i + 1] = static_cast<uint8_t>((k / 6 % 6) * 63 / 5);
    p[3 * i + 2] = static_cast<uint8_t>((k % 6) * 63 / 5);
  }
  // The 39 greys run from 0 at colour 217 to 63 at colour 255, where 38 x 63 / 38 = 63.
  for (int i = 217; i < 256; i++)
    p[3 * i] = p[3 * i + 1] = p[3 * i + 2] = static_cast<uint8_t>((i - 217) * 63 / 38);
  return p;
}

std::vector<uint8_t> map_bytes(const Graphic& g, const Palette& pal) {
  std::vector<uint8_t> out;
  put_signature(out, "map");
  put16(out, static_cast<uint16_t>(g.width));
  put16(out, static_cast<uint16_t>(g.height));
  put32(out, g.code);
  put_text(out, g.description, 32);
  put_bytes(out, pal.data(), 768);
  put_ranges(out);
  // The count lands at offset 1392: 48 bytes up to the palette, 768 of palette and 576 of ranges.
  // parse_map relies on this.
  put16(out, static_cast<uint16_t>(g.points.size()));
  for (const Point& p : g.points) {
    put16(out, static_cast<uint16_t>(p.x));
    put16(out, static_cast<uint16_t>(p.y));
  }
  put_bytes(out, g.pixels.data(), g.pixels.size());
  return out;
}

std::vector<uint8_t> fpg_bytes(const std::vector<Graphic>& graphics, const Palette& pal) {
  std::vector<uint8_t> out;
  put_signature(out, "fpg");
  put_bytes(out, pal.data(), 768);
  put_ranges(out);
  for (const Graphic& g : graphics) {
    put32(out, g.code);
    // The length counts the 64-byte record header too, so that a reader can add it to the record's
    // start to reach the next one. A 2 x 3 graphic with one point has 64 + 4 + 6 = 74.
    put32(out, static_cast<int32_t>(64 + 4 * g.points.size() + g.pixels.size()));
    put_text(out, g.description, 32);
    put_text(out, g.filename, 12);
    put32(out, g.width);
    put32(out, g.height);
    put32(out, static_cast<int32_t>(g.points.size()));
    for (const Point& p : g.points) {
      put16(out, static_cast<uint16_t>(p.x));
      put16(out, static_cast<uint16_t>(p.y));
    }
    put_bytes(out, g.pixels.data(), g.pixels.size());
  }
  return out;
}

std::vector<uint8_t> pal_bytes(const Palette& pal) {
  std::vector<uint8_t> out;
  put_signature(out, "pal");
  put_bytes(out, pal.data(), 768);
  put_ranges(out);
  return out;
}

bool parse_map(const std::vector<uint8_t>& b, Graphic& g, Palette& pal, std::string& error) {
  if (!signature_is(b, "map") || b.size() < 1394) {
    error = "not a MAP file";
    return false;
  }
  g = Graphic{};
  g.width = get16(b, 8);
  g.height = get16(b, 10);
  g.code = get32(b, 12);
  g.description = get_text(b, 16, 32);
  std::memcpy(pal.data(), b.data() + 48, 768);
  // With one point the pixels start at 1394 + 4 = 1398. The count is only trusted after the size
  // check below, which covers points and pixels together.
  size_t n = get16(b, 1392), pixels = 1394 + 4 * n, count = static_cast<size_t>(g.width) * g.height;
  if (b.size() < pixels + count) {
    error = "MAP file shorter than its points and pixels";
    return false;
  }
  // Each coordinate is stored as 16 bits and cast back to signed, so 65535 reads as -1.
  for (size_t i = 0; i < n; i++)
    g.points.push_back({static_cast<int16_t>(get16(b, 1394 + 4 * i)), static_cast<int16_t>(get16(b, 1396 + 4 * i))});
  g.pixels.assign(b.begin() + static_cast<long>(pixels), b.begin() + static_cast<long>(pixels + count));
  return true;
}

// Walks the records by their stored lengths. On failure `graphics` keeps the records before the
// bad one, and `pal` is already replaced.
bool parse_fpg(const std::vector<uint8_t>& b, std::vector<Graphic>& graphics, Palette& pal,
               std::string& error) {
  if (!signature_is(b, "fpg") || b.size() < 1352) {
    error = "not an FPG file";
    return false;
  }
  std::memcpy(pal.data(), b.data() + 8, 768);
  graphics.clear();
  for (size_t off = 1352; off < b.size();) {
    if (b.size() - off < 64) {
      error = "FPG record header cut short at offset " + std::to_string(off);
      return false;
    }
    Graphic g;
    g.code = get32(b, off);
    // Lengths and counts are widened to 64 bits so that the sums and products in the check below
    // cannot overflow.
    int64_t length = get32(b, off + 4);
    g.description = get_text(b, off + 8, 32);
    g.filename = get_text(b, off + 40, 12);
    g.width = get32(b, off + 52);
    g.height = get32(b, off + 56);
    int64_t n = get32(b, off + 60);
    // A length of at least 64 also guarantees that the loop moves forward. Bytes beyond the pixels
    // but within the length are accepted and skipped.
    if (g.width < 1 || g.height < 1 || n < 0 || length < 64 + 4 * n + int64_t{g.width} * g.height ||
        length > static_cast<int64_t>(b.size() - off)) {
      error = "FPG record at offset " + std::to_string(off) + " does not fit its length";
      return false;
    }
    for (int64_t i = 0; i < n; i++)
      g.points.push_back({static_cast<int16_t>(get16(b, off + 64 + 4 * i)),
                          static_cast<int16_t>(get16(b, off + 66 + 4 * i))});
    size_t px = off + 64 + 4 * static_cast<size_t>(n);
    g.pixels.assign(b.begin() + static_cast<long>(px),
                    b.begin() + static_cast<long>(px + static_cast<size_t>(g.width) * g.height));
    graphics.push_back(std::move(g));
    off += static_cast<size_t>(length);
  }
  return true;
}

bool parse_pal(const std::vector<uint8_t>& b, Palette& pal, std::string& error) {
  // PAL, FPG and FNT share a palette at offset 8, hence 8 + 768 = 776 bytes. A MAP has 40 bytes of
  // its own fields first, so its palette is at 48 and ends at 816.
  if (!(signature_is(b, "pal") || signature_is(b, "fpg") || signature_is(b, "fnt")) || b.size() < 776) {
    if (signature_is(b, "map") && b.size() >= 816) {
      std::memcpy(pal.data(), b.data() + 48, 768);
      return true;
    }
    error = "no palette in this file";
    return false;
  }
  std::memcpy(pal.data(), b.data() + 8, 768);
  return true;
}

uint8_t nearest_colour(const Palette& pal, int r, int g, int b) {
  // Two 6-bit colours differ by at most 3 x 63 x 63 = 11907, far below the starting distance, so
  // colour 1 is the first candidate. The strict comparison then keeps the lowest index on a tie.
  int best = 1, best_d = 1 << 30;
  for (int c = 1; c < 256; c++) {
    int dr = r - pal[3 * c], dg = g - pal[3 * c + 1], db = b - pal[3 * c + 2];
    int d = dr * dr + dg * dg + db * db;
    if (d < best_d) best = c, best_d = d;
  }
  return static_cast<uint8_t>(best);
}

void remap(Graphic& g, const Palette& from, const Palette& to) {
  uint8_t table[256];
  table[0] = 0;
  // The search runs once for each palette entry rather than for each pixel. Where `to` holds a
  // colour twice, pixels of that colour move to the lower index, even if both palettes are the
  // same.
  for (int k = 1; k < 256; k++) table[k] = nearest_colour(to, from[3 * k], from[3 * k + 1], from[3 * k + 2]);
  for (uint8_t& px : g.pixels) px = table[px];
}

}  // namespace mkres
