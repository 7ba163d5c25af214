// Plane geometry of processes and points in the system's units: angles in
// thousandths of a degree (90000 points up the screen, whose y axis points
// down), vector components, distances, turning toward an angle, and where
// the control points of a graphic land on the screen.
#pragma once
#include <cstdint>
#include <limits>

namespace ornqx {

namespace geometry {

// 180000 / pi, to the precision the angle conversions use everywhere.
inline constexpr double kThousandthsPerRadian = 57295.77951;

// Truncation toward zero that saturates instead of wrapping: a distance or
// component beyond the integer range stays at its end, never changes sign.
inline int32_t truncate_saturated(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// The x and y components of a vector of `length` at `angle` (y grows down).
int32_t distx(int32_t angle, int32_t length);
int32_t disty(int32_t angle, int32_t length);
// The angle from point 0 to point 1, in -180000..180000; 0 for equal points.
int32_t angle_between(int64_t x0, int64_t y0, int64_t x1, int64_t y1);
// The length of (dx, dy), computed as the system always has: the vector is
// halved until its squares are small, and the root scaled back up.
int32_t distance(int64_t dx, int64_t dy);
// `a` turned toward `b` by at most |step|, first brought within half a turn of b.
int32_t near_angle(int32_t a, int32_t b, int32_t step);

}  // namespace geometry

}  // namespace ornqx
