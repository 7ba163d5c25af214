// The geometry and motion built-ins: components, angles and distances
// between processes and points, moving along a heading, turning toward an
// angle, and the control points and sizes of graphics.
#include <cmath>
#include <limits>

#include "geometry/geometry.h"
#include "graphics/store.h"
#include "mode8/mode8.h"
#include "runtime/builtin.h"
#include "runtime/errors.h"
#include "runtime/scheduler.h"

namespace ornqx {
namespace {

using geometry::kThousandthsPerRadian;
using geometry::truncate_saturated;

// Coordinates move as the program's own arithmetic does: wrapping, never
// trapping.
int32_t wrap_add(int32_t a, int64_t b) {
  // Unsigned addition keeps the low 32 bits, so 2147483647 plus 1 gives -2147483648 instead of
  // undefined signed overflow.
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// The running process moves by `length` along `angle`; a mode 8 process
// moves through the sector world instead, which keeps its x and y.
void move_running(Player& p, int32_t angle, int32_t length) {
  const int32_t id = p.vm.id;
  if (local(p, id, slot::coord_type) == 3) return object_avance(p, id, angle, length);
  int32_t& x = local(p, id, slot::x);
  x = wrap_add(x, geometry::distx(angle, length));
  int32_t& y = local(p, id, slot::y);
  y = wrap_add(y, geometry::disty(angle, length));
}

// A value the program gives as a process is used only when it is one;
// anything else (which the system never checked) gives the result 0.
bool target_position(const Player& p, int32_t id, int32_t& x, int32_t& y) {
  // On failure x and y are left untouched, so callers must test the result before using them.
  if (!is_process(p, id)) return false;
  x = p.vm.mem[int64_t{id} + slot::x], y = p.vm.mem[int64_t{id} + slot::y];
  return true;
}

void store_word(Player& p, int32_t a, int32_t v) {
  word(p, a) = v;
  sched_bulk_write(p, a, 1);
}

// Control points are read as unsigned 16-bit values but may be negative: 65535 becomes -1.
int16_t signed16(uint16_t v) { return static_cast<int16_t>(v); }

}  // namespace

namespace builtin {

void get_distx(Player& p) { ret(p, 2, geometry::distx(arg(p, 2, 0), arg(p, 2, 1))); }
void get_disty(Player& p) { ret(p, 2, geometry::disty(arg(p, 2, 0), arg(p, 2, 1))); }

void get_angle(Player& p) {
  const int32_t me = p.vm.id;
  int32_t tx = 0, ty = 0;
  if (!target_position(p, arg(p, 1, 0), tx, ty)) return ret(p, 1, 0);
  ret(p, 1, geometry::angle_between(local(p, me, slot::x), local(p, me, slot::y), tx, ty));
}

void get_dist(Player& p) {
  const int32_t target = arg(p, 1, 0);
  // Identifiers are odd: an even value is answered at once.
  if (target != 0 && (target & 1) == 0) return ret(p, 1, 0);
  int32_t tx = 0, ty = 0;
  if (!target_position(p, target, tx, ty)) return ret(p, 1, 0);
  const int32_t me = p.vm.id;
  // Widening to 64 bits before subtracting keeps the difference of two far-apart coordinates from
  // overflowing.
  ret(p, 1, geometry::distance(int64_t{tx} - local(p, me, slot::x), int64_t{local(p, me, slot::y)} - ty));
}

void fget_dist(Player& p) {
  const int64_t x0 = arg(p, 4, 0), y0 = arg(p, 4, 1), x1 = arg(p, 4, 2), y1 = arg(p, 4, 3);
  ret(p, 4, geometry::distance(x1 - x0, y0 - y1));
}

void fget_angle(Player& p) {
  ret(p, 4, geometry::angle_between(arg(p, 4, 0), arg(p, 4, 1), arg(p, 4, 2), arg(p, 4, 3)));
}

void advance(Player& p) {
  // The heading is the process's own angle here, while x_advance takes it as an argument and
  // leaves the process's angle alone.
  move_running(p, local(p, p.vm.id, slot::angle), arg(p, 1, 0));
  ret(p, 1, 0);
}

void x_advance(Player& p) {
  move_running(p, arg(p, 2, 0), arg(p, 2, 1));
  ret(p, 2, 0);
}

void near_angle(Player& p) {
  ret(p, 3, geometry::near_angle(arg(p, 3, 0), arg(p, 3, 1), arg(p, 3, 2)));
}

void get_point(Player& p) {
  const int32_t file = arg(p, 5, 0), graph = arg(p, 5, 1), n = arg(p, 5, 2);
  const int32_t ax = arg(p, 5, 3), ay = arg(p, 5, 4);
  // The arguments are copied out before ret replaces them with the result. That result is 0
  // whether or not the point exists; only the two stores below tell the cases apart.
  ret(p, 5, 0);
  const uint8_t* g = graphic_lookup(p, file, graph);
  if (!g || n < 0 || n >= grec::num_points(g)) return;
  store_word(p, ax, signed16(grec::point_x(g, n)));
  store_word(p, ay, signed16(grec::point_y(g, n)));
}

void graphic_info(Player& p) {
  const int32_t file = arg(p, 3, 0), graph = arg(p, 3, 1), kind = arg(p, 3, 2);
  ret(p, 3, 0);
  const uint8_t* g = graphic_lookup(p, file, graph);
  if (!g) return;
  int32_t cx, cy;
  grec::centre(g, cx, cy);
  // After ret the top of the stack holds the result 0, which the cases overwrite in place; an
  // unknown kind leaves the 0 and raises an error.
  int32_t& result = p.vm.stack[p.vm.sp];
  switch (kind) {
    case 0: result = grec::width(g); break;
    case 1: result = grec::height(g); break;
    case 2: result = cx; break;
    case 3: result = cy; break;
    default: raise_error(p, error::bad_graphic_info_kind);
  }
}

void get_real_point(Player& p) {
  const int32_t n = arg(p, 3, 0), ax = arg(p, 3, 1), ay = arg(p, 3, 2);
  // The result is n on every path. A missing graphic then returns quietly, while a bad point
  // number raises an error; both leave the program's two variables unwritten.
  ret(p, 3, n);
  const int32_t me = p.vm.id;
  const uint8_t* g = graphic_lookup(p, local(p, me, slot::file), local(p, me, slot::graph));
  if (!g) return;
  if (n < 0 || n >= grec::num_points(g)) return raise_error(p, error::bad_control_point);

  const int64_t px = signed16(grec::point_x(g, n)), py = signed16(grec::point_y(g, n));
  const int32_t resolution = local(p, me, slot::resolution);
  int64_t X = local(p, me, slot::x), Y = local(p, me, slot::y);
  // The sum is made in whole units and scaled back at the end, so the remainder is lost: at
  // resolution 10 an x of 125 counts as 12 and contributes 120.
  if (resolution > 0) X /= resolution, Y /= resolution;
  int32_t cx, cy;
  grec::centre(g, cx, cy);
  const int32_t angle = local(p, me, slot::angle), size = local(p, me, slot::size);
  const int32_t flags = local(p, me, slot::flags);
  const bool mirror_x = flags & 1, mirror_y = flags & 2;

  if (angle != 0) {
    const int64_t dx = px - cx, dy = py - cy;
    if (dx != 0 || dy != 0) {
      float a;
      // Straight above or below the centre the angle is a quarter turn either way. Screen y grows
      // down, so a negative dy points up and gives the positive angle.
      if (dx == 0) a = dy <= 0 ? 1.5708f : -1.5708f;
      else a = static_cast<float>(std::atan2(static_cast<double>(-dy), static_cast<double>(dx)));
      a += static_cast<float>(angle / kThousandthsPerRadian);
      // The distance from the centre is scaled by size as a percentage, then rounded to float like
      // the angle; dropping either rounding could shift the truncated result by one.
      const float d = static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)) * size / 100.0);
      const double ox = std::cos(static_cast<double>(a)) * d, oy = std::sin(static_cast<double>(a)) * d;
      X = truncate_saturated(static_cast<double>(X) + (mirror_x ? -ox : ox));
      // The offset oy points up, so it is subtracted unless mirrored. With Y at 100, size 100,
      // angle 90000 and a point 10 to the right of the centre, oy is about 10 and Y becomes 90.
      // Truncation applies to the whole sum, not to the offset alone.
      Y = truncate_saturated(static_cast<double>(Y) + (mirror_y ? oy : -oy));
    }
  } else if (size == 100) {
    X += mirror_x ? cx - px : px - cx;
    Y += mirror_y ? cy - py : py - cy;
  } else {
    // Here the offset alone is truncated toward zero before it is added: -5 at size 50 gives -250
    // / 100, which is -2.
    X += (mirror_x ? cx - px : px - cx) * size / 100;
    Y += (mirror_y ? cy - py : py - cy) * size / 100;
  }
  int32_t rx = static_cast<int32_t>(static_cast<uint32_t>(X)), ry = static_cast<int32_t>(static_cast<uint32_t>(Y));
  if (resolution > 0) {
    // Multiplying as unsigned makes an oversized product wrap, as the program's own arithmetic
    // does.
    rx = static_cast<int32_t>(static_cast<uint32_t>(rx) * static_cast<uint32_t>(resolution));
    ry = static_cast<int32_t>(static_cast<uint32_t>(ry) * static_cast<uint32_t>(resolution));
  }
  // Both stores come after every read of the process's fields, so ax or ay may be the address of
  // its own x or y without upsetting the calculation.
  store_word(p, ax, rx);
  store_word(p, ay, ry);
}

}  // namespace builtin
}  // namespace ornqx
