#!/usr/bin/env bash
# Installs every Debian package the player, its tools, tests and benchmarks need.
# Idempotent: packages already present are skipped quickly.
#   --web  also the browser build's: emscripten (the compiler), dpkg-dev (to
#          unpack the libraries' source packages), chromium and
#          python3-websocket (its tests)
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev zlib1g-dev libminizip-dev libpng-dev
  libedit-dev
  libgtest-dev libbenchmark-dev clang libclang-rt-14-dev libcli11-dev libtomlplusplus-dev
  liblua5.4-dev libsdl2-gfx-dev
  libfreetype-dev fonts-dejavu-core libmagick++-dev
  imagemagick xvfb xdotool zip python3
)
if [ "${1:-}" = "--web" ]; then
  packages+=(emscripten dpkg-dev chromium python3-websocket)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO flock /tmp/apt.lock apt-get update -qq || true
  $SUDO flock /tmp/apt.lock apt-get install -y --no-install-recommends "${missing[@]}"
fi
