// `calculate` of a 60-token expression, beside a small recursive-descent
// evaluator of the same grammar that computes while it parses (no code
// table, no second pass): the least a faithful evaluator must do.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "data/calculate.h"
#include "ratios.h"

namespace {

// 60 tokens: 21 numbers, pi, sqrt and mod, the operators and parentheses.
const char* const kExpression =
    "(12.5 + 3) * 4 - 0x1F / 2 + sqrt 144 * (7 mod 3) << 2 | 1 & 255 ^ (pi * 1000) - 17.25 * -3 + "
    "(8 >> 1) * (6 - 2.5) / 0.5 + 99 % 7 - !0 + 3.75";

// The same grammar, lowest precedence first:
//   level0 := level1 { (^ | "|" | &) level1 }   level1 := level2 { (<< | >>) level2 }
//   level2 := level3 { (+ | -) level3 }          level3 := level4 { (* | / | %) level4 }
//   level4 := { + } ( - level4 | ! level4 | primary )
//   primary := ( level0 ) | sqrt primary | number | pi
// Short numbers as an integer mantissa over a power of ten, as `calculate`
// reads them; failures make the whole result 0.
class PlainEvaluator {
 public:
  // Only pointers into the text are kept, so the characters must outlive the evaluator;
  // kExpression is a literal and does.
  explicit PlainEvaluator(std::string_view text) : s_(text.data()), end_(text.data() + text.size()) {}

  // Works once per object, because s_ is not rewound. The fraction is cut toward zero only here,
  // and text left after a complete expression counts as a failure: "1 2" gives 0.
  int32_t value() {
    const double v = level0();
    skip_spaces();
    if (failed_ || s_ != end_) return 0;
    return static_cast<int32_t>(v);
  }

 private:
  const char* s_;
  const char* end_;
  // Once set it stays set: parsing carries on with a meaningless value, and value() throws that
  // away at the end.
  bool failed_ = false;

  static int32_t i32(double v) { return static_cast<int32_t>(v); }
  void skip_spaces() {
    while (s_ != end_ && *s_ == ' ') ++s_;
  }
  bool take(char c) {
    skip_spaces();
    if (s_ != end_ && *s_ == c) return ++s_, true;
    return false;
  }
  // The two characters must be adjacent, and a single one is left unread for the caller.
  bool take2(char c) {
    skip_spaces();
    if (end_ - s_ >= 2 && s_[0] == c && s_[1] == c) return s_ += 2, true;
    return false;
  }
  // OR with 0x20 folds the text to lower case, so w itself must be lower case. A letter right
  // after the word rejects it ("pix" is not pi), but a digit does not: "sqrt144" reads as sqrt
  // 144.
  bool take_word(std::string_view w) {
    skip_spaces();
    if (static_cast<size_t>(end_ - s_) < w.size()) return false;
    for (size_t k = 0; k < w.size(); ++k)
      if ((s_[k] | 0x20) != w[k]) return false;
    if (static_cast<size_t>(end_ - s_) > w.size() && ((s_[w.size()] | 0x20) >= 'a' && (s_[w.size()] | 0x20) <= 'z'))
      return false;
    s_ += w.size();
    return true;
  }

  // The three operators share one level and apply left to right, unlike in C: 1 | 2 & 2 is (1 | 2)
  // & 2 = 2, not 3.
  double level0() {
    double l = level1();
    for (;;) {
      if (take('^')) l = i32(l) ^ i32(level1());
      else if (take('|') || take_word("or")) l = i32(l) | i32(level1());
      else if (take('&') || take_word("and")) l = i32(l) & i32(level1());
      else return l;
    }
  }
  double level1() {
    double l = level2();
    for (;;) {
      // Shifting as unsigned keeps bits that reach the sign from overflowing, and the mask holds
      // the count to 0..31, so a shift by 33 is a shift by 1.
      if (take2('<')) l = static_cast<int32_t>(static_cast<uint32_t>(i32(l)) << (i32(level2()) & 31));
      else if (take2('>')) l = i32(l) >> (i32(level2()) & 31);
      else return l;
    }
  }
  double level2() {
    double l = level3();
    for (;;) {
      if (take('+')) l += level3();
      else if (take('-')) l -= level3();
      else return l;
    }
  }
  double level3() {
    double l = level4();
    for (;;) {
      if (take('*')) {
        l *= level4();
      } else if (take('/')) {
        const double r = level4();
        if (r == 0) failed_ = true;
        else l /= r;
      } else if (take('%') || take_word("mod")) {
        const int32_t r = i32(level4());
        // The divisor is truncated first, so 5 mod 0.5 fails like 5 mod 0. A divisor of -1 is
        // answered directly, since INT32_MIN % -1 overflows.
        if (r == 0) failed_ = true;
        else l = r == -1 ? 0 : i32(l) % r;
      } else {
        return l;
      }
    }
  }
  double level4() {
    while (take('+')) {}
    if (take('-')) return -level4();
    // This is a bitwise complement, not a logical not: !0 is -1, so the "- !0" in kExpression adds
    // 1.
    if (take('!') || take_word("not")) return ~i32(level4());
    return primary();
  }
  double primary() {
    if (take('(')) {
      const double v = level0();
      if (!take(')')) failed_ = true;
      return v;
    }
    // The root takes just the next primary: sqrt 144 * 3 is 36.
    if (take_word("sqrt")) {
      const double v = primary();
      if (v < 0) failed_ = true;
      return std::sqrt(v);
    }
    if (take_word("pi")) return 3.14159265359;
    return number();
  }
  double number() {
    skip_spaces();
    if (end_ - s_ >= 2 && s_[0] == '0' && (s_[1] | 0x20) == 'x') {
      // Digits beyond 32 bits push the top ones out, and the result is read as signed: 0xFFFFFFFF
      // is -1.
      uint32_t v = 0;
      for (s_ += 2; s_ != end_; ++s_) {
        const char c = static_cast<char>(*s_ | 0x20);
        if (c >= '0' && c <= '9') v = v << 4 | static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') v = v << 4 | static_cast<uint32_t>(c - 'a' + 10);
        else break;
      }
      return static_cast<int32_t>(v);
    }
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    uint64_t mantissa = 0;
    int fraction = 0;
    const char* start = s_;
    for (; s_ != end_ && *s_ >= '0' && *s_ <= '9'; ++s_) mantissa = mantissa * 10 + static_cast<unsigned>(*s_ - '0');
    // 12.5 becomes mantissa 125 with fraction 1, then 125 / 10. Stopping at 8 decimals keeps
    // fraction inside kPowers; a ninth stays unread and makes the expression fail.
    if (s_ != end_ && *s_ == '.')
      for (++s_; s_ != end_ && *s_ >= '0' && *s_ <= '9' && fraction < 8; ++s_, ++fraction)
        mantissa = mantissa * 10 + static_cast<unsigned>(*s_ - '0');
    if (s_ == start) failed_ = true;
    return static_cast<double>(mantissa) / kPowers[fraction];
  }
};

void BM_calculate(benchmark::State& state) {
  // Works out as 233 ^ 3227 = 3186. Zero is refused below because it is also what a failed parse
  // returns.
  const int32_t expected = PlainEvaluator(kExpression).value();
  if (ornqx::calculate_text(kExpression) != expected || expected == 0)
    state.SkipWithError("calculate and the plain evaluator disagree");
  for (auto _ : state) {
    int32_t v = ornqx::calculate_text(kExpression);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_calculate);

void BM_PlainRecursiveDescent(benchmark::State& state) {
  for (auto _ : state) {
    int32_t v = PlainEvaluator(kExpression).value();
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_PlainRecursiveDescent);

}  // namespace

ORNQX_BENCH_MAIN({"BM_calculate", "BM_PlainRecursiveDescent", 1.5})
