#include "graphics/pcx.h"

#include <algorithm>
#include <cstring>

#include "graphics/palette_adopt.h"
#include "runtime/player.h"

namespace ornqx {

bool is_pcx(const uint8_t* bytes, size_t size) {
  return size >= kPcxHeader && bytes[2] == 1 && bytes[3] == 8 && bytes[65] == 1;
}

PcxSize pcx_size(const uint8_t* b) {
  auto s16 = [b](int off) { int16_t v; std::memcpy(&v, b + off, 2); return int32_t{v}; };
  PcxSize s;
  s.width = s16(8) - s16(4) + 1;
  s.height = s16(10) - s16(6) + 1;
  s.planes = b[65];
  uint16_t bpl;
  std::memcpy(&bpl, b + 66, 2);
  s.bytes_per_line = bpl;
  return s;
}

namespace {

// Expands the run-length coded pixels after the header into dest (the
// picture's width x height bytes, cleared first): each line's padding is
// dropped, and runs past the picture's end are cut. Returns the position
// after the last byte read.
size_t expand_runs(const std::vector<uint8_t>& image, const PcxSize& sz, uint8_t* dest) {
  const int64_t dest_size = int64_t{sz.width} * sz.height;
  const int64_t line = int64_t{sz.planes} * sz.bytes_per_line;
  const int64_t total = line * sz.height;
  const int64_t padding = line - sz.width;
  std::memset(dest, 0, static_cast<size_t>(dest_size));

  const uint8_t* data = image.data();
  const size_t size = image.size();
  size_t pos = kPcxHeader;
  int64_t produced = 0, in_line = 0, out = 0;
  auto put = [&](int64_t count, uint8_t value) {
    count = std::min(count, dest_size - out);
    if (count <= 0) return;
    std::memset(dest + out, value, static_cast<size_t>(count));
    out += count;
  };
  while (pos < size) {
    uint8_t c = data[pos++];
    int64_t count = 1;
    uint8_t value = c;
    if (c >= 0xC0) {
      if (pos >= size) break;  // a run without its value ends the data
      count = c & 0x3F;
      value = data[pos++];
    }
    int64_t before = produced;
    produced += count;
    in_line += count;
    if (produced > total) {
      put(total - before, value);
      break;
    }
    if (in_line == line) {
      count -= padding;  // the line's padding bytes are not part of the picture
      in_line = 0;
    }
    put(count, value);
  }
  return pos;
}

}  // namespace

void decode_pcx(Player& p, std::vector<uint8_t>& image, uint8_t* dest) {
  const size_t pos = expand_runs(image, pcx_size(image.data()), dest);
  // The palette follows the pixels: 768 bytes of 8-bit components.
  GraphicStore& s = p.graphics;
  const size_t size = image.size();
  s.has_pcx_palette = size >= 768 && pos <= size - 768;
  if (!s.has_pcx_palette) return;
  uint8_t* pal = image.data() + pos;
  for (int i = 0; i < 768; i++) pal[i] >>= 2;
  std::memcpy(s.pcx_palette, pal, 768);
  adopt_first_palette(p, FilePalette(s.pcx_palette));
}

}  // namespace ornqx
