#include "platform/argb.h"

#include <cstring>

namespace ornqx {

void build_argb_table(const uint8_t* palette6, uint32_t table[256]) {
  for (int i = 0; i < 256; i++) {
    const uint32_t r = (palette6[i * 3] & 63u) * 4, g = (palette6[i * 3 + 1] & 63u) * 4,
                   b = (palette6[i * 3 + 2] & 63u) * 4;
    table[i] = 0xFF000000u | r << 16 | g << 8 | b;
  }
}

namespace {

// One row, eight pixels per step: one 64-bit load of indices, eight table
// reads, eight stores. The table stays in L1; the loop is bound by stores.
inline void convert_row(const uint8_t* src, uint32_t* dst, int w, const uint32_t* table) {
  int x = 0;
  for (; x + 8 <= w; x += 8) {
    uint64_t v;
    std::memcpy(&v, src + x, 8);
    dst[x + 0] = table[v & 0xFF];
    dst[x + 1] = table[(v >> 8) & 0xFF];
    dst[x + 2] = table[(v >> 16) & 0xFF];
    dst[x + 3] = table[(v >> 24) & 0xFF];
    dst[x + 4] = table[(v >> 32) & 0xFF];
    dst[x + 5] = table[(v >> 40) & 0xFF];
    dst[x + 6] = table[(v >> 48) & 0xFF];
    dst[x + 7] = table[v >> 56];
  }
  for (; x < w; x++) dst[x] = table[src[x]];
}

}  // namespace

void indexed_to_argb(const uint8_t* src, size_t src_pitch, uint32_t* dst, size_t dst_pitch, int w, int h,
                     const uint32_t table[256]) {
  for (int y = 0; y < h; y++) {
    convert_row(src + static_cast<size_t>(y) * src_pitch,
                reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dst) + static_cast<size_t>(y) * dst_pitch), w,
                table);
  }
}

}  // namespace ornqx
