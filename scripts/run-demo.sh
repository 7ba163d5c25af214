#!/usr/bin/env bash
# Builds the player and runs the bundled demo program in a window.
# Extra arguments are passed to the player after the image.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
source scripts/jobs.sh
cmake --build --preset release -j"$jobs" --target ornqx demo_image
# The demo finds its graphics (demo.fpg, back.map) in the folder it runs from.
cd build/release/examples
exec ../ornqx demo.img "$@"
