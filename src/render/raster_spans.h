// The inner loop of the span routines: n destination pixels stepping through
// the graphic in 16.16 fixed point. Shared by the public span routines and
// inlined into sp_rotado.
#pragma once
#include <cstdint>
#include <cstring>

#include "render/raster_pixel.h"

namespace ornqx::raster_detail {

template <bool Ghost>
inline void span_pixels(uint8_t* __restrict dst, int64_t n, const uint8_t* __restrict pixels,
                        int32_t width, int64_t u, int64_t v, int64_t du, int64_t dv,
                        const uint8_t* __restrict ghost) {
  int64_t k = 0;
  if constexpr (!Ghost) {
    // Gathered eight at a time and merged as one word.
    for (; k + 8 <= n; k += 8) {
      uint64_t s8 = 0;
      for (int j = 0; j < 8; ++j, u += du, v += dv)
        s8 |= uint64_t{pixels[(v >> 16) * width + (u >> 16)]} << (8 * j);
      uint64_t d8;
      std::memcpy(&d8, dst + k, 8);
      d8 = opaque8(s8, d8);
      std::memcpy(dst + k, &d8, 8);
    }
  }
  for (; k < n; ++k, u += du, v += dv) {
    const uint8_t s = pixels[(v >> 16) * width + (u >> 16)];
    if constexpr (Ghost) dst[k] = translucent(s, dst[k], ghost);
    else dst[k] = opaque(s, dst[k]);
  }
}

// length > 0: the steps over the whole unclipped span; skip steps in, count + 1 pixels.
template <bool Ghost>
inline void span_clipped(uint8_t* dst, int32_t length, int32_t count, int32_t skip,
                         const uint8_t* pixels, int32_t width, int64_t ua, int64_t va, int64_t ub,
                         int64_t vb, const uint8_t* ghost) {
  const int64_t du = (ub - ua) / length, dv = (vb - va) / length;
  span_pixels<Ghost>(dst, int64_t{count} + 1, pixels, width, ua + skip * du, va + skip * dv, du,
                     dv, ghost);
}

}  // namespace ornqx::raster_detail
