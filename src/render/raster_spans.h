// The inner loop of the span routines: n destination pixels stepping through
// the graphic in 16.16 fixed point. Shared by the public span routines and
// inlined into raster_rotated.
#pragma once
#include <cstdint>
#include <algorithm>
#include <cstring>

#include "render/raster_pixel.h"

namespace ornqx::raster_detail {

// Opaque spans are read from the graphic into a buffer of this many pixels
// and then merged into the destination a vector at a time.
inline constexpr int32_t kGatherChunk = 256;

template <bool Ghost>
inline void span_pixels(uint8_t* __restrict dst, int64_t n, const uint8_t* __restrict pixels,
                        int32_t width, int64_t u, int64_t v, int64_t du, int64_t dv,
                        const uint8_t* __restrict ghost) {
  int64_t k = 0;
  if constexpr (!Ghost) {
    // Gathered into a buffer, then merged a vector at a time.
    uint8_t buf[kGatherChunk];
    while (k < n) {
      const int32_t m = static_cast<int32_t>(std::min<int64_t>(n - k, kGatherChunk));
      for (int32_t j = 0; j < m; ++j, u += du, v += dv) buf[j] = pixels[(v >> 16) * width + (u >> 16)];
      row_opaque(dst + k, buf, m);
      k += m;
    }
    return;
  }
  for (; k < n; ++k, u += du, v += dv) {
    const uint8_t s = pixels[(v >> 16) * width + (u >> 16)];
    if constexpr (Ghost) dst[k] = translucent(s, dst[k], ghost);
    else dst[k] = opaque(s, dst[k]);
  }
}

// The same with 32-bit coordinates, for graphics of at most 32768 pixels a
// side: every coordinate of the span then lies in 0..2^31 - 1 (the steps
// keep it between the two ends), and the loop holds all in registers.
template <bool Ghost>
inline void span_pixels_narrow(uint8_t* __restrict dst, int32_t n, const uint8_t* __restrict pixels,
                               int32_t width, int32_t u, int32_t v, int32_t du, int32_t dv,
                               const uint8_t* __restrict ghost) {
  int32_t k = 0;
  if constexpr (!Ghost) {
    uint8_t buf[kGatherChunk];
    while (k < n) {
      const int32_t m = std::min(n - k, kGatherChunk);
      for (int32_t j = 0; j < m; ++j, u += du, v += dv) buf[j] = pixels[(v >> 16) * width + (u >> 16)];
      row_opaque(dst + k, buf, m);
      k += m;
    }
    return;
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
