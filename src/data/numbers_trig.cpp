// Trigonometry in thousandths of a degree. The steps that the system rounds
// to single precision are rounded here the same way (the casts to float), so
// that truncated results match to the unit.
#include <cmath>
#include <limits>

#include "data/numbers.h"
#include "runtime/builtin.h"

namespace ornqx {
namespace numeric {
namespace {

float radians_single(int32_t angle) { return static_cast<float>(angle / kThousandthsPerRadian); }

// s x 1000 is exact in double (a float has 24 significant bits), then truncated.
int32_t thousandths(float s) { return truncate_to_int(static_cast<double>(s) * 1000.0); }
int32_t angle_of(float t) { return truncate_to_int(static_cast<double>(t) * kThousandthsPerRadian); }

}  // namespace

int32_t sin_of(int32_t angle) {
  return thousandths(static_cast<float>(std::sin(static_cast<double>(radians_single(angle)))));
}

int32_t cos_of(int32_t angle) {
  return thousandths(static_cast<float>(std::cos(static_cast<double>(radians_single(angle)))));
}

int32_t tan_of(int32_t angle) {
  // Into -180000..180000 (both ends give a tangent of about 0).
  int64_t a = static_cast<int64_t>(angle) % 360000;
  if (a > 180000) a -= 360000;
  if (a < -180000) a += 360000;
  if (a == 90000) return std::numeric_limits<int32_t>::max();
  if (a == -90000) return std::numeric_limits<int32_t>::min();
  const float x = radians_single(static_cast<int32_t>(a));
  return thousandths(static_cast<float>(std::tan(static_cast<double>(x))));
}

bool asin_of(int32_t v, int32_t& angle) {
  if (v < -1000 || v > 1000) return false;
  angle = angle_of(static_cast<float>(std::asin(v / 1000.0)));
  return true;
}

bool acos_of(int32_t v, int32_t& angle) {
  if (v < -1000 || v > 1000) return false;
  angle = angle_of(static_cast<float>(std::acos(v / 1000.0)));
  return true;
}

int32_t atan_of(int32_t v) { return angle_of(static_cast<float>(std::atan(v / 1000.0))); }

int32_t atan2_of(int32_t y, int32_t x) {
  return angle_of(static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))));
}

}  // namespace numeric

namespace builtin {

void sin(Player& p) { ret(p, 1, numeric::sin_of(arg(p, 1, 0))); }
void cos(Player& p) { ret(p, 1, numeric::cos_of(arg(p, 1, 0))); }
void tan(Player& p) { ret(p, 1, numeric::tan_of(arg(p, 1, 0))); }

void asin(Player& p) {
  int32_t angle = 0;
  if (!numeric::asin_of(arg(p, 1, 0), angle)) raise_error(p, error::asin_acos_range);
  ret(p, 1, angle);
}

void acos(Player& p) {
  int32_t angle = 0;
  if (!numeric::acos_of(arg(p, 1, 0), angle)) raise_error(p, error::asin_acos_range);
  ret(p, 1, angle);
}

void atan(Player& p) { ret(p, 1, numeric::atan_of(arg(p, 1, 0))); }
void atan2(Player& p) { ret(p, 2, numeric::atan2_of(arg(p, 2, 0), arg(p, 2, 1))); }

}  // namespace builtin
}  // namespace ornqx
