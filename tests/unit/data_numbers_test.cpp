// Numbers: trigonometry truncated after its single-precision steps, the
// integer built-ins, the byte generator and `rand`.
#include <set>

#include "data_fixture.h"
#include "data/byte_generator.h"
#include "data/numbers.h"

namespace ornqx {
namespace {

using namespace numeric;

// Checks the numeric functions directly, then a selection of them through the built-in dispatcher
// with a player behind it. Angles are thousandths of a degree and ratios are thousandths of one,
// so 30000 in gives a sine of 500. The random tests compare exact sequences: a generator's state
// moves on with its draws, so expected values hold only for the given seed and the given order of
// calls.
struct Angle {
  int32_t in, out;
};

// Expected values computed independently from the rounding rules (a
// single-precision radian, a single-precision result, then truncation).
TEST(DataNumbers, TrigonometryTruncatesSinglePrecisionResults) {
  const Angle sines[] = {{0, 0},          {30000, 500},   {90000, 1000},       {180000, 0},
                         {270000, -1000}, {-30000, -500}, {1000, 17},          {123456, 834},
                         {359999, 0},     {2147483647, 993}, {INT32_MIN, -993}};
  for (auto [a, v] : sines) EXPECT_EQ(sin_of(a), v) << a;
  // The cosine of 60000 is 499, not 500, because the single-precision result falls just below 0.5
  // before truncation.
  const Angle cosines[] = {{0, 1000}, {60000, 499}, {90000, 0}, {180000, -1000}, {123456, -551}, {INT32_MIN, 110}};
  for (auto [a, v] : cosines) EXPECT_EQ(cos_of(a), v) << a;
  // Vertical angles saturate, with the sign set by their place in the turn: 450000 is 90 degrees
  // and gives INT32_MAX, while -90000 and 270000 are the same direction and give INT32_MIN.
  const Angle tangents[] = {{0, 0},          {45000, 1000},         {-45000, -1000},
                            {30000, 577},    {89999, 57208062},     {90000 + 360000, INT32_MAX},
                            {-90000, INT32_MIN}, {270000, INT32_MIN}, {180000, 0},
                            {-180000, 0},    {2147483647, 8981},    {INT32_MIN, -8983}};
  for (auto [a, v] : tangents) EXPECT_EQ(tan_of(a), v) << a;
  // 707 gives 44991 rather than 45000 because three digits cannot hold the full sine of 45
  // degrees, 0.7071.
  const Angle arcsines[] = {{1000, 90000}, {-1000, -90000}, {500, 30000}, {707, 44991}, {999, 87437}};
  const Angle arccosines[] = {{1000, 0}, {-1000, 180000}, {0, 90000}, {-500, 120000}, {707, 45008}};
  int32_t got = 0;
  for (auto [v, a] : arcsines) {
    ASSERT_TRUE(asin_of(v, got));
    EXPECT_EQ(got, a) << v;
  }
  for (auto [v, a] : arccosines) {
    ASSERT_TRUE(acos_of(v, got));
    EXPECT_EQ(got, a) << v;
  }
  EXPECT_FALSE(asin_of(1001, got));
  EXPECT_FALSE(acos_of(-1001, got));
  const Angle arctangents[] = {{1000, 45000}, {-1000, -45000}, {577, 29984}, {1732, 59999}, {100000000, 89999}};
  for (auto [v, a] : arctangents) EXPECT_EQ(atan_of(v), a) << v;
  // The vertical component comes first: (0, -1) points along the negative horizontal axis, hence
  // 180000.
  EXPECT_EQ(atan2_of(1, 1), 45000);
  EXPECT_EQ(atan2_of(0, 0), 0);
  EXPECT_EQ(atan2_of(0, -1), 180000);
  EXPECT_EQ(atan2_of(-1, -1), -135000);
  EXPECT_EQ(atan2_of(-5, 3), -59036);
}

TEST(DataNumbers, IntegerBuiltins) {
  EXPECT_EQ(sqrt_of(-16), 4);
  EXPECT_EQ(sqrt_of(15), 3);
  // The sign is dropped without overflow: the root of 2147483648 is 46340.95, truncated.
  EXPECT_EQ(sqrt_of(INT32_MIN), 46340);
  EXPECT_EQ(pow_of(2, 31), INT32_MIN);
  EXPECT_EQ(pow_of(3, -1), 0);
  EXPECT_EQ(pow_of(-7, 0), 1);
  EXPECT_EQ(pow_of(-7, 1), -7);
  EXPECT_EQ(pow_of(-3, 3), -27);
  // 10460353203 less twice 2^32 leaves 1870418611.
  EXPECT_EQ(pow_of(3, 21), static_cast<int32_t>(10460353203LL & 0xffffffff));  // wraps
  EXPECT_EQ(pow_of(-1, INT32_MAX), -1);                                          // no 2^31 steps
  EXPECT_EQ(abs_of(-5), 5);
  EXPECT_EQ(abs_of(INT32_MIN), INT32_MIN);
  EXPECT_EQ(truncate_to_int(-0.9), 0);
  EXPECT_EQ(truncate_to_int(2147483647.5), INT32_MAX);
  EXPECT_EQ(truncate_to_int(2147483648.0), INT32_MIN);
  EXPECT_EQ(truncate_to_int(0.0 / 0.0), INT32_MIN);
}

TEST(DataNumbers, ByteGeneratorSequences) {
  // Reference outputs of the generator's rules, shared with the texts block
  // and the encode built-ins (and the tool that writes their files).
  ByteGenerator g;
  init_rnd_coder(g, 1000, "ORNQ");
  const uint8_t coder[] = {142, 149, 201, 134, 54, 168, 133, 180};
  for (uint8_t b : coder) EXPECT_EQ(next_random_byte(g), b);

  ByteGenerator r;
  fill_with_seed(r, 0x01020304);
  // Seed bytes go in low byte first, so index 0 holds 0x04 and index 127, the last of a group of
  // four, holds 0x01.
  EXPECT_EQ(r.state[0], 4);
  EXPECT_EQ(r.state[127], 1);
}

// `rand` over a generator seeded by `init_rnd`.
ByteGenerator seeded(uint32_t n) {
  // The generator is returned by value, so it outlives this temporary player and separate calls
  // share no state.
  Player p;
  init_rnd(p, n);
  return p.numbers.seed;
}

TEST(DataNumbers, RandDrawsRepeatablyInItsRange) {
  ByteGenerator g = seeded(1234);
  const int32_t expected[] = {22, 34, 83, 33, 76, 57, 87, 25};
  for (int32_t v : expected) EXPECT_EQ(rand_in(g, 0, 99), v);

  g = seeded(99);
  std::set<int32_t> seen;
  for (int k = 0; k < 2000; ++k) {
    EXPECT_EQ(rand_in(g, 5, 5), 5);
    const int32_t v = rand_in(g, 10, 1);  // swapped bounds
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 10);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 10u);

  g = seeded(7);
  EXPECT_EQ(rand_in(g, INT32_MIN, INT32_MAX), 533444814);  // the full range: the raw 31 bits
  // Reseeding makes the next call start from the same raw draw, 533444814. The width 4000000001
  // wraps to -294967295; the remainder of the draw by it is 238477519, and adding the lower bound
  // -2000000000 gives the expected value.
  g = seeded(7);
  EXPECT_EQ(rand_in(g, -2000000000, 2000000000), -1761522481);  // width wraps in 32 bits

  // A seed whose top byte has its high bit set still steps inside the pool.
  g = seeded(0xFFFFFFFFu);
  const int32_t from_minus_one[] = {139, 55, 251, 218};
  for (int32_t v : from_minus_one) EXPECT_EQ(next_random_byte(g), v);
}

// These are the dispatcher's built-in numbers; a wrong one would call a different routine.
enum : int { k_rand = 21, k_abs = 57, k_rand_seed = 60, k_pow = 62, k_sin = 141, k_asin = 144, k_acos = 145, k_atan2 = 147, k_calculate = 153 };

using DataNumberBuiltins = test::DataBuiltins;

TEST_F(DataNumberBuiltins, ThroughTheDispatcher) {
  EXPECT_EQ(call(k_rand_seed, {1234}), 1234);
  const int32_t first[] = {22, 34, 83, 33};
  for (int32_t v : first) EXPECT_EQ(call(k_rand, {0, 99}), v);
  call(k_rand_seed, {1234});
  for (int32_t v : first) EXPECT_EQ(call(k_rand, {99, 0}), v);

  EXPECT_EQ(call(k_abs, {-3}), 3);
  EXPECT_EQ(call(k_pow, {2, 10}), 1024);
  EXPECT_EQ(call(k_sin, {90000}), 1000);
  EXPECT_EQ(call(k_atan2, {1, 1}), 45000);
  EXPECT_EQ(call(k_asin, {1000}), 90000);
  EXPECT_EQ(run(k_asin, {1001}).error, 171);
  EXPECT_EQ(run(k_acos, {-1001}).error, 171);
  // This has to follow the two run() checks, since an ignored 171 no longer ends the player and
  // the built-in returns 0 instead.
  ignore(171);
  EXPECT_EQ(call(k_acos, {-1001}), 0);

  EXPECT_EQ(call(k_calculate, {constant(3000, "(2+3)*4")}), 20);
  EXPECT_EQ(call(k_calculate, {'7'}), 7);  // a character is a one-character text
  EXPECT_EQ(call(k_calculate, {constant(3000, "3 +")}), 0);
}

}  // namespace
}  // namespace ornqx
