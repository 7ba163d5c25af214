// The caller's mask and the tests that trace a candidate over it. The mask
// is drawn by the ordinary rasterisers; the tests visit exactly the texels
// those rasterisers would write for the candidate, and stop at the first
// opaque texel that lands on an opaque mask byte.
#include <algorithm>
#include <cstring>

#include "collision/collision.h"
#include "runtime/player.h"

namespace ornqx {
namespace {

int32_t narrow(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, -(int64_t{1} << 30), int64_t{1} << 30));
}

// The mask as a raster destination, its clip window the whole mask.
Raster mask_raster(Player& p, uint8_t* pixels) {
  Raster r;
  r.surface = pixels;
  r.surface_width = p.collision.buffer_width, r.surface_height = p.collision.buffer_height;
  r.clipx0 = 0, r.clipy0 = 0, r.clipx1 = r.surface_width, r.clipy1 = r.surface_height;
  r.ghost = ghost_table(p);
  return r;
}

// Unscaled: the graphic's top-left at (left, top) of the mask, read
// mirrored as the flags say, clipped to the mask.
bool test_unscaled(const Collision& c, const Shape& s, int64_t left, int64_t top) {
  const int64_t mask_width = c.buffer_width, mask_height = c.buffer_height;
  const int64_t c0 = std::max<int64_t>(0, -left), c1 = std::min<int64_t>(s.width, mask_width - left);
  const int64_t r0 = std::max<int64_t>(0, -top), r1 = std::min<int64_t>(s.height, mask_height - top);
  const bool mx = s.flags & raster_flag::mirror_x, my = s.flags & raster_flag::mirror_y;
  for (int64_t row = r0; row < r1; ++row) {
    const uint8_t* src = s.pixels + (my ? s.height - 1 - row : row) * s.width;
    const uint8_t* dst = c.buffer.data() + (top + row) * mask_width + left;
    if (mx) {
      for (int64_t col = c0; col < c1; ++col)
        if (src[s.width - 1 - col] && dst[col]) return true;
    } else {
      for (int64_t col = c0; col < c1; ++col)
        if (src[col] && dst[col]) return true;
    }
  }
  return false;
}

// Scaled: the same placement and 8.8 steps as the scaled rasteriser, with
// the landing point (x, y) relative to the mask.
bool test_scaled(const Collision& c, const Shape& s, int64_t x, int64_t y) {
  const bool mx = s.flags & raster_flag::mirror_x, my = s.flags & raster_flag::mirror_y;
  const int64_t ax = mx ? int64_t{s.width} - 1 - s.cx : s.cx;
  const int64_t ay = my ? int64_t{s.height} - 1 - s.cy : s.cy;
  const int64_t x0 = x - ax * s.size / 100, y0 = y - ay * s.size / 100;
  const int64_t sw = int64_t{s.width} * s.size / 100, sh = int64_t{s.height} * s.size / 100;
  if (sw <= 0 || sh <= 0) return false;
  const int64_t x1 = x0 + sw - 1, y1 = y0 + sh - 1;
  const int64_t mask_width = c.buffer_width, mask_height = c.buffer_height;
  if (x1 < 0 || y1 < 0 || x0 >= mask_width || y0 >= mask_height) return false;
  const int64_t left = std::max<int64_t>(0, -x0), right = x1 >= mask_width ? x1 - mask_width + 1 : 0;
  const int64_t top = std::max<int64_t>(0, -y0), bottom = y1 >= mask_height ? y1 - mask_height + 1 : 0;
  const int64_t vw = sw - left - right, vh = sh - top - bottom;
  if (vw <= 0 || vh <= 0) return false;
  const int64_t xs = int64_t{s.width} * 256 / sw, ys = int64_t{s.height} * 256 / sh;
  int64_t u0 = left * xs, ustep = xs, v = top * ys, vstep = ys;
  if (mx) u0 = int64_t{s.width} * 256 - 1 - left * xs, ustep = -xs;
  if (my) v = int64_t{s.height} * 256 - 1 - top * ys, vstep = -ys;
  const uint8_t* dst = c.buffer.data() + (y0 + top) * mask_width + (x0 + left);
  for (int64_t r = 0; r < vh; ++r, v += vstep, dst += mask_width) {
    const uint8_t* src = s.pixels + (v >> 8) * s.width;
    int64_t u = u0;
    for (int64_t k = 0; k < vw; ++k, u += ustep)
      if (dst[k] && src[u >> 8]) return true;
  }
  return false;
}

// Rotated: the candidate is drawn by the rotated rasteriser itself, opaque,
// into a cleared scratch surface covering the part of the mask its box
// meets, so that both walk the same edges and spans; then the two are
// compared. (The rasteriser places corners relative to the landing point,
// so drawing into the smaller surface shifts nothing.)
bool test_rotated(Player& p, const Shape& s, int64_t x, int64_t y) {
  Collision& c = p.collision;
  const int64_t bx0 = std::max<int64_t>(0, s.x0 - c.clipx0), bx1 = std::min<int64_t>(c.buffer_width - 1, s.x1 - c.clipx0);
  const int64_t by0 = std::max<int64_t>(0, s.y0 - c.clipy0), by1 = std::min<int64_t>(c.buffer_height - 1, s.y1 - c.clipy0);
  if (bx0 > bx1 || by0 > by1) return false;
  const int64_t w = bx1 - bx0 + 1, h = by1 - by0 + 1;
  c.scratch.assign(static_cast<size_t>(w * h), 0);
  Raster r;
  r.surface = c.scratch.data();
  r.surface_width = static_cast<int32_t>(w), r.surface_height = static_cast<int32_t>(h);
  r.clipx0 = 0, r.clipy0 = 0, r.clipx1 = r.surface_width, r.clipy1 = r.surface_height;
  raster_rotated(r, s.pixels, narrow(x - bx0), narrow(y - by0), s.width, s.height, s.cx, s.cy, s.angle, s.size,
            s.flags & (raster_flag::mirror_x | raster_flag::mirror_y));
  for (int64_t row = 0; row < h; ++row) {
    const uint8_t* a = c.scratch.data() + row * w;
    const uint8_t* m = c.buffer.data() + (by0 + row) * c.buffer_width + bx0;
    for (int64_t k = 0; k < w; ++k)
      if (a[k] && m[k]) return true;
  }
  return false;
}

}  // namespace

void put_collision(Player& p, const Shape& s) {
  Collision& c = p.collision;
  Raster r = mask_raster(p, c.buffer.data());
  const int32_t x = narrow(s.x - c.clipx0), y = narrow(s.y - c.clipy0);
  if (s.angle != 0) {
    // The mask holds the whole quadrilateral; it is drawn opaque.
    return raster_rotated(r, s.pixels, x, y, s.width, s.height, s.cx, s.cy, s.angle, s.size,
                     s.flags & (raster_flag::mirror_x | raster_flag::mirror_y));
  }
  if (s.size != 100) return raster_scaled(r, s.pixels, x, y, s.width, s.height, s.cx, s.cy, s.size, s.flags);
  // The box is the graphic itself: its top-left is the mask's.
  const int64_t left = s.x0 - c.clipx0, top = s.y0 - c.clipy0;
  if (left >= 0 && top >= 0 && left + s.width <= r.surface_width && top + s.height <= r.surface_height)
    raster_whole(r, s.pixels, static_cast<int32_t>(left), static_cast<int32_t>(top), s.width, s.height, s.flags);
  else if (left < r.surface_width && top < r.surface_height && left + s.width > 0 && top + s.height > 0)
    raster_clipped(r, s.pixels, static_cast<int32_t>(left), static_cast<int32_t>(top), s.width, s.height, s.flags);
}

bool test_collision(Player& p, const Shape& s) {
  Collision& c = p.collision;
  if (s.angle != 0) c.collides = test_rotated(p, s, s.x - c.clipx0, s.y - c.clipy0);
  else if (s.size != 100) c.collides = test_scaled(c, s, s.x - c.clipx0, s.y - c.clipy0);
  else c.collides = test_unscaled(c, s, s.x0 - c.clipx0, s.y0 - c.clipy0);
  return c.collides;
}

}  // namespace ornqx
