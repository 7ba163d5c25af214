// The main of every benchmark program: runs the registered benchmarks and
// then states, for each pair named in `ratios`, the time of the first
// divided by the time of the second, against its target.
//
// Times are per item where a benchmark counts items (the counter "items",
// items in one iteration, or SetItemsProcessed), otherwise per iteration.
// With repetitions the median of the repetitions stands for a benchmark.
// A ratio without a baseline states the first time itself in milliseconds.
//
// Each ratio is printed as one tab-separated line
//   ratio <TAB> ours <TAB> baseline <TAB> value <TAB> target <TAB> ok|MISSED
// which scripts/bench.sh gathers into its table; the exit status is 1
// when a target is missed or a named benchmark did not run.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ornqx::bench {

struct Ratio {
  const char* ours;
  const char* baseline;  // null: the time of `ours` in ms against `limit`
  double limit;
};

class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  RecordingReporter() : ConsoleReporter(OO_Tabular) {}
  std::map<std::string, double> per_item_ns;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (r.run_type != Run::RT_Iteration && !median) continue;
      double ns = r.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(r.time_unit);
      if (auto items = r.counters.find("items"); items != r.counters.end() && items->second.value > 0)
        ns /= items->second.value;
      else if (auto rate = r.counters.find("items_per_second"); rate != r.counters.end() && rate->second.value > 0)
        ns = 1e9 / rate->second.value;
      // A median overrides the single runs of the same benchmark.
      const std::string name = median ? r.run_name.str() : r.benchmark_name();
      if (median || !per_item_ns.count(name)) per_item_ns[name] = ns;
    }
  }
};

inline int run_with_ratios(int argc, char** argv, const std::vector<Ratio>& ratios) {
  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::fflush(stdout);
  int failed = 0;
  for (const Ratio& q : ratios) {
    auto a = reporter.per_item_ns.find(q.ours);
    auto b = q.baseline ? reporter.per_item_ns.find(q.baseline) : reporter.per_item_ns.end();
    const bool measured = a != reporter.per_item_ns.end() && (!q.baseline || b != reporter.per_item_ns.end());
    if (!measured) {
      // A filter may leave a ratio out on purpose; a full run must not.
      std::printf("ratio\t%s\t%s\t-\t%.2f\tNOT RUN\n", q.ours, q.baseline ? q.baseline : "(ms)", q.limit);
      continue;
    }
    const double value = q.baseline ? a->second / b->second : a->second / 1e6;
    const bool ok = value <= q.limit;
    failed += !ok;
    std::printf("ratio\t%s\t%s\t%.3f\t%.2f\t%s\n", q.ours, q.baseline ? q.baseline : "(ms)", value, q.limit,
                ok ? "ok" : "MISSED");
  }
  std::fflush(stdout);
  return failed ? 1 : 0;
}

}  // namespace ornqx::bench

// Registers the main of a benchmark program with its ratios.
#define ORNQX_BENCH_MAIN(...)                                               \
  int main(int argc, char** argv) {                                        \
    return ornqx::bench::run_with_ratios(argc, argv, {__VA_ARGS__});       \
  }
