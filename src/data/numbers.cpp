// The random generator and the integer built-ins: rand, rand_seed, abs,
// sqrt, pow.
#include "data/numbers.h"

#include <cmath>
#include <limits>
#include <utility>

#include "runtime/builtin.h"

namespace ornqx {

void init_rnd(Player& p, uint32_t seed) {
  ByteGenerator& g = p.numbers.seed;
  fill_with_seed(g, seed);
  // The seed's top byte lands on the position byte; keep the position inside
  // the pool so that a seed such as -1 cannot send the first step past it.
  g.state[127] &= 0x7f;
  for (int k = 0; k < 2048; ++k) next_random_byte(g);
}

uint8_t random_byte(Player& p) { return next_random_byte(p.numbers.seed); }

namespace numeric {

int32_t truncate_to_int(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

int32_t rand_in(ByteGenerator& g, int32_t low, int32_t high) {
  if (high < low) std::swap(low, high);
  uint32_t v = (next_random_byte(g) & 0x7fu) << 24;
  v |= static_cast<uint32_t>(next_random_byte(g)) << 16;
  v |= static_cast<uint32_t>(next_random_byte(g)) << 8;
  v |= next_random_byte(g);
  if (low < -2147483640 && high > 2147483640) return static_cast<int32_t>(v);
  // The width is taken in 32-bit arithmetic: a range wider than the int
  // range wraps, as the program's own arithmetic would. It is never 0 or -1
  // here (those widths are the full-range case above).
  const auto width = static_cast<int32_t>(static_cast<uint32_t>(high) - static_cast<uint32_t>(low) + 1u);
  const int32_t r = static_cast<int32_t>(v) % width;
  return static_cast<int32_t>(static_cast<uint32_t>(low) + static_cast<uint32_t>(r));
}

int32_t abs_of(int32_t n) {
  if (n == std::numeric_limits<int32_t>::min()) return n;
  return n < 0 ? -n : n;
}

int32_t sqrt_of(int32_t n) {
  return static_cast<int32_t>(std::sqrt(std::fabs(static_cast<double>(n))));
}

int32_t pow_of(int32_t base, int32_t exponent) {
  if (exponent < 0) return 0;
  // Repeated multiplication in wrapping 32-bit arithmetic, by squaring: the
  // product modulo 2^32 is the same, without 2^31 steps for a large exponent.
  uint32_t result = 1, b = static_cast<uint32_t>(base);
  for (uint32_t e = static_cast<uint32_t>(exponent); e; e >>= 1) {
    if (e & 1) result *= b;
    b *= b;
  }
  return static_cast<int32_t>(result);
}

}  // namespace numeric

namespace builtin {

void rand(Player& p) {
  ret(p, 2, numeric::rand_in(p.numbers.seed, arg(p, 2, 0), arg(p, 2, 1)));
}

void rand_seed(Player& p) {
  init_rnd(p, static_cast<uint32_t>(arg(p, 1, 0)));
  ret(p, 1, arg(p, 1, 0));
}

void abs(Player& p) { ret(p, 1, numeric::abs_of(arg(p, 1, 0))); }
void sqrt(Player& p) { ret(p, 1, numeric::sqrt_of(arg(p, 1, 0))); }
void pow(Player& p) { ret(p, 2, numeric::pow_of(arg(p, 2, 0), arg(p, 2, 1))); }

}  // namespace builtin
}  // namespace ornqx
