#!/usr/bin/env bash
# Builds the browser build's libraries with emscripten from Debian's source packages: zlib,
# libpng, libwebp, FreeType, Box2D, libogg and libvorbis (nlohmann-json is headers only and comes from the
# installed package).
# Sources are fetched by dev/debian-source.sh, with a private apt configuration: no system file
# is changed.
#
#   bash dev/web-deps.sh            # prints the prefix folder the libraries were installed to
#
# The results are kept in $SP_WEB_CACHE (default ~/.cache/sudsypaws-web), one prefix per
# emscripten version and source version, so a second run only checks them.
set -euo pipefail
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
CACHE=${SP_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/sudsypaws-web}
EMVER=$(emcc --version 2>/dev/null | head -1 | sed -E 's/.* ([0-9]+\.[0-9]+\.[0-9]+).*/\1/')
[ -n "$EMVER" ] || { echo "web-deps: emcc not found (install the Debian package emscripten: bash dev/deps.sh web)" >&2; exit 1; }
PACKAGES=(zlib libpng1.6 libwebp freetype box2d libogg libvorbis)
PATCH=$(cd "$(dirname "$0")" && pwd)/patches/box2d-no-timer.patch
PREFIX=$CACHE/prefix-em$EMVER-v5-$(sha1sum "$PATCH" | cut -c1-8)
SRC=$CACHE/src
DEBSRC_APT=$CACHE/apt DEBSRC_DIR=$SRC
# shellcheck source=dev/debian-source.sh
source "$(dirname "$0")/debian-source.sh"
log() { echo "web-deps: $*" >&2; }

# Configures, builds and installs source folder $1 into the prefix with extra cmake arguments.
em_cmake_install() {
  local name=$1; shift
  local build=$SRC/build-$name
  emcmake cmake -S "$SRC/$name" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
    "$@" >"$build.log" 2>&1 || { log "configuring $name failed: see $build.log"; exit 1; }
  ninja -C "$build" -j"${SP_JOBS:-6}" install >>"$build.log" 2>&1 || { log "building $name failed: see $build.log"; exit 1; }
}

# The same for a package built with its configure script (in its own source folder).
em_configure_install() {
  local name=$1; shift
  (cd "$SRC/$name" && emconfigure ./configure --prefix="$PREFIX" "$@" && emmake make -j"${SP_JOBS:-6}" install) \
    >"$SRC/build-$name.log" 2>&1 || { log "building $name failed: see $SRC/build-$name.log"; exit 1; }
}

if [ ! -f "$PREFIX/.complete" ]; then
  command -v dpkg-source >/dev/null || { log "dpkg-source not found (Debian package dpkg-dev: bash dev/deps.sh web)"; exit 1; }
  mkdir -p "$SRC"
  debsrc_prepare
  for p in "${PACKAGES[@]}"; do debsrc_fetch "$p"; done
  rm -rf "$PREFIX"
  log "building zlib, libpng, libwebp, FreeType, Box2D, libogg and libvorbis with emscripten $EMVER into $PREFIX"
  em_configure_install zlib --static   # its CMake file wants the Windows resources Debian drops
  em_cmake_install libpng1.6 -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF \
    -DZLIB_ROOT="$PREFIX" -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include"
  # The pictures' decoder, as on the desktop: libwebp alone (its tools, and the threads a build
  # without pthreads does not have, left out).
  em_cmake_install libwebp -DBUILD_SHARED_LIBS=OFF -DWEBP_USE_THREAD=OFF -DWEBP_BUILD_ANIM_UTILS=OFF \
    -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF \
    -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF
  # FreeType on the same zlib (its own copy would clash with it at link time).
  em_cmake_install freetype -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include"
  # Box2D without its profiling timer, as on the desktop (dev/box2d.sh): in the browser each
  # clock read is a call out to JavaScript, around every island of every step.
  rm -rf "$SRC/box2d-timerless" && cp -r "$SRC/box2d" "$SRC/box2d-timerless"
  patch -d "$SRC/box2d-timerless" -p1 --quiet --forward < "$PATCH" || { log "$PATCH does not apply to $SRC/box2d"; exit 1; }
  em_cmake_install box2d-timerless -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
  # The sounds' decoder, as on the desktop: libvorbisfile on libvorbis on libogg.
  # libogg by its configure script (its CMake file finds no 16-bit type under emscripten; the
  # script's own list of systems predates emscripten, and i686 has wasm32's type sizes).
  em_configure_install libogg --host=i686-pc-linux-gnu --disable-shared --enable-static
  em_cmake_install libvorbis -DBUILD_SHARED_LIBS=OFF -DOGG_INCLUDE_DIR="$PREFIX/include" -DOGG_LIBRARY="$PREFIX/lib/libogg.a"
  # nlohmann-json: the installed headers and their CMake package, which finds them relative to itself.
  mkdir -p "$PREFIX/include" "$PREFIX/share/cmake"
  cp -r /usr/include/nlohmann "$PREFIX/include/"
  cp -r /usr/share/cmake/nlohmann_json "$PREFIX/share/cmake/"
  touch "$PREFIX/.complete"
fi
echo "$PREFIX"
