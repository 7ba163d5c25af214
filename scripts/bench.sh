#!/usr/bin/env bash
# Runs every benchmark (release build) and prints its figures; each
# benchmark program measures its baselines in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
for b in build/release/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true "$@" | grep -E 'median|^-|Benchmark|^ratio'
done
