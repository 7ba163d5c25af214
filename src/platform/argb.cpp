#include "platform/argb.h"

#include <cstring>
#if defined(__x86_64__) && defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ornqx {

void build_argb_table(const uint8_t* palette6, uint32_t table[256]) {
  for (int i = 0; i < 256; i++) {
    const uint32_t r = (palette6[i * 3] & 63u) * 4, g = (palette6[i * 3 + 1] & 63u) * 4,
                   b = (palette6[i * 3 + 2] & 63u) * 4;
    table[i] = 0xFF000000u | r << 16 | g << 8 | b;
  }
}

namespace {

// One row. The table lookups cannot be avoided (a gather is slower than
// plain loads on the machines measured), so the work left is around them:
// each pixel read as its own byte and each colour moved alone cost a load
// or a store per pixel. On x86-64 four indices come in one 32-bit load,
// are taken apart in registers and their four colours leave in one 16-byte
// store; elsewhere (and for the last few pixels of a row) the plain loop.
#if defined(__x86_64__) && defined(__SSE2__)
inline __m128i four_colours(uint32_t indices, const uint32_t* __restrict table) {
  const uint32_t upper = indices >> 16;
  const __m128i c0 = _mm_cvtsi32_si128(static_cast<int>(table[indices & 255]));
  const __m128i c1 = _mm_cvtsi32_si128(static_cast<int>(table[(indices >> 8) & 255]));
  const __m128i c2 = _mm_cvtsi32_si128(static_cast<int>(table[upper & 255]));
  const __m128i c3 = _mm_cvtsi32_si128(static_cast<int>(table[upper >> 8]));
  return _mm_unpacklo_epi64(_mm_unpacklo_epi32(c0, c1), _mm_unpacklo_epi32(c2, c3));
}
#endif

inline void convert_row(const uint8_t* __restrict src, uint32_t* __restrict dst, int w,
                        const uint32_t* __restrict table) {
  int x = 0;
#if defined(__x86_64__) && defined(__SSE2__)
  for (; x + 8 <= w; x += 8) {
    uint32_t first, second;
    std::memcpy(&first, src + x, 4);
    std::memcpy(&second, src + x + 4, 4);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), four_colours(first, table));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x + 4), four_colours(second, table));
  }
#endif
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
