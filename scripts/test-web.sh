#!/usr/bin/env bash
# The browser build and its tests in headless Chromium (tests/web).
# Where the toolchain or a package cannot be had (no package mirror, say),
# this says SKIP and succeeds: nothing in the project is at fault then. A
# failing build or test of our own fails it.
set -euo pipefail
cd "$(dirname "$0")/.."
skip() { echo "test-web: SKIP: $*"; exit 0; }

bash scripts/install-deps.sh --web || skip "the browser build's packages could not be installed"
status=0
bash scripts/build-web.sh || status=$?
[ "$status" -eq 77 ] && skip "the browser build's toolchain or libraries could not be had"
[ "$status" -ne 0 ] && exit "$status"

status=0
python3 tests/web/web_test.py --web build/web --native build/release "$@" || status=$?
[ "$status" -eq 77 ] && skip "the browser tests could not run (see above)"
exit "$status"
