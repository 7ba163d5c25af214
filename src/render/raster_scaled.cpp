// Scaled, unrotated drawing (raster_scaled): the graphic scaled by a
// percentage so that its centre point lands on (x, y), stepped in 8.8 fixed
// point.
#include <algorithm>
#include <cstring>
#include <limits>

#include "render/raster.h"
#include "render/raster_pixel.h"

namespace ornqx {
namespace {

using namespace raster_detail;

int32_t saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Source columns are the same for every row: they are computed once per
// chunk of columns into a table on the stack, then every row reads through it.
constexpr int32_t kColumnChunk = 512;

template <bool Ghost>
void draw_scaled(uint8_t* dst, int32_t pitch, const uint8_t* pixels, int32_t width, int64_t u0,
                 int64_t ustep, int64_t v0, int64_t vstep, int32_t vw, int32_t vh,
                 const uint8_t* ghost) {
  int32_t columns[kColumnChunk];
  for (int32_t c0 = 0; c0 < vw; c0 += kColumnChunk) {
    const int32_t n = std::min(kColumnChunk, vw - c0);
    int64_t u = u0 + c0 * ustep;
    for (int32_t k = 0; k < n; ++k, u += ustep) columns[k] = static_cast<int32_t>(u >> 8);
    int64_t v = v0;
    uint8_t* d = dst + c0;
    // Opaque rows: the scaled source row is gathered once into a buffer and
    // merged a vector at a time into every destination row that shows it.
    uint8_t scaled_row[kColumnChunk];
    int64_t row_in_buffer = -1;
    for (int32_t r = 0; r < vh; ++r, v += vstep, d += pitch) {
      const int64_t row = v >> 8;
      const uint8_t* __restrict src = pixels + row * width;
      uint8_t* __restrict out = d;
      if constexpr (Ghost) {
        for (int32_t k = 0; k < n; ++k) out[k] = translucent(src[columns[k]], out[k], ghost);
      } else {
        if (row != row_in_buffer) {
          for (int32_t k = 0; k < n; ++k) scaled_row[k] = src[columns[k]];
          row_in_buffer = row;
        }
        row_opaque(out, scaled_row, n);
      }
    }
  }
}

}  // namespace

void raster_scaled(Raster& r, const uint8_t* pixels, int32_t x, int32_t y, int32_t width,
                 int32_t height, int32_t cx, int32_t cy, int32_t size, int32_t flags) {
  // Every quotient is of the whole product, truncated toward zero, in 64 bits
  // so that large sizes cannot overflow.
  const bool mx = flags & raster_flag::mirror_x, my = flags & raster_flag::mirror_y;
  const int64_t ax = mx ? int64_t{width} - 1 - cx : cx;
  const int64_t ay = my ? int64_t{height} - 1 - cy : cy;
  const int64_t x0 = x - ax * size / 100, y0 = y - ay * size / 100;
  const int64_t sw = int64_t{width} * size / 100, sh = int64_t{height} * size / 100;
  const int64_t x1 = x0 + sw - 1, y1 = y0 + sh - 1;
  r.drawn_x0 = saturate(x0), r.drawn_y0 = saturate(y0), r.drawn_x1 = saturate(x1), r.drawn_y1 = saturate(y1);

  if (x0 > x1 || y0 > y1) return;
  if (x1 < r.clipx0 || y1 < r.clipy0 || x0 >= r.clipx1 || y0 >= r.clipy1) return;
  const int64_t left = std::max<int64_t>(0, r.clipx0 - x0);
  const int64_t right = x1 >= r.clipx1 ? x1 - r.clipx1 + 1 : 0;
  const int64_t top = std::max<int64_t>(0, r.clipy0 - y0);
  const int64_t bottom = y1 >= r.clipy1 ? y1 - r.clipy1 + 1 : 0;
  const int64_t vw = sw - left - right, vh = sh - top - bottom;
  if (vw <= 0 || vh <= 0) return;

  // 8.8 steps; sw * xs <= width * 256, so every visible source coordinate
  // stays inside the graphic.
  const int64_t xs = int64_t{width} * 256 / sw, ys = int64_t{height} * 256 / sh;
  int64_t u = left * xs, ustep = xs, v = top * ys, vstep = ys;
  if (mx) u = int64_t{width} * 256 - 1 - left * xs, ustep = -xs;
  if (my) v = int64_t{height} * 256 - 1 - top * ys, vstep = -ys;

  uint8_t* dst = r.surface + (y0 + top) * r.surface_width + (x0 + left);
  const int32_t w32 = static_cast<int32_t>(vw), h32 = static_cast<int32_t>(vh);
  if ((flags & raster_flag::ghost) && r.ghost)
    draw_scaled<true>(dst, r.surface_width, pixels, width, u, ustep, v, vstep, w32, h32, r.ghost);
  else
    draw_scaled<false>(dst, r.surface_width, pixels, width, u, ustep, v, vstep, w32, h32, r.ghost);
}

}  // namespace ornqx
