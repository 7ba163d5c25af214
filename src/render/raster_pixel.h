// The pixel rule every rasteriser applies where a graphic pixel s lands on a
// destination pixel d: opaque drawing keeps d where s is 0, translucent
// drawing takes ghost[s * 256 + d] (row 0 of the table is the identity).
#pragma once
#include <cstdint>
#include <cstring>

namespace ornqx::raster_detail {

// Written as selects, not branches, so that whole rows compile to vector
// blends: on noisy sprites a branch per pixel mispredicts half the time.
inline uint8_t opaque(uint8_t s, uint8_t d) { return s ? s : d; }
inline uint8_t translucent(uint8_t s, uint8_t d, const uint8_t* ghost) {
  return ghost[(static_cast<unsigned>(s) << 8) | d];
}

// One row, source read forwards (step +1) or backwards (step -1).
inline void row_opaque(uint8_t* __restrict d, const uint8_t* __restrict s, int32_t n) {
  for (int32_t i = 0; i < n; ++i) d[i] = opaque(s[i], d[i]);
}
// The compiler does not vectorise a backwards read on its own: mirrored rows
// reverse 16 bytes at a time by hand.
typedef uint8_t Bytes16 __attribute__((vector_size(16)));
inline Bytes16 reversed16(const uint8_t* p) {
  Bytes16 v;
  std::memcpy(&v, p, 16);
#if defined(__clang__)
  return __builtin_shufflevector(v, v, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
#else
  return __builtin_shuffle(v, Bytes16{15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
#endif
}
inline void row_opaque_rev(uint8_t* __restrict d, const uint8_t* __restrict s_last, int32_t n) {
  int32_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const Bytes16 s = reversed16(s_last - i - 15);
    Bytes16 old;
    std::memcpy(&old, d + i, 16);
    const Bytes16 out = s | (old & reinterpret_cast<Bytes16>(s == 0));
    std::memcpy(d + i, &out, 16);
  }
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
