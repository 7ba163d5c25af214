// Painting a mode 7 window: the camera's eye, then the perspective floor,
// one row at a time with the integer sine and cosine tables.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "geometry/geometry.h"
#include "mode7/mode7.h"
#include "render/paint.h"
#include "runtime/player.h"
#include "runtime/scheduler.h"

namespace ornqx {
namespace {

using geometry::kThousandthsPerRadian;

// The eye's offset behind the camera: the geometry built-ins' vector
// components (single precision, y growing downward), extended to the
// lengths beyond the integer range that a large eye distance gives.
int64_t eye_component(int32_t angle, int64_t d, bool along_x) {
  if (d >= INT32_MIN && d <= INT32_MAX)
    return along_x ? geometry::distx(angle, static_cast<int32_t>(d)) : geometry::disty(angle, static_cast<int32_t>(d));
  const auto r = static_cast<double>(static_cast<float>(angle / kThousandthsPerRadian));
  const auto c = static_cast<double>(static_cast<float>(along_x ? std::cos(r) : std::sin(r)));
  const double v = c * static_cast<double>(d);  // |v| < 2^48: exact in an int64
  return along_x ? static_cast<int64_t>(v) : -static_cast<int64_t>(v);
}
int64_t eye_distx(int32_t angle, int64_t d) { return eye_component(angle, d, true); }
int64_t eye_disty(int32_t angle, int64_t d) { return eye_component(angle, d, false); }

// Floor arithmetic wraps like the machine word it was made for, rather than
// being undefined: absurd heights or focus give a strange floor, never a
// read outside the graphics (every lookup is bounds-checked or masked).
int64_t mulw(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b)); }
int64_t addw(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)); }

struct FloorGraphics {
  const uint8_t* floor = nullptr;
  int32_t fw = 0, fh = 0;
  const uint8_t* outside = nullptr;
  int32_t ow = 0, oh = 0;
};

// The window's graphics as they are now; the outside graphic is dropped
// when what stands at its code no longer has power-of-two sides.
bool floor_graphics(const Player& p, const Mode7Window& w, FloorGraphics& g) {
  const uint8_t* f = find_graphic(p, w.file, w.floor_code);
  if (!f) return false;
  g.floor = grec::pixels(f), g.fw = grec::width(f), g.fh = grec::height(f);
  if (const uint8_t* o = w.outside_code ? find_graphic(p, w.file, w.outside_code) : nullptr) {
    const int32_t ow = grec::width(o), oh = grec::height(o);
    if (ow >= 1 && ow <= 8192 && (ow & (ow - 1)) == 0 && oh >= 1 && oh <= 8192 && (oh & (oh - 1)) == 0)
      g.outside = grec::pixels(o), g.ow = ow, g.oh = oh;
  }
  return true;
}

// The graphics' fields are held in locals: stores through dst could
// otherwise alias them and force a reload every pixel.
template <bool HasOutside>
void floor_pixels(uint8_t* __restrict dst, int32_t count, int64_t u, int64_t v, int64_t du, int64_t dv,
                  const FloorGraphics& g, uint8_t colour) {
  const auto fw = static_cast<uint64_t>(g.fw), fh = static_cast<uint64_t>(g.fh);
  const uint8_t* __restrict floor = g.floor;
  const uint8_t* __restrict outside = g.outside;
  const int64_t stride = g.fw, ow = g.ow, omx = g.ow - 1, omy = g.oh - 1;
  for (int32_t i = 0; i < count; ++i, u = addw(u, du), v = addw(v, dv)) {
    const int64_t mx = u >> 16, my = v >> 16;
    if (static_cast<uint64_t>(mx) < fw && static_cast<uint64_t>(my) < fh) {
      dst[i] = floor[my * stride + mx];
    } else if constexpr (HasOutside) {
      dst[i] = outside[(my & omy) * ow + (mx & omx)];
    } else {
      dst[i] = colour;
    }
  }
}

// Pixels that all lie off the floor.
template <bool HasOutside>
void outside_pixels(uint8_t* __restrict dst, int32_t count, int64_t u, int64_t v, int64_t du, int64_t dv,
                    const FloorGraphics& g, uint8_t colour) {
  if constexpr (!HasOutside) {
    std::memset(dst, colour, static_cast<size_t>(count));
  } else {
    const uint8_t* __restrict outside = g.outside;
    const int64_t ow = g.ow, omx = g.ow - 1, omy = g.oh - 1;
    for (int32_t i = 0; i < count; ++i, u += du, v += dv) dst[i] = outside[((v >> 16) & omy) * ow + ((u >> 16) & omx)];
  }
}

int64_t floor_div(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }  // b > 0
int64_t ceil_div(int64_t a, int64_t b) { return -floor_div(-a, b); }                      // b > 0

// The steps i (0 <= i < count) at which lo <= x + i * dx < hi, as [first, last).
void run_inside(int64_t x, int64_t dx, int64_t lo, int64_t hi, int64_t count, int64_t& first, int64_t& last) {
  int64_t a = 0, b = count;
  if (dx == 0) {
    if (x < lo || x >= hi) b = 0;
  } else if (dx > 0) {
    a = ceil_div(lo - x, dx), b = ceil_div(hi - x, dx);
  } else {
    a = floor_div(x - hi, -dx) + 1, b = floor_div(x - lo, -dx) + 1;
  }
  first = std::max(first, a), last = std::min(last, b);
}

// One row of the floor. Where the coordinates cannot wrap, the pixels on
// the floor form one run, found with a division per axis; the run and the
// pixels either side of it are drawn without a test per pixel.
template <bool HasOutside>
void floor_row(uint8_t* dst, int32_t count, int64_t u, int64_t v, int64_t du, int64_t dv, const FloorGraphics& g,
               uint8_t colour) {
  constexpr int64_t kLinear = int64_t{1} << 56, kStep = int64_t{1} << 38;
  const bool linear = count <= 65536 && u > -kLinear && u < kLinear && v > -kLinear && v < kLinear &&
                      du > -kStep && du < kStep && dv > -kStep && dv < kStep;
  if (!linear) return floor_pixels<HasOutside>(dst, count, u, v, du, dv, g, colour);
  int64_t first = 0, last = count;
  run_inside(u, du, 0, int64_t{g.fw} << 16, count, first, last);
  run_inside(v, dv, 0, int64_t{g.fh} << 16, count, first, last);
  if (first >= last) return outside_pixels<HasOutside>(dst, count, u, v, du, dv, g, colour);
  outside_pixels<HasOutside>(dst, static_cast<int32_t>(first), u, v, du, dv, g, colour);
  const uint8_t* __restrict floor = g.floor;
  const int64_t stride = g.fw;
  int64_t x = u + first * du, y = v + first * dv;
  uint8_t* __restrict out = dst;
  for (int64_t i = first; i < last; ++i, x += du, y += dv) out[i] = floor[(y >> 16) * stride + (x >> 16)];
  outside_pixels<HasOutside>(dst + last, static_cast<int32_t>(count - last), x, y, du, dv, g, colour);
}

}  // namespace

void paint_mode7_floor(Player& p, int n, int64_t ex, int64_t h, int64_t ey, int32_t a) {
  if (h == 0 || static_cast<unsigned>(n) >= static_cast<unsigned>(kMode7Windows)) return;
  const Mode7Window& w = p.mode7.windows[n];
  FloorGraphics g;
  if (!floor_graphics(p, w, g)) return;
  const int32_t* m = p.vm.mem + global::m7 + n * global::m7_entry_words;
  const int64_t horizon = m[m7_field::horizon];
  const auto colour = static_cast<uint8_t>(m[m7_field::colour]);
  const int64_t f = mulw(int64_t{w.width} * m[m7_field::focus] / 320, 65536);
  const int64_t l = -(int64_t{w.width >> 1} * 65536);
  a = std::clamp(a, 0, kSinCosEntries - 1);
  const int64_t s = p.mode7.sine[a], c = p.mode7.cosine[a];

  // Only the part of the window inside the screen is written; the floor
  // coordinates still start at the window's own left edge.
  const int64_t x0 = std::max<int64_t>(w.x, 0), x1 = std::min<int64_t>(int64_t{w.x} + w.width, p.screen.width);
  const int64_t y0 = std::max<int64_t>(w.y, 0), y1 = std::min<int64_t>(int64_t{w.y} + w.height, p.screen.height);
  if (x0 >= x1 || y0 >= y1) return;
  const auto count = static_cast<int32_t>(x1 - x0);
  const int64_t skip = x0 - w.x;
  for (int64_t sy = y0; sy < y1; ++sy) {
    const int64_t row = sy - w.y;
    const int64_t e = horizon - row - 1;
    if ((h > 0 && e >= 0) || (h < 0 && e <= 0)) continue;  // sky above the horizon
    const int64_t d = -h / e;
    const int64_t du = mulw(s, d) >> 24, dv = mulw(c, d) >> 24;
    const int64_t u = addw(addw(mulw(du, l) >> 16, mulw(f, dv) >> 16), addw(ex, mulw(skip, du)));
    const int64_t v = addw(addw(mulw(l, dv) >> 16, -(mulw(du, f) >> 16)), addw(-ey, mulw(skip, dv)));
    uint8_t* dst = p.screen.composition.data() + sy * p.screen.width + x0;
    if (g.outside)
      floor_row<true>(dst, count, u, v, du, dv, g, colour);
    else
      floor_row<false>(dst, count, u, v, du, dv, g, colour);
  }
}

void paint_mode7_window(Player& p, int n) {
  if (static_cast<unsigned>(n) >= static_cast<unsigned>(kMode7Windows) || !p.mode7.windows[n].on) return;
  Vm& vm = p.vm;
  int32_t* m = vm.mem + global::m7 + n * global::m7_entry_words;
  const int32_t camera = m[m7_field::camera];
  if (!is_process(p, camera) || !vm.valid_word(int64_t{camera} + slot::reserved_count)) return;
  int32_t* b = vm.mem + camera;
  if (b[slot::status] == status::free) return;

  // Into 0..360000, both ends included: a full turn stays a full turn and
  // reads the last table entry (4096).
  int32_t angle = b[slot::angle];
  if (angle > 360000) angle = (angle - 1) % 360000 + 1;
  if (angle < 0) angle = angle % 360000 + (angle % 360000 < 0 ? 360000 : 0);
  b[slot::angle] = angle;
  const auto a = static_cast<int32_t>(int64_t{angle} * 4096 / 360000);

  const int64_t d = int64_t{m[m7_field::distance]} * 65536;
  const int64_t x = b[slot::x], y = b[slot::y];
  const int32_t r = b[slot::resolution];
  int64_t ex, ey;
  if (r > 0) {
    ex = ((x * 256) / r) * 256 - eye_distx(angle, d);
    ey = eye_disty(angle, d) - ((y * 256) / r) * 256;
  } else {
    ex = x * 65536 - eye_distx(angle, d);
    ey = eye_disty(angle, d) - y * 65536;
  }
  paint_mode7_floor(p, n, ex, int64_t{m[m7_field::height]} * 16384, ey, a);
  paint_mode7_processes(p, n, ex, -ey, static_cast<float>(angle / kThousandthsPerRadian));
}

}  // namespace ornqx
