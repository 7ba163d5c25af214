#!/usr/bin/env bash
# Runs every benchmark of bench/ in a release build and prints one table of
# every ratio (ours against the baseline measured in the same run) with its
# target; the table is also written to build/bench/ratios.txt, and drawn as a
# bar chart in build/bench/ratios.svg (scripts/bench-chart.py). Exits 1 when
# a target is missed. Each benchmark runs several times and the median of
# the repetitions counts: the machine may be shared, timings are noisy.
#
#   scripts/bench.sh [REPETITIONS] [-- GOOGLE-BENCHMARK-ARGS...]
#
# Google Benchmark itself is built here in release from Debian's source
# package of the installed version (Debian's build of it is a debug one),
# once, into build/gbench.
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions=5
if [ $# -gt 0 ] && [ "$1" != "--" ]; then repetitions=$1; shift; fi
[ "${1:-}" = "--" ] && shift
root=$PWD
jobs=${JOBS:-$(( $(nproc) < 4 ? $(nproc) : 4 ))}

gbench=$root/build/gbench
if [ ! -f "$gbench/install/lib/cmake/benchmark/benchmarkConfig.cmake" ]; then
  version=$(dpkg-query -W -f='${source:Upstream-Version}' libbenchmark-dev)
  mkdir -p "$gbench/apt/lists/partial" "$gbench/source"
  # A private list of Debian's source packages, beside the machine's own.
  sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$gbench/apt/debian.sources"
  apt_options=(-o "Dir::Etc::SourceList=$gbench/apt/debian.sources" -o Dir::Etc::SourceParts=/nonexistent
               -o "Dir::State::Lists=$gbench/apt/lists")
  apt-get "${apt_options[@]}" update -qq
  (cd "$gbench/source" && apt-get "${apt_options[@]}" source --download-only -qq "benchmark=${version}-*" ||
     apt-get "${apt_options[@]}" source --download-only -qq benchmark)
  tar xzf "$gbench"/source/benchmark_*.orig.tar.gz -C "$gbench/source"
  cmake -S "$gbench"/source/benchmark-*/ -B "$gbench/build" -DCMAKE_BUILD_TYPE=Release \
        -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF \
        -DCMAKE_INSTALL_PREFIX="$gbench/install" -DCMAKE_INSTALL_LIBDIR=lib >/dev/null
  cmake --build "$gbench/build" -j"$jobs" >/dev/null
  cmake --install "$gbench/build" >/dev/null
fi

cmake --preset bench >/dev/null
cmake --build --preset bench -j"$jobs"

out=build/bench
mkdir -p "$out/logs"
rows=$out/ratios.tsv
: >"$rows"
status=0
for b in "$out"/bench/bench_*; do
  [ -x "$b" ] || continue
  name=$(basename "$b")
  echo "== $name"
  set +e
  # Repetitions of the benchmarks run interleaved in a random order, so that
  # a change in the machine's load falls on a ratio's two sides alike.
  "$b" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
       --benchmark_enable_random_interleaving=true \
       --benchmark_color=false "$@" >"$out/logs/$name.txt" 2>&1
  rc=$?
  set -e
  grep -E 'median|^Benchmark|^-' "$out/logs/$name.txt" || true
  # Colour codes, if any reporter still writes them, never hide a line.
  sed -e 's/\x1b\[[0-9;]*m//g' "$out/logs/$name.txt" | grep -a $'^ratio\t' | sed -e "s/^ratio/$name/" >>"$rows" || true
  if [ $rc -ne 0 ]; then
    status=1
    grep -q $'^ratio\t' "$out/logs/$name.txt" || echo "$name failed (exit $rc): see $out/logs/$name.txt"
  fi
done

table=$out/ratios.txt
{
  printf '%-28s %-46s %-46s %9s %8s  %s\n' program ours baseline ratio target result
  awk -F'\t' '{ printf "%-28s %-46s %-46s %9s %8s  %s\n", $1, $2, $3, $4, "<= " $5, $6 }' "$rows"
} >"$table"
python3 scripts/bench-chart.py "$rows" "$out/ratios.svg"
echo
cat "$table"
echo "(chart: $out/ratios.svg)"
if grep -q -E $'\t(MISSED|NOT RUN)$' "$rows"; then status=1; fi
exit $status
