// The shape painters of the drawings layer. Every pixel goes through the
// opacity rule of `line_pixel`; horizontal runs take a faster road that
// gives the same pixels.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/drawings.h"

namespace ornqx {

namespace {

// The colour a pixel becomes at opacity fx over g: the first entry of the
// level's fallback list that differs from g (the colour itself when all do).
inline uint8_t blend(const uint8_t* ghost, int fx, uint8_t g, uint8_t c) {
  auto G = [ghost](uint8_t a, uint8_t b) { return ghost[a * 256 + b]; };
  uint8_t list[5];
  int n = 0;
  uint8_t a1 = G(g, c), a2, a3, a4;
  switch (fx) {
    case 0: a2 = G(g, a1); a3 = G(g, a2); a4 = G(g, a3);
      list[0] = a4; list[1] = a3; list[2] = a2; list[3] = a1; n = 4; break;
    case 1: a2 = G(g, a1); a3 = G(g, a2);
      list[0] = a3; list[1] = a2; list[2] = a1; n = 3; break;
    case 2: a2 = G(g, a1); a3 = G(g, a2);
      list[0] = G(a3, a2); list[1] = a3; list[2] = a2; list[3] = a1; n = 4; break;
    case 3: a2 = G(g, a1);
      list[0] = a2; list[1] = a1; n = 2; break;
    case 4: a2 = G(g, a1); a3 = G(a2, a1);
      list[0] = G(a3, a2); list[1] = a3; list[2] = a2; list[3] = a1; n = 4; break;
    case 5: a2 = G(g, a1);
      list[0] = G(a2, a1); list[1] = a2; list[2] = a1; n = 3; break;
    case 6: a2 = G(g, a1); a3 = G(a2, a1);
      list[0] = G(a3, a1); list[1] = a3; list[2] = a2; list[3] = a1; n = 4; break;
    case 7:
      list[0] = a1; n = 1; break;
    case 8: a2 = G(c, a1); a3 = G(a2, a1);
      list[0] = G(a3, a1); list[1] = a3; list[2] = a2; list[3] = a1; n = 4; break;
    case 9: a2 = G(c, a1);
      list[0] = G(a2, a1); list[1] = a2; list[2] = a1; n = 3; break;
    case 10: a2 = G(c, a1); a3 = G(a2, a1);
      list[0] = G(a3, a2); list[1] = a3; list[2] = a2; list[3] = a1; n = 4; break;
    case 11: a2 = G(c, a1);
      list[0] = a2; list[1] = a1; n = 2; break;
    case 12: a2 = G(c, a1); a3 = G(c, a2);
      list[0] = G(a3, a2); list[1] = a3; list[2] = a2; list[3] = a1; n = 4; break;
    case 13: a2 = G(c, a1); a3 = G(c, a2);
      list[0] = a3; list[1] = a2; list[2] = a1; n = 3; break;
    case 14: a2 = G(c, a1); a3 = G(c, a2); a4 = G(c, a3);
      list[0] = a4; list[1] = a3; list[2] = a2; list[3] = a1; n = 4; break;
    default: return c;
  }
  for (int i = 0; i < n; i++) {
    if (list[i] != g) return list[i];
  }
  return c;
}

// Solid unless a translucency table is at hand.
inline bool solid(const Pen& pen) { return pen.line_fx == 15 || !pen.ghost; }

inline void plot(const Pen& pen, int64_t x, int64_t y) {
  uint8_t* d = pen.dst + y * pen.pitch + x;
  const uint8_t c = static_cast<uint8_t>(pen.color);
  *d = solid(pen) ? c : blend(pen.ghost, pen.line_fx, *d, c);
}

// A horizontal run from xa to xb (either order) on row y: the pixels the
// Bresenham line would plot there, each once.
void hline(const Pen& pen, int64_t xa, int64_t xb, int64_t y) {
  if (pen.line_fx > 15 || y < pen.clipy0 || y >= pen.clipy1) return;
  if (xa > xb) std::swap(xa, xb);
  xa = std::max<int64_t>(xa, pen.clipx0);
  xb = std::min<int64_t>(xb, pen.clipx1 - 1);
  if (xa > xb) return;
  uint8_t* d = pen.dst + y * pen.pitch;
  const uint8_t c = static_cast<uint8_t>(pen.color);
  if (solid(pen)) {
    std::memset(d + xa, c, static_cast<size_t>(xb - xa + 1));
  } else {
    for (int64_t x = xa; x <= xb; x++) d[x] = blend(pen.ghost, pen.line_fx, d[x], c);
  }
}

}  // namespace

void line_pixel(const Pen& pen, int64_t x, int64_t y) {
  if (x < pen.clipx0 || x >= pen.clipx1 || y < pen.clipy0 || y >= pen.clipy1) return;
  if (pen.line_fx > 15) return;
  plot(pen, x, y);
}

namespace {

// Steps k in [k0, k1] of a line in closed form: pixel k sits at major
// coordinate a0 + smaj k and minor b0 + smin s(k), s(k) = floor(q(k)) with
// q(k) = (2mk + M - 1) / 2M, plotted where the minor coordinate lies in
// [mlo, mhi). `major_at` is the pixel of major coordinate 0 and minor 0,
// `major_step` and `minor_step` the moves of one step along each.
struct LineSteps {
  int64_t M, m, k0, k1, a0, b0, smaj, smin, mlo, mhi;
  uint8_t* major_at;
  int64_t major_step, minor_step;
};

// Whether the fixed-point walk below is exact for these steps: it carries
// q(k) in 32.32 fixed point, over-estimated by less than 2.5 + 2j units
// after j steps, and the floor stays right while that is less than the
// 2^31 / M units that separate any q(k) from the next integer (q(k) is a
// multiple of 1 / 2M).
bool fixed_point_exact(const LineSteps& l) {
  constexpr int64_t kMaxMajor = int64_t{1} << 20, kErrorBudget = int64_t{1} << 29;
  return l.M < kMaxMajor && (l.k1 - l.k0 + 2) * l.M <= kErrorBudget;
}

// The walk with the minor coordinate from an accumulator: no branch on the
// error term, which a line's slope makes as good as random.
template <typename Plot>
void walk_fixed_point(const LineSteps& l, Plot&& plot) {
  constexpr double kOne = 4294967296.0;  // 1.0 in 32.32 fixed point
  // Rounded up past the error of the double division (at most half a unit
  // each, then the truncation): never below the exact value.
  const uint64_t inc = static_cast<uint64_t>(static_cast<double>(l.m) * kOne / static_cast<double>(l.M)) + 2;
  const double first = static_cast<double>(2 * l.m * l.k0 + l.M - 1) / static_cast<double>(2 * l.M);
  uint64_t acc = static_cast<uint64_t>(first * kOne) + 2;
  uint8_t* at = l.major_at + (l.a0 + l.smaj * l.k0) * l.major_step;
  const int64_t along = l.smaj * l.major_step;
  for (int64_t k = l.k0; k <= l.k1; ++k, acc += inc, at += along) {
    const int64_t b = l.b0 + l.smin * static_cast<int64_t>(acc >> 32);
    if (b < l.mlo || b >= l.mhi) continue;
    plot(at + b * l.minor_step);
  }
}

// The same steps with the error term, exact for any length.
template <typename Plot>
void walk_error_term(const LineSteps& l, Plot&& plot) {
  // 128-bit: m and k may each approach 2^32.
  using wide = __int128;
  const int64_t M = l.M, m = l.m;
  const int64_t s = static_cast<int64_t>((wide{2} * m * (l.k0 - 1) + M - 1) / (wide{2} * M));
  int64_t e = static_cast<int64_t>(wide{2} * m * l.k0 - M - wide{2} * M * s);
  int64_t a = l.a0 + l.smaj * (l.k0 - 1), b = l.b0 + l.smin * s;
  for (int64_t k = l.k0; k <= l.k1; k++) {
    a += l.smaj;
    if (e > 0) {
      b += l.smin;
      e += 2 * m - 2 * M;
    } else {
      e += 2 * m;
    }
    if (b < l.mlo || b >= l.mhi) continue;
    plot(l.major_at + a * l.major_step + b * l.minor_step);
  }
}

template <typename Plot>
void walk(const LineSteps& l, Plot&& plot) {
  if (fixed_point_exact(l)) walk_fixed_point(l, plot);
  else walk_error_term(l, plot);
}

}  // namespace

// Bresenham from (x0, y0) to (x1, y1). Only the steps whose major
// coordinate lies inside the clip window are walked: the state after k
// steps is known in closed form (minor steps s = (2mk + M - 1) / 2M), so a
// line of any length costs no more than the window it crosses.
void line(const Pen& pen, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  if (y0 == y1) {
    hline(pen, x0, x1, y0);
    return;
  }
  line_pixel(pen, x0, y0);
  if (pen.line_fx > 15) return;
  const int64_t dx = x1 - x0, dy = y1 - y0;
  const int64_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  const bool major_x = ax >= ay;
  LineSteps l;
  l.M = major_x ? ax : ay, l.m = major_x ? ay : ax;
  l.smaj = (major_x ? dx : dy) < 0 ? -1 : 1;
  l.smin = (major_x ? dy : dx) < 0 ? -1 : 1;
  l.a0 = major_x ? x0 : y0, l.b0 = major_x ? y0 : x0;
  const int64_t lo = major_x ? pen.clipx0 : pen.clipy0, hi = major_x ? pen.clipx1 : pen.clipy1;
  // Steps k in [k0, k1] have their major coordinate a0 + smaj k in [lo, hi).
  if (l.smaj > 0) {
    l.k0 = lo - l.a0;
    l.k1 = hi - 1 - l.a0;
  } else {
    l.k0 = l.a0 - (hi - 1);
    l.k1 = l.a0 - lo;
  }
  l.k0 = std::max<int64_t>(l.k0, 1);
  l.k1 = std::min<int64_t>(l.k1, l.M);
  if (l.k0 > l.k1) return;
  // The major coordinate stays inside the window; only the minor one is tested.
  l.mlo = major_x ? pen.clipy0 : pen.clipx0, l.mhi = major_x ? pen.clipy1 : pen.clipx1;
  l.major_step = major_x ? 1 : pen.pitch, l.minor_step = major_x ? pen.pitch : 1;
  l.major_at = pen.dst;
  const uint8_t c = static_cast<uint8_t>(pen.color);
  if (solid(pen)) {
    walk(l, [c](uint8_t* d) { *d = c; });
  } else {
    const uint8_t* ghost = pen.ghost;
    const int fx = pen.line_fx;
    walk(l, [=](uint8_t* d) { *d = blend(ghost, fx, *d, c); });
  }
}

void draw_box(const Pen& pen, int64_t x, int64_t y, int64_t w, int64_t h) {
  line(pen, x, y, x + w - 1, y);
  line(pen, x, y + h - 1, x + w - 1, y + h - 1);
  if (h < 3) return;
  const int64_t r0 = std::max<int64_t>(y + 1, pen.clipy0);
  const int64_t r1 = std::min<int64_t>(y + h - 1, pen.clipy1);
  for (int64_t r = r0; r < r1; r++) {
    line_pixel(pen, x, r);
    line_pixel(pen, x + w - 1, r);
  }
}

void draw_filled_box(const Pen& pen, int64_t x, int64_t y, int64_t w, int64_t h) {
  const int64_t r0 = std::max<int64_t>(y, pen.clipy0);
  const int64_t r1 = std::min<int64_t>(y + h, pen.clipy1);
  for (int64_t r = r0; r < r1; r++) hline(pen, x, x + w - 1, r);
}

namespace {

// The row profile: for row record i of a box `height` rows high, with
// yc = i + 0.5 and ym the box's middle, t = 1 - yc / ym and the value
// cos(asin(t)). Rows are taken while the previous yc was above ym.
inline double row_profile(float yc, float fy0, float ym) {
  const float t = std::clamp(1.0f - (yc - fy0) / (ym - fy0), -1.0f, 1.0f);
  return std::cos(std::asin(static_cast<double>(t)));
}

const double* cached_profile(EllipseCache& cache, int64_t height) {
  const int e = static_cast<int>(height % EllipseCache::kEntries);
  std::vector<double>& v = cache.profile[e];
  if (cache.height[e] != height) {
    if (v.capacity() < static_cast<size_t>(kMaxEllipseRows)) v.reserve(kMaxEllipseRows);
    v.clear();
    const float ym = static_cast<float>(height) * 0.5f;
    for (int i = 0; i < kMaxEllipseRows; i++) {
      const float yc = static_cast<float>(i) + 0.5f;
      v.push_back(row_profile(yc, 0.0f, ym));
      if (!(yc < ym)) break;
    }
    cache.height[e] = static_cast<int32_t>(height);
  }
  return v.data();
}

}  // namespace

int ellipse_rows(int64_t x0, int64_t y0, int64_t x1, int64_t y1, EllipseRow* rows,
                 EllipseCache* cache) {
  const int64_t height = y1 - y0 + 1;
  if (height > 1024 || height < 1) return 0;
  auto to32 = [](double v) {
    if (!(v == v)) return int32_t{0};
    return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
  };
  constexpr int64_t kExact = int64_t{1} << 22;
  const double* profile =
      cache && y0 > -kExact && y1 < kExact ? cached_profile(*cache, height) : nullptr;
  const float rx = static_cast<float>(x1 - x0) * 0.5f;
  const float ym = static_cast<float>(y0 + 1 + y1) * 0.5f;
  const float fy0 = static_cast<float>(y0);
  int n = 0;
  for (int i = 0; i < kMaxEllipseRows; i++) {
    // Each yc from its own row number, so that far-off rows still advance.
    const float yc = static_cast<float>(y0 + i) + 0.5f;
    const double c = profile ? profile[i] : row_profile(yc, fy0, ym);
    const int32_t X = to32(std::trunc(c * rx + static_cast<double>(x0) + rx + 0.5));
    const int32_t yr = to32(std::trunc(yc));
    if (n == 0 || yr != rows[n - 1].top) {
      rows[n++] = EllipseRow{static_cast<int32_t>(x1 - X + x0), X, yr,
                             static_cast<int32_t>(y1 - (yr - y0))};
    }
    if (!(yc < ym)) break;
  }
  if (n >= 2 && rows[n - 1].bottom == rows[n - 2].top) n--;
  if (x1 - x0 + 1 >= 3 && height >= 3 && n >= 2 && rows[0].left == rows[1].left &&
      rows[0].left + 1 < rows[0].right) {
    rows[0].left += 1;
    rows[0].right = rows[1].right - 1;
  }
  if (height == 2) {
    for (int i = 0; i < std::min(n, 2); i++) {
      rows[i].left = static_cast<int32_t>(x0);
      rows[i].right = static_cast<int32_t>(x1);
    }
  }
  return n;
}

void draw_ellipse(const Pen& pen, bool filled, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  EllipseRow rows[kMaxEllipseRows];
  const int n = ellipse_rows(x0, y0, x1, y1, rows, pen.ellipses);
  if (n == 0) return;
  if (filled) {
    for (int i = n - 1; i >= 0; i--) {
      const EllipseRow& r = rows[i];
      hline(pen, r.left, r.right, r.top);
      if (r.bottom != r.top) hline(pen, r.left, r.right, r.bottom);
    }
    return;
  }
  for (int i = n - 1; i >= 1; i--) {
    const EllipseRow& r = rows[i];
    const EllipseRow& up = rows[i - 1];
    if (up.right + 1 < r.right) {
      line(pen, r.left, r.top, up.left, r.top);
      line(pen, up.right + 1, r.top, r.right, r.top);
      if (r.bottom != r.top) {
        line(pen, r.left, r.bottom, up.left, r.bottom);
        line(pen, up.right + 1, r.bottom, r.right, r.bottom);
      }
    } else {
      line_pixel(pen, r.left, r.top);
      if (r.left == r.right) {
        if (r.bottom != r.top) line_pixel(pen, r.right, r.bottom);
      } else {
        line_pixel(pen, r.right, r.top);
        if (r.bottom != r.top) {
          line_pixel(pen, r.left, r.bottom);
          line_pixel(pen, r.right, r.bottom);
        }
      }
    }
  }
  line(pen, rows[0].left, rows[0].top, rows[0].right, rows[0].top);
  if (rows[0].bottom != rows[0].top) line(pen, rows[0].left, rows[0].bottom, rows[0].right, rows[0].bottom);
}

}  // namespace ornqx
