#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each briefly over its seed
# corpus (fuzz/corpus/<target>). Usage: scripts/fuzz-smoke.sh [seconds per target]
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-20}
cmake --preset fuzz -DORNQX_WERROR=ON >/dev/null
source scripts/jobs.sh
cmake --build --preset fuzz -j"$jobs"
status=0
for bin in build/fuzz/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin"); name=${name#fuzz_}
  corpus=fuzz/corpus/$name
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  echo "== fuzz $name for ${secs}s"
  if ! "$bin" -max_total_time="$secs" -rss_limit_mb=2048 -timeout=10 "$work" >"$work.log" 2>&1; then
    echo "fuzz target $name found a problem:"; tail -40 "$work.log"; status=1
  else
    grep -E '^#[0-9]+.*(DONE|pulse)' "$work.log" | tail -1 || true
  fi
  rm -rf "$work" "$work.log"
done
exit $status
