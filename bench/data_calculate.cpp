// `calculate` of a 60-token expression, beside the baseline of reading the
// same text's numbers with strtod alone (every other character skipped).
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "files/calculate.h"

namespace {

// 60 tokens: 21 numbers, pi, sqrt and mod, the operators and parentheses.
const char* const kExpression =
    "(12.5 + 3) * 4 - 0x1F / 2 + sqrt 144 * (7 mod 3) << 2 | 1 & 255 ^ (pi * 1000) - 17.25 * -3 + "
    "(8 >> 1) * (6 - 2.5) / 0.5 + 99 % 7 - !0 + 3.75";

void BM_calculate(benchmark::State& state) {
  double check = 0;
  if (!ornqx::evaluate_expression(kExpression, check)) state.SkipWithError("the expression does not evaluate");
  for (auto _ : state) {
    int32_t v = ornqx::calculate_text(kExpression);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_calculate);

void BM_strtod_only(benchmark::State& state) {
  for (auto _ : state) {
    double sum = 0;
    for (const char* s = kExpression; *s;) {
      if (std::isdigit(static_cast<unsigned char>(*s)) || *s == '.') {
        char* end;
        sum += std::strtod(s, &end);
        s = end;
      } else {
        ++s;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_strtod_only);

}  // namespace

BENCHMARK_MAIN();
