// Rotated and scaled drawing (raster_rotated): the graphic's four corners are
// rotated about its centre point once per call in single precision, then the
// quadrilateral is filled row by row by two edge walkers stepping x and the
// texture coordinates in 16.16 fixed point.
#include <algorithm>
#include <cmath>

#include "render/raster.h"
#include "render/raster_spans.h"

namespace ornqx {
namespace {

using namespace raster_detail;

// Corner positions are kept within +-2^30 so that every later product fits
// 64 bits; such corners lie far outside any surface anyway.
constexpr int64_t kCoordLimit = int64_t{1} << 30;

int64_t trunc_clamped(float f) {
  if (!(f == f)) return 0;  // NaN
  if (f > static_cast<float>(kCoordLimit)) return kCoordLimit;
  if (f < -static_cast<float>(kCoordLimit)) return -kCoordLimit;
  return static_cast<int64_t>(f);  // toward zero
}

int32_t place(int32_t origin, int64_t offset) {
  return static_cast<int32_t>(std::clamp<int64_t>(origin + offset, -kCoordLimit, kCoordLimit));
}

// Texture side of each corner: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
constexpr int kRightSide[4] = {0, 1, 1, 0};
constexpr int kBottomSide[4] = {0, 0, 1, 1};

struct Walker {
  int dir;           // +1 walks to the next corner, -1 to the previous
  int from = 0, to = 0;
  int64_t x = 0, xstep = 0, u = 0, ustep = 0, v = 0, vstep = 0;
};

struct Quad {
  const RotatedCorners& c;
  int64_t W, H;  // width and height in 16.16

  void enter(Walker& w, int i, int64_t r) const {
    // Edges with no rows to go are skipped at once; a corner below r always
    // exists when this is called, so the walk ends within four edges.
    for (int tries = 0; tries < 4; ++tries) {
      const int j = (i + w.dir) & 3;
      const int64_t n = c.y[j] - r;
      if (n > 0) return start_edge(w, i, j, n);
      i = j;
    }
  }

  void start_edge(Walker& w, int i, int j, int64_t n) const {
    w.from = i, w.to = j;
    w.x = int64_t{c.x[i]} * 65536;
    w.xstep = (int64_t{c.x[j]} * 65536 - int64_t{c.x[i]} * 65536) / n;
    if (w.xstep < 0) w.x += 65535;
    w.u = kRightSide[i] ? W - 1 : 0;
    w.ustep = (kRightSide[j] - kRightSide[i]) * (W / n);
    w.v = kBottomSide[i] ? H - 1 : 0;
    w.vstep = (kBottomSide[j] - kBottomSide[i]) * (H / n);
  }

  // The last row: exactly on the corner reached, with that corner's texel.
  void settle(Walker& w) const {
    const int k = w.to;
    w.x = int64_t{c.x[k]} * 65536, w.xstep = 0;
    w.u = kRightSide[k] ? W - 1 : 0, w.ustep = 0;
    w.v = kBottomSide[k] ? H - 1 : 0, w.vstep = 0;
  }
};

void step(Walker& w, int64_t k) {
  w.x += k * w.xstep, w.u += k * w.ustep, w.v += k * w.vstep;
}

template <bool Ghost>
void draw_row(Raster& r, int64_t row, const Walker& lw, const Walker& rw, const uint8_t* pixels,
              int32_t width, int64_t W, int64_t H) {
  const int64_t L = lw.x >> 16, R = rw.x >> 16;
  if (!(L < r.clipx1 && R >= r.clipx0 && L < R)) return;
  // The walkers never leave the texture; clamping the ends keeps that true
  // for any corner placement, and every pixel in between lies between them.
  const int64_t ua = std::clamp<int64_t>(lw.u, 0, W - 1), va = std::clamp<int64_t>(lw.v, 0, H - 1);
  const int64_t ub = std::clamp<int64_t>(rw.u, 0, W - 1), vb = std::clamp<int64_t>(rw.v, 0, H - 1);
  const int64_t start = std::max<int64_t>(L, r.clipx0), end = std::min<int64_t>(R, r.clipx1 - 1);
  const int64_t length = R - L;
  const int64_t du = (ub - ua) / length, dv = (vb - va) / length;
  const int64_t skip = start - L;
  uint8_t* dst = r.surface + row * r.surface_width + start;
  constexpr int64_t narrow = int64_t{1} << 31;
  if (W <= narrow && H <= narrow)
    span_pixels<Ghost, int32_t>(dst, static_cast<int32_t>(end - start + 1), pixels, width,
                              static_cast<int32_t>(ua + skip * du), static_cast<int32_t>(va + skip * dv),
                              static_cast<int32_t>(du), static_cast<int32_t>(dv), r.ghost);
  else
    span_pixels<Ghost>(dst, end - start + 1, pixels, width, ua + skip * du, va + skip * dv, du, dv,
                       r.ghost);
}

template <bool Ghost>
void fill_quad(Raster& r, const RotatedCorners& c, const uint8_t* pixels, int32_t width,
               int32_t height, bool swap_sides) {
  const Quad q{c, int64_t{width} * 65536, int64_t{height} * 65536};
  int top = 0;
  for (int i = 1; i < 4; ++i)
    if (c.y[i] < c.y[top]) top = i;
  const int64_t ytop = c.y[top], ymax = *std::max_element(c.y, c.y + 4);

  Walker a{-1}, b{+1};
  if (ytop == ymax) {
    a.to = (top + 3) & 3, b.to = (top + 1) & 3;
  } else {
    q.enter(a, top, ytop);
    q.enter(b, top, ytop);
  }
  const Walker& lw = swap_sides ? b : a;
  const Walker& rw = swap_sides ? a : b;

  for (int64_t row = ytop; row <= ymax && row < r.clipy1;) {
    if (row == ymax) {
      q.settle(a), q.settle(b);
    } else {
      if (c.y[a.to] == row) q.enter(a, a.to, row);
      if (c.y[b.to] == row) q.enter(b, b.to, row);
      if (row < r.clipy0) {
        // Rows above the window: jump to the next edge change or the window.
        const int64_t next = std::min({int64_t{r.clipy0}, int64_t{c.y[a.to]}, int64_t{c.y[b.to]}, ymax});
        step(a, next - row), step(b, next - row);
        row = next;
        continue;
      }
    }
    draw_row<Ghost>(r, row, lw, rw, pixels, width, q.W, q.H);
    step(a, 1), step(b, 1);
    ++row;
  }
}

}  // namespace

RotatedCorners rotated_corners(int32_t x, int32_t y, int32_t width, int32_t height, int32_t cx,
                               int32_t cy, int32_t angle, int32_t size, int32_t flags) {
  const float a = static_cast<float>(angle) / 57295.77951f;
  const float s = static_cast<float>(size) / 100.0f;
  const int64_t right = int64_t{width} - 1 - cx, down = int64_t{height} - 1 - cy;
  const int64_t px[4] = {-int64_t{cx}, right, right, -int64_t{cx}};
  const int64_t qy[4] = {cy, cy, -down, -down};
  RotatedCorners c{};
  for (int i = 0; i < 4; ++i) {
    const float p = static_cast<float>(px[i]), q = static_cast<float>(qy[i]);
    const float d = std::sqrt(p * p + q * q) * s;
    const float theta = (px[i] == 0 && qy[i] == 0) ? a : std::atan2(q, p) + a;
    const int64_t dx = trunc_clamped(std::cos(theta) * d);
    const int64_t dy = trunc_clamped(-std::sin(theta) * d);
    c.x[i] = place(x, (flags & raster_flag::mirror_x) ? -dx : dx);
    c.y[i] = place(y, (flags & raster_flag::mirror_y) ? -dy : dy);
  }
  return c;
}

void raster_rotated(Raster& r, const uint8_t* pixels, int32_t x, int32_t y, int32_t width,
               int32_t height, int32_t cx, int32_t cy, int32_t angle, int32_t size,
               int32_t flags) {
  if (width <= 0 || height <= 0) return;
  const RotatedCorners c = rotated_corners(x, y, width, height, cx, cy, angle, size, flags);
  r.drawn_x0 = *std::min_element(c.x, c.x + 4), r.drawn_x1 = *std::max_element(c.x, c.x + 4);
  r.drawn_y0 = *std::min_element(c.y, c.y + 4), r.drawn_y1 = *std::max_element(c.y, c.y + 4);
  if (r.drawn_x1 < r.clipx0 || r.drawn_x0 >= r.clipx1 || r.drawn_y1 < r.clipy0 || r.drawn_y0 >= r.clipy1) return;
  // Exactly one mirror bit reverses the quadrilateral's winding: B is then the left edge.
  const bool swap_sides = ((flags & raster_flag::mirror_x) != 0) != ((flags & raster_flag::mirror_y) != 0);
  if ((flags & raster_flag::ghost) && r.ghost) fill_quad<true>(r, c, pixels, width, height, swap_sides);
  else fill_quad<false>(r, c, pixels, width, height, swap_sides);
}

}  // namespace ornqx
