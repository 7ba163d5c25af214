// The pixel rule every rasteriser applies where a graphic pixel s lands on a
// destination pixel d: opaque drawing keeps d where s is 0, translucent
// drawing takes ghost[s * 256 + d] (row 0 of the table is the identity).
#pragma once
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__ARM_NEON)
#include <arm_neon.h>
#endif

namespace ornqx::raster_detail {

// Written as selects, not branches, so that whole rows compile to vector
// blends: on noisy sprites a branch per pixel mispredicts half the time.
inline uint8_t opaque(uint8_t s, uint8_t d) {
  return static_cast<uint8_t>(s | (d & static_cast<uint8_t>(static_cast<uint8_t>(s != 0) - 1)));
}
inline uint8_t translucent(uint8_t s, uint8_t d, const uint8_t* ghost) {
  return ghost[(static_cast<unsigned>(s) << 8) | d];
}

#if defined(__SSE2__)
// Sixteen pixels: a chunk with no transparent pixel is stored without
// reading the destination, a wholly transparent one is skipped, and a mixed
// one is merged with a branch-free select.
inline void blend_chunk(uint8_t* d, __m128i v) {
  const __m128i transparent = _mm_cmpeq_epi8(v, _mm_setzero_si128());
  const int mask = _mm_movemask_epi8(transparent);
  if (mask == 0) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v);
  } else if (mask != 0xFFFF) {
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(v, _mm_and_si128(transparent, old)));
  }
}
#endif

// One row, source read forwards (step +1) or backwards (step -1).
inline void row_opaque(uint8_t* __restrict d, const uint8_t* __restrict s, int32_t n) {
#if defined(__SSE2__)
  // Rows of 16 pixels or more end with one vector that overlaps the last
  // full one: drawing a pixel twice gives the same result, and no scalar
  // tail is needed.
  if (n >= 16) {
    auto blend16 = [&](int32_t i) {
      blend_chunk(d + i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
    };
    int32_t i = 0;
    for (; i + 16 <= n; i += 16) blend16(i);
    if (i < n) blend16(n - 16);
    return;
  }
#endif
  for (int32_t i = 0; i < n; ++i) d[i] = opaque(s[i], d[i]);
}
// The compiler does not vectorise a backwards read on its own: mirrored rows
// reverse 16 bytes at a time by hand, with the shuffles every x86-64 (SSE2)
// and arm64 has.
inline void row_opaque_rev(uint8_t* __restrict d, const uint8_t* __restrict s_last, int32_t n) {
  int32_t i = 0;
#if defined(__SSE2__)
  if (n >= 16) {
    auto blend16 = [&](int32_t k) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s_last - k - 15));
      v = _mm_or_si128(_mm_srli_epi16(v, 8), _mm_slli_epi16(v, 8));
      v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
      v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
      blend_chunk(d + k, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    };
    for (; i + 16 <= n; i += 16) blend16(i);
    if (i < n) blend16(n - 16);
    return;
  }
#elif defined(__ARM_NEON)
  for (; i + 16 <= n; i += 16) {
    uint8x16_t v = vrev64q_u8(vld1q_u8(s_last - i - 15));
    v = vextq_u8(v, v, 8);
    const uint8x16_t old = vld1q_u8(d + i);
    vst1q_u8(d + i, vbslq_u8(vceqq_u8(v, vdupq_n_u8(0)), old, v));
  }
#endif
  for (; i < n; ++i) d[i] = opaque(s_last[-i], d[i]);
}
inline void row_ghost(uint8_t* __restrict d, const uint8_t* __restrict s, int32_t n,
                      const uint8_t* __restrict ghost) {
  for (int32_t i = 0; i < n; ++i) d[i] = translucent(s[i], d[i], ghost);
}
inline void row_ghost_rev(uint8_t* __restrict d, const uint8_t* __restrict s_last, int32_t n,
                          const uint8_t* __restrict ghost) {
  for (int32_t i = 0; i < n; ++i) d[i] = translucent(s_last[-i], d[i], ghost);
}

}  // namespace ornqx::raster_detail
