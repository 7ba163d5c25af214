#include "platform/argb.h"


namespace ornqx {

void build_argb_table(const uint8_t* palette6, uint32_t table[256]) {
  for (int i = 0; i < 256; i++) {
    const uint32_t r = (palette6[i * 3] & 63u) * 4, g = (palette6[i * 3 + 1] & 63u) * 4,
                   b = (palette6[i * 3 + 2] & 63u) * 4;
    table[i] = 0xFF000000u | r << 16 | g << 8 | b;
  }
}

namespace {

// One row. The plain loop measures fastest here (about two store-bound
// cycles a pixel); hand unrolling with wide loads of indices was slower.
inline void convert_row(const uint8_t* __restrict src, uint32_t* __restrict dst, int w,
                        const uint32_t* __restrict table) {
  for (int x = 0; x < w; x++) dst[x] = table[src[x]];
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
