// Vector components, angles, distances and turning. The steps the system
// rounds to single precision are rounded here the same way (the casts to
// float), so that truncated results match to the unit; every conversion back
// to an integer truncates toward zero.
#include "geometry/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace ornqx::geometry {
namespace {

int32_t saturate(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

float radians(int32_t angle) { return static_cast<float>(angle / kThousandthsPerRadian); }

}  // namespace

int32_t distx(int32_t angle, int32_t length) {
  const float c = static_cast<float>(std::cos(static_cast<double>(radians(angle))));
  return truncate_saturated(static_cast<double>(c) * length);
}

int32_t disty(int32_t angle, int32_t length) {
  const float s = static_cast<float>(std::sin(static_cast<double>(radians(angle))));
  const int32_t t = truncate_saturated(static_cast<double>(s) * length);
  return t == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -t;
}

int32_t angle_between(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  const int64_t dx = x1 - x0, dy = y0 - y1;  // y up
  if (dx == 0 && dy == 0) return 0;
  const float t = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
  return truncate_saturated(static_cast<double>(t) * kThousandthsPerRadian);
}

int32_t distance(int64_t dx, int64_t dy) {
  // Halving keeps the sum of squares within 32 bits, as the system always
  // computed it; the truncations are part of the result.
  int64_t factor = 1;
  while (std::llabs(dx) + std::llabs(dy) > 45999) dx /= 2, dy /= 2, factor *= 2;
  const double d = std::sqrt(static_cast<double>(dx * dx + dy * dy));
  return truncate_saturated(d * static_cast<double>(factor));
}

int32_t near_angle(int32_t a, int32_t b, int32_t step) {
  const int64_t s = std::llabs(int64_t{step});
  int64_t x = a;
  const int64_t low = int64_t{b} - 180000, high = int64_t{b} + 180000;
  // The whole turns are added or taken at once rather than one by one.
  if (x < low) x += (low - x + 359999) / 360000 * 360000;
  else if (x > high) x -= (x - high + 359999) / 360000 * 360000;
  if (x < b) return saturate(std::min(x + s, int64_t{b}));
  return saturate(std::max(x - s, int64_t{b}));
}

}  // namespace ornqx::geometry
