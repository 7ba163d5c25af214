#!/usr/bin/env bash
# Builds the player for the browser (WebAssembly, with Debian's emscripten)
# and packages the demo as a static web folder.
#
#   scripts/build-web.sh            libraries (once), player, demo page
#   scripts/build-web.sh --libs     only the libraries
#
# The libraries the player links (zlib with its minizip, SDL2, SDL2_mixer
# and the module-music decoder) are built from Debian's source packages,
# because this emscripten cannot fetch its own ports. They are built once
# into a cache keyed by the compiler's and the packages' versions and
# reused: ORNQX_WEB_CACHE (default ~/.cache/ornqx-web) holds it, outside
# the source tree so that fresh clones share it.
#
# Exit status 0 on success, 77 when the toolchain is absent or a package
# cannot be fetched (nothing in the project is at fault), 1 on a build
# failure.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
# One clock for the whole build, the library build's own process included.
export BUILD_WEB_START=${BUILD_WEB_START:-$(date +%s)}
JOBS=${JOBS:-${ORNQX_WEB_JOBS:-4}}

say() { printf 'build-web [%3ds]: %s\n' "$(($(date +%s) - BUILD_WEB_START))" "$*"; }
unavailable() { say "SKIP: $*"; exit 77; }

command -v emcc >/dev/null || unavailable "emcc not found (install Debian's emscripten: scripts/install-deps.sh --web)"
command -v emcmake >/dev/null || unavailable "emcmake not found"

# Debian's emscripten runs its JavaScript tools with the machine's node,
# which may not look in Debian's module folder for the parser they need.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
# Other apt users on the same machine wait for each other.
apt_locked() { if command -v flock >/dev/null; then $SUDO flock /tmp/apt.lock "$@"; else $SUDO "$@"; fi; }

# The source packages, by Debian source name.
SOURCES=(zlib libsdl2 libmodplug libsdl2-mixer)

# apt-get source needs deb-src entries: one file of our own mirroring the
# machine's Debian "deb" entries (same mirrors and suites).
ensure_deb_src() {
  # (grep reads to the end: an early exit would fail the pipeline.)
  if apt-cache showsrc libsdl2 2>/dev/null | grep '^Package:' >/dev/null; then return 0; fi
  local list=/etc/apt/sources.list.d/ornqx-deb-src.sources
  say "adding deb-src entries ($list) and updating the package lists"
  local tmp; tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && [ "$f" != "$list" ] || continue
    # Keep the stanzas of Debian's own archives, as deb-src.
    awk 'BEGIN{RS=""; ORS="\n\n"} /Types:[^\n]*deb/ && /debian/ {sub(/Types:[^\n]*/, "Types: deb-src"); print}' "$f" >>"$tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb [^ ]*debian' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$tmp.list" || true
    [ -s "$tmp.list" ] && $SUDO cp "$tmp.list" /etc/apt/sources.list.d/ornqx-deb-src.list
  fi
  [ -s "$tmp" ] && $SUDO cp "$tmp" "$list"
  rm -f "$tmp" "$tmp.list"
  apt_locked apt-get update -qq || unavailable "apt-get update failed"
  apt-cache showsrc libsdl2 2>/dev/null | grep '^Package:' >/dev/null || unavailable "no deb-src entries for libsdl2"
}

# Fetches a source package, trying each version the lists offer from the
# newest down (a security mirror may list a version it does not carry).
fetch_source() {
  local v
  for v in $(apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/{print $2}' | sort -uVr); do
    rm -f "$1"_*
    if apt-get source -qq --download-only "$1=$v" >/dev/null 2>&1; then return 0; fi
  done
  return 1
}

src_version() { apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/{print $2}' | sort -uVr | sed -n 1p; }

ensure_deb_src
EMCC_VERSION=$(emcc --version | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')
KEY="emcc-$EMCC_VERSION"
for s in "${SOURCES[@]}"; do
  v=$(src_version "$s"); [ -n "$v" ] || unavailable "no source package $s"
  KEY="$KEY $s=$v"
done
CACHE_ROOT=${ORNQX_WEB_CACHE:-$HOME/.cache/ornqx-web}
KEY_HASH=$(printf '%s' "$KEY" | sha1sum | cut -c1-12)
PREFIX=$CACHE_ROOT/libs-$KEY_HASH

build_libs() {
  local work=$CACHE_ROOT/work-$KEY_HASH
  rm -rf "$work" "$PREFIX.partial"
  mkdir -p "$work" "$PREFIX.partial"
  local P=$PREFIX.partial
  cd "$work"
  local n=0 total=${#SOURCES[@]}
  for s in "${SOURCES[@]}"; do
    n=$((n + 1))
    say "[$n/$total] fetching the source of $s"
    fetch_source "$s" || unavailable "apt-get source $s failed (mirror unreachable?)"
    dpkg-source -x "$s"_*.dsc "src-$s" >/dev/null 2>&1
  done
  local cmake_common=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$P" -DCMAKE_PREFIX_PATH="$P"
                      -DCMAKE_FIND_ROOT_PATH="$P" -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS=-O2)

  say "[1/$total] building zlib and minizip (about 10 s)"
  cd "$work"/src-zlib
  # Its sources compile alone (Debian's tarball lacks files its CMake build wants).
  mkdir -p web-build "$P/lib" "$P/include/minizip"
  : >build.log
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees \
           uncompr zutil; do
    emcc -O2 -DHAVE_UNISTD_H -DHAVE_STDARG_H -I. -c "$f.c" -o "web-build/z_$f.o" >>build.log 2>&1
  done
  emar rcs "$P/lib/libz.a" web-build/z_*.o
  cp zlib.h zconf.h "$P/include/"
  # minizip: the unzip and zip readers with their stream functions.
  local mz=contrib/minizip
  for f in ioapi unzip zip; do
    emcc -O2 -I. -Iweb-build -DNOCRYPT=0 -DIOAPI_NO_64 -c "$mz/$f.c" -o "web-build/mz_$f.o" >>build.log 2>&1
  done
  emar rcs "$P/lib/libminizip.a" web-build/mz_*.o
  cp "$mz"/ioapi.h "$mz"/unzip.h "$mz"/zip.h "$mz"/crypt.h "$P/include/minizip/"

  say "[2/$total] building SDL2 (about 2-4 minutes)"
  cd "$work"/src-libsdl2
  emcmake cmake -S . -B web-build "${cmake_common[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_THREADS=OFF >build.log 2>&1
  cmake --build web-build -j"$JOBS" >>build.log 2>&1
  cmake --install web-build >>build.log 2>&1

  say "[3/$total] building libmodplug, the module-music decoder (about 1 minute)"
  cd "$work"/src-libmodplug
  # Its own build is autotools for a host; its sources compile alone.
  mkdir -p web-build "$P/include/libmodplug"
  printf '#define HAVE_SETENV 1\n#define HAVE_SINF 1\n#define HAVE_STDINT_H 1\n' >web-build/config.h
  ls src/*.cpp | xargs -P "$JOBS" -I{} sh -c 'em++ -O2 -DHAVE_CONFIG_H -DMODPLUG_STATIC -Iweb-build -Isrc -Isrc/libmodplug \
      -w -c {} -o web-build/$(basename {} .cpp).o' >build.log 2>&1
  emar rcs "$P/lib/libmodplug.a" web-build/*.o
  cp src/modplug.h "$P/include/libmodplug/"
  mkdir -p "$P/lib/pkgconfig"
  printf 'prefix=%s\nName: libmodplug\nDescription: MOD decoder\nVersion: 0.8.9.0\nLibs: -L${prefix}/lib -lmodplug\nCflags: -I${prefix}/include -I${prefix}/include/libmodplug -DMODPLUG_STATIC\n' "$P" \
    >"$P/lib/pkgconfig/libmodplug.pc"

  say "[4/$total] building SDL2_mixer with WAV, OGG, FLAC, MP3 and MOD built in (about 1 minute)"
  cd "$work"/src-libsdl2-mixer
  emcmake cmake -S . -B web-build "${cmake_common[@]}" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MOD_XMP=OFF \
    -DSDL2MIXER_MOD_MODPLUG=ON -DSDL2MIXER_MOD_MODPLUG_SHARED=OFF -Dmodplug_COMPILE_OPTIONS=-DMODPLUG_STATIC -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC_DRFLAC=ON \
    -DSDL2MIXER_FLAC_LIBFLAC=OFF -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF >build.log 2>&1
  cmake --build web-build -j"$JOBS" >>build.log 2>&1
  cmake --install web-build >>build.log 2>&1

  mv "$P" "$PREFIX"
  rm -rf "$work"
}

# The library build runs as its own process so that any failing step stops it.
if [ "${1:-}" = "--build-libs-now" ]; then
  build_libs
  exit 0
fi

if [ -f "$PREFIX/.complete" ]; then
  say "libraries: cached in $PREFIX"
else
  say "libraries: building into $PREFIX, about 6 minutes (once per machine and version set: $KEY)"
  status=0
  bash "$0" --build-libs-now || status=$?
  [ "$status" -eq 77 ] && exit 77
  if [ "$status" -ne 0 ]; then
    say "library build failed; its log is under $CACHE_ROOT/work-$KEY_HASH/*/build.log"
    exit 1
  fi
  touch "$PREFIX/.complete"
  say "libraries: done"
fi
[ "${1:-}" = "--libs" ] && exit 0

# The native player and tools (the tests compare the two players) and the
# demo's files.
say "native tools and the demo (release build)"
cmake --preset release >/dev/null
cmake --build --preset release -j"$JOBS" --target ornqx ornasm ornpack demo_image >/dev/null

say "the player for the browser (build/web)"
emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release -DORNQX_WEB_PREFIX="$PREFIX" >build/web-configure.log 2>&1 ||
  { cat build/web-configure.log; exit 1; }
cmake --build build/web -j"$JOBS" >build/web-build.log 2>&1 || { grep -B2 -A8 "error" build/web-build.log | sed -n 1,60p; exit 1; }
grep -A4 "warning:" build/web-build.log || true

say "the demo page (build/web/demo)"
DEMO=build/release/examples
rm -rf build/web/demo
mapfile -t demo_files < <(sed "s|^|$DEMO/|" "$DEMO/demo_files.txt")
build/release/tools/ornpack web "${demo_files[@]}" --caption "ORNQX demo" --player build/web -o build/web/demo

# What a browser downloads, compressed as a web server sends it (gzip).
bytes=0
for f in $(find build/web/demo -type f); do bytes=$((bytes + $(gzip -9c "$f" | wc -c))); done
say "done: build/web/demo (download $((bytes / 1024)) KiB compressed); serve it with e.g. python3 -m http.server -d build/web/demo"
