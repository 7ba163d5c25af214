// The arithmetic of the instruction set on 32-bit words: wrapping sums,
// differences and products, shifts by the low five bits, and division and
// remainder that never trap the host. Division or remainder by zero gives
// 0, and the most negative number divided by -1 gives itself (its
// remainder is 0): the hardware would trap on both.
#pragma once
#include <cstdint>

namespace ornqx {

inline int32_t wrap_add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int32_t wrap_sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline int32_t wrap_mul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
inline int32_t shl32(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) << (b & 31)); }
inline int32_t shr32(int32_t a, int32_t b) { return a >> (b & 31); }

inline int32_t div_safe(int32_t a, int32_t b) {
  if (b == 0) return 0;
  if (b == -1) return wrap_sub(0, a);  // INT_MIN / -1 stays INT_MIN
  return a / b;
}
inline int32_t rem_safe(int32_t a, int32_t b) {
  if (b == 0 || b == -1) return 0;
  return a % b;
}

// Division by a divisor known in advance (a constant of the code), by a
// multiplication and a shift instead of a division: exact for every
// dividend, with the rounding toward zero of div_safe and rem_safe.
//
// With n = |d| and c = ceil(log2 n), the multiplier m = ceil(2^(31+c) / n)
// is below 2^32, and floor(x * m / 2^(31+c)) = floor(x / n) for every x up
// to 2^31 (the magnitude of any dividend): the error m * n - 2^(31+c) is
// below n, so x times it stays below 2^(31+c). The product fits 64 bits.
struct ConstantDivisor {
  uint32_t magnitude = 1;  // n
  uint32_t multiplier = 1u << 31;
  uint8_t shift = 31;
  bool negative = false;  // d < 0

  static ConstantDivisor of(int32_t d) {  // d != 0
    ConstantDivisor c;
    c.negative = d < 0;
    c.magnitude = c.negative ? 0u - static_cast<uint32_t>(d) : static_cast<uint32_t>(d);
    const int log = c.magnitude == 1 ? 0 : 32 - __builtin_clz(c.magnitude - 1);
    c.shift = static_cast<uint8_t>(31 + log);
    c.multiplier = static_cast<uint32_t>(((uint64_t{1} << c.shift) + c.magnitude - 1) / c.magnitude);
    return c;
  }
  uint32_t quotient_of_magnitude(uint32_t x) const {
    return static_cast<uint32_t>((uint64_t{x} * multiplier) >> shift);
  }
  static uint32_t magnitude_of(int32_t a) { return a < 0 ? 0u - static_cast<uint32_t>(a) : static_cast<uint32_t>(a); }

  int32_t quotient(int32_t a) const {
    const uint32_t q = quotient_of_magnitude(magnitude_of(a));
    return static_cast<int32_t>((a < 0) != negative ? 0u - q : q);
  }
  // The remainder takes the sign of the dividend, as C's % does.
  int32_t remainder(int32_t a) const {
    const uint32_t x = magnitude_of(a);
    const uint32_t r = x - quotient_of_magnitude(x) * magnitude;
    return static_cast<int32_t>(a < 0 ? 0u - r : r);
  }
};

}  // namespace ornqx
