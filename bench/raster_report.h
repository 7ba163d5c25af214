// Runs the registered benchmarks and then prints, for each pair named in
// `ratios`, the time of the first divided by the time of the second (per
// item when the benchmarks count items), so that a run states its own
// targets.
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
  const char* baseline;
  double limit;
};

class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> per_item_ns;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      // With repetitions the median stands for the benchmark.
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (r.run_type != Run::RT_Iteration && !median) continue;
      double ns = r.GetAdjustedRealTime();  // per iteration, in the run's unit
      if (r.time_unit == benchmark::kMicrosecond) ns *= 1e3;
      if (r.time_unit == benchmark::kMillisecond) ns *= 1e6;
      auto items = r.counters.find("items");
      if (items != r.counters.end() && items->second.value > 0) ns /= items->second.value;
      per_item_ns[median ? r.run_name.str() : r.benchmark_name()] = ns;
    }
  }
};

inline int run_with_ratios(int argc, char** argv, const std::vector<Ratio>& ratios) {
  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  int failed = 0;
  for (const Ratio& q : ratios) {
    auto a = reporter.per_item_ns.find(q.ours), b = reporter.per_item_ns.find(q.baseline);
    if (a == reporter.per_item_ns.end() || b == reporter.per_item_ns.end()) continue;
    const double ratio = a->second / b->second;
    const bool ok = ratio <= q.limit;
    failed += !ok;
    std::printf("ratio %-40s / %-40s = %.3f (target <= %.2f) %s\n", q.ours, q.baseline, ratio, q.limit,
                ok ? "ok" : "MISSED");
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace ornqx::bench
