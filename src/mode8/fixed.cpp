// The engine's fixed-point operations and its constant tables.
#include "mode8/fixed.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ornqx::world {
namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr int kArctangentEntries = 1024;
constexpr int kArctangentMiddle = 512;  // the entry of a zero ratio
constexpr int64_t kFullTurn = int64_t{kAngleUnits} << kFixedShift;

MathTables build_tables() {
  MathTables t{};
  for (int i = 0; i < kAngleUnits; ++i) {
    const double a = i * kTwoPi / kAngleUnits;
    t.sine[i] = static_cast<int32_t>(std::trunc(std::sin(a) * kOne));
    t.cosine[i] = static_cast<int32_t>(std::trunc(std::cos(a) * kOne));
    t.cos_sin[i][0] = t.cosine[i];
    t.cos_sin[i][1] = t.sine[i];
  }
  for (int k = 0; k < kArctangentEntries; ++k) {
    const double ratio = static_cast<double>(k - kArctangentMiddle) / kArctangentMiddle;
    t.arctangent[k] = static_cast<int32_t>(std::trunc(std::atan(ratio) * kAngleUnits / kTwoPi * kOne));
  }
  return t;
}

// The arctangent of a 16.16 ratio in -1..1, in engine units x 65536.
int64_t arctangent_of_ratio(Fixed ratio) {
  // Round ratio x 512 to the nearest entry: (t * 512 + 512.5) >> 16.
  int64_t index = (int64_t{ratio} * kArctangentMiddle + kArctangentMiddle * int64_t{kOne} + kOne / 2) >> kFixedShift;
  if (index > kArctangentEntries - 1) index = kArctangentEntries - 1;
  if (index < 0) index = 0;
  return kMathTables.arctangent[index];
}

}  // namespace

// Made before main runs, so that reading them costs no check.
const MathTables kMathTables = build_tables();

Fixed fix_dist(Fixed x1, Fixed y1, Fixed x2, Fixed y2) {
  const int64_t a = std::llabs(int64_t{x2} - x1), b = std::llabs(int64_t{y2} - y1);
  return static_cast<Fixed>(static_cast<uint64_t>(a + b - std::min(a, b) / 2));
}

uint32_t long_sqrt(uint32_t n) {
  if (n <= 1) return n;
  // Exact: a double holds every 32-bit number and its square root rounds
  // no higher than the true one's floor plus a fraction.
  uint32_t r = static_cast<uint32_t>(std::sqrt(static_cast<double>(n)));
  if (n - r * r >= r - 1) ++r;
  return r;
}

// Octants: with |x| >= |y| the ratio y / x gives the angle about +x (or -x,
// half a turn on); otherwise x / y gives it about +y (a quarter turn) or -y
// (three quarters), measured the other way round.
Fixed fix_itan(Fixed x, Fixed y) {
  if (x == 0 && y == 0) return 0;
  const int64_t quarter = kFullTurn / 4;
  int64_t angle;
  if (std::llabs(x) >= std::llabs(y)) {
    angle = arctangent_of_ratio(fix_quotient(y, x));
    if (x < 0) angle += 2 * quarter;
  } else {
    angle = (y > 0 ? quarter : 3 * quarter) - arctangent_of_ratio(fix_quotient(x, y));
  }
  if (angle < 0) angle += kFullTurn;
  if (angle >= kFullTurn) angle -= kFullTurn;
  return static_cast<Fixed>(angle);
}

}  // namespace ornqx::world
