// The inner loop of the span routines: n destination pixels stepping through
// the graphic in 16.16 fixed point. Shared by the public span routines and
// inlined into raster_rotated.
#pragma once
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "render/raster_pixel.h"

namespace ornqx::raster_detail {

// Opaque spans are read from the graphic into a buffer of this many pixels
// and then merged into the destination a vector at a time.
inline constexpr int32_t kGatherChunk = 256;

// Coord is the width of the coordinates: int64_t in general; int32_t for
// graphics of at most 32768 pixels a side, whose span coordinates all lie in
// 0..2^31 - 1 (the steps keep them between the two ends), so that the loop
// holds everything in registers. The arguments are taken as Coord, never
// deduced from them.
template <bool Ghost, typename Coord = int64_t>
inline void span_pixels(uint8_t* __restrict dst, std::type_identity_t<Coord> n,
                        const uint8_t* __restrict pixels, int32_t width,
                        std::type_identity_t<Coord> u, std::type_identity_t<Coord> v,
                        std::type_identity_t<Coord> du, std::type_identity_t<Coord> dv,
                        const uint8_t* __restrict ghost) {
  Coord k = 0;
  if constexpr (!Ghost) {
    // Gathered into a buffer, then merged a vector at a time.
    uint8_t buf[kGatherChunk];
    while (k < n) {
      const int32_t m = static_cast<int32_t>(std::min<Coord>(n - k, kGatherChunk));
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
