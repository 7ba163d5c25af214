#!/usr/bin/env bash
# Builds the player, its tools and tests (release) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release -DORNQX_WERROR=ON >/dev/null
source scripts/jobs.sh
cmake --build --preset release -j"$jobs"
ctest --preset release -j"$jobs"
