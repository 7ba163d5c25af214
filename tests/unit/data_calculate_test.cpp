// The expression evaluator of `calculate`: grammar, precedence, numbers,
// words, and every error giving 0.
#include <gtest/gtest.h>

#include <string>

#include "data/calculate.h"

namespace ornqx {
namespace {

// Passes expression texts to calculate_text and compares its truncated 32-bit result with a
// literal. For texts that must fail, evaluate_expression is called as well, because its false
// return tells a refused text from one whose value is 0. The tests share no state, so their order
// does not matter.
struct Case {
  const char* text;
  int32_t value;
};

// 1|2&4 is 0 because it runs left to right: 1|2 is 3, and 3&4 is 0. Fractions survive until the
// end, so 7/2*2 is 7, while % truncates its operands first: 7.9 % 4.2 becomes 7 % 4 = 3. Shift
// counts wrap at 32, making 1<<33 equal to 1<<1.
TEST(DataCalculate, EvaluatesTheGrammar) {
  const Case cases[] = {
      {"2+3*4", 14},        {"(2+3)*4", 20},     {"-2*3", -6},          {"7/2", 3},
      {"7/2*2", 7},         {"7%-2", 1},         {"-7%2", -1},          {"7 mod 3", 1},
      {"1<<4|1", 17},       {"1|2&4", 0},        {"1+2^3", 0},          {"6 xor 3", 5},
      {"6^^3", 5},          {"6 and 3", 2},      {"6&&3", 2},           {"6 OR 3", 7},
      {"6||1", 7},          {"!0", -1},          {"not 5", -6},         {"--5", 5},
      {"+-+5", -5},         {"-1>>1", -1},       {"1<<33", 2},          {"0x1F", 31},
      {"0XfF", 255},        {"0xFFFFFFFF", -1},  {"0xFFFFFFFF & 0xff", 255},
      {"sqrt 16+1", 5},     {"SQRT(2)*1000", 1414}, {"sqrt sqrt 16", 2}, {"pi*1000", 3141},
      {"Pi*1000", 3141},    {".5*10", 5},        {"1.25*4", 5},         {"2.9", 2},
      {"-2.9", -2},         {"   4   ", 4},      {"(((1)))", 1},        {"5000000000", INT32_MIN},
      {"2.5 % 2", 0},       {"7.9 % 4.2", 3},    {"10-4-3", 3},         {"64/4/2", 8},
  };
  for (const Case& c : cases) EXPECT_EQ(calculate_text(c.text), c.value) << c.text;
}

// 5 % 0.5 fails because the divisor truncates to 0.
TEST(DataCalculate, EveryErrorGivesZero) {
  const char* errors[] = {
      "5/0",  "5%0",     "5 % 0.5", "3 +",    "foo",     "",         "(1+2",       "1+2)",
      "1<2",  "1>2",     "5.",      ".",      "0x",      "0xg",      "1 2",        "sqrt -4",
      "sqrt(-4)", "sqrt(2147483648)", "3 # 1", "x", "1e5", "2pi",    "()",         "+",
      "1\t+1", "abcdefghijklmnopqrstuvwxyzabcdefghij",
  };
  for (const char* t : errors) {
    double v = 0;
    EXPECT_FALSE(evaluate_expression(t, v)) << t;
    EXPECT_EQ(calculate_text(t), 0) << t;
  }
  // The largest root accepted.
  EXPECT_EQ(calculate_text("sqrt(2147483647)"), 46340);
}

TEST(DataCalculate, LongNumbers) {
  EXPECT_EQ(calculate_text("0.1234567890123456789*10"), 1);
  EXPECT_EQ(calculate_text(".12345678901234567890123*1000"), 123);
  EXPECT_EQ(calculate_text("123456789012345678 / 100000000000000"), 1234);
  EXPECT_EQ(calculate_text("1" + std::string(400, '0')), INT32_MIN);  // infinity, truncated
  EXPECT_EQ(calculate_text("0." + std::string(400, '0') + "1 + 5"), 5);
  EXPECT_EQ(calculate_text("0.1+0.2 < 0.3"), 0);  // "<" alone is an error
  EXPECT_EQ(calculate_text("(0.1+0.2)*10"), 3);
}

TEST(DataCalculate, TextEndsAtItsZeroByte) {
  // The explicit length 6 carries the zero byte into the view, so the stop after 1+2 is the
  // evaluator's own.
  EXPECT_EQ(calculate_text(std::string_view("1+2\0+5", 6)), 3);
}

TEST(DataCalculate, ExpressionsBeyondTheCodeTableAreErrors) {
  // n ones joined by "+" take 2n - 1 entries; the table holds 64.
  auto sum = [](int n) {
    std::string s = "1";
    for (int k = 1; k < n; ++k) s += "+1";
    return s;
  };
  EXPECT_EQ(calculate_text(sum(32)), 32);
  // 33 ones need 65 entries, one more than fits; 32 need 63.
  EXPECT_EQ(calculate_text(sum(33)), 0);
  // Deep nesting is refused without exhausting the host stack.
  EXPECT_EQ(calculate_text(std::string(100, '(') + "7" + std::string(100, ')')), 7);
  EXPECT_EQ(calculate_text(std::string(100000, '(') + "7" + std::string(100000, ')')), 0);
  // An even number of complements would give back 7, so 0 can only mean refusal.
  EXPECT_EQ(calculate_text(std::string(100000, '!') + "7"), 0);
  EXPECT_EQ(calculate_text(std::string(100000, '+') + "7"), 7);
}

}  // namespace
}  // namespace ornqx
