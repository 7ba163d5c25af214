// Sector-world arithmetic: 16.16 fixed point, engine angles (2048 a turn),
// and the sine, cosine and arctangent tables the engine is built on.
#pragma once
#include <cstdint>

namespace ornqx::world {

using Fixed = int32_t;  // 16.16

inline constexpr Fixed kOne = 65536;
inline constexpr int kFixedShift = 16;
inline constexpr int32_t kAngleUnits = 2048;     // engine angle units in a full turn
inline constexpr int32_t kAngleMask = kAngleUnits - 1;
inline constexpr int32_t kProgramTurn = 360000;  // program angles: thousandths of a degree
// The world's y axis is the program's reversed about this line.
inline constexpr int32_t kWorldYFlip = 30208;

inline constexpr Fixed to_fixed(int32_t whole) {
  return static_cast<Fixed>(static_cast<uint32_t>(whole) << kFixedShift);
}
// Integer part, toward minus infinity.
inline constexpr int32_t whole_part(Fixed v) { return v >> kFixedShift; }

// The 64-bit product shifted down by 16, low 32 bits kept.
inline constexpr Fixed fix_mul(Fixed a, Fixed b) {
  return static_cast<Fixed>(static_cast<uint64_t>((int64_t{a} * b) >> kFixedShift));
}
// (a << 16) / b truncated toward zero; a itself when b is 0. A quotient that
// does not fit keeps its low 32 bits, as the 64-bit division did.
inline constexpr Fixed fix_quotient(Fixed a, Fixed b) {
  if (b == 0) return a;
  return static_cast<Fixed>(static_cast<uint64_t>((int64_t{a} * kOne) / b));
}
// Quick distance: a + b - min(a, b) / 2 over the absolute differences.
Fixed fix_dist(Fixed x1, Fixed y1, Fixed x2, Fixed y2);
// Rounded integer square root: for n <= 1, n; otherwise the integer root r,
// plus 1 when n - r*r >= r - 1 (unsigned).
uint32_t long_sqrt(uint32_t n);

// The engine's constant tables: entry i of sine and cosine is
// trunc(sin(i * 2pi / 2048) * 65536); arctangent entry k is
// trunc(atan((k - 512) / 512) * 2048 / 2pi * 65536), k = 0..1023.
struct MathTables {
  int32_t sine[kAngleUnits];
  int32_t cosine[kAngleUnits];
  int32_t arctangent[1024];
  // Cosine and sine of each angle side by side (one memory line a lookup).
  int32_t cos_sin[kAngleUnits][2];
};
extern const MathTables kMathTables;
inline const MathTables& math_tables() { return kMathTables; }

inline Fixed fix_sin(int32_t angle) { return math_tables().sine[angle & kAngleMask]; }
inline Fixed fix_cos(int32_t angle) { return math_tables().cosine[angle & kAngleMask]; }
// Direction of the vector (x, y) counter-clockwise from +x, in engine units
// x 65536 (0 .. 2048 x 65536 a turn); (0, 0) gives 0.
Fixed fix_itan(Fixed x, Fixed y);

}  // namespace ornqx::world
