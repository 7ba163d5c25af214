#!/usr/bin/env bash
# The test suite again under AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset debug-asan -DORNQX_WERROR=ON >/dev/null
source scripts/jobs.sh
cmake --build --preset debug-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --preset debug-asan
