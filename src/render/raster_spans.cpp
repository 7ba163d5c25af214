// The span routines of the rotated drawing, as callable entry points.
#include "render/raster.h"
#include "render/raster_spans.h"

namespace ornqx {

using raster_detail::span_clipped;

// A span of length 0 has no direction: its one pixel is read at (ua, va).
void rotated_span(uint8_t* dst, int32_t length, const uint8_t* pixels, int32_t width, int64_t ua,
             int64_t va, int64_t ub, int64_t vb) {
  // Handled apart because span_clipped divides by length; ub and vb play no part here.
  if (length <= 0) return raster_detail::span_pixels<false>(dst, 1, pixels, width, ua, va, 0, 0, nullptr);
  // Passing length as count draws both ends, so length + 1 bytes are written: length 4, ua 0 and
  // ub 4 << 16 give du 65536 and columns 0 to 4.
  span_clipped<false>(dst, length, length, 0, pixels, width, ua, va, ub, vb, nullptr);
}

// The steps come from the whole span, so a clipped one samples the same graphic pixels. dst is
// already the first visible pixel, as skip moves only the graphic coordinates: skip 3 and count 4
// write 5 pixels, steps 3 to 7.
void rotated_span_clipped(uint8_t* dst, int32_t length, int32_t count, int32_t skip, const uint8_t* pixels,
              int32_t width, int64_t ua, int64_t va, int64_t ub, int64_t vb) {
  if (length <= 0) return raster_detail::span_pixels<false>(dst, 1, pixels, width, ua, va, 0, 0, nullptr);
  span_clipped<false>(dst, length, count, skip, pixels, width, ua, va, ub, vb, nullptr);
}

void rotated_span_ghost(uint8_t* dst, int32_t length, const uint8_t* pixels, int32_t width, int64_t ua,
              int64_t va, int64_t ub, int64_t vb, const uint8_t* ghost) {
  if (length <= 0) return raster_detail::span_pixels<true>(dst, 1, pixels, width, ua, va, 0, 0, ghost);
  span_clipped<true>(dst, length, length, 0, pixels, width, ua, va, ub, vb, ghost);
}

void rotated_span_clipped_ghost(uint8_t* dst, int32_t length, int32_t count, int32_t skip, const uint8_t* pixels,
               int32_t width, int64_t ua, int64_t va, int64_t ub, int64_t vb,
               const uint8_t* ghost) {
  // count and skip are ignored here: one pixel is blended whatever they hold.
  if (length <= 0) return raster_detail::span_pixels<true>(dst, 1, pixels, width, ua, va, 0, 0, ghost);
  span_clipped<true>(dst, length, count, skip, pixels, width, ua, va, ub, vb, ghost);
}

}  // namespace ornqx
