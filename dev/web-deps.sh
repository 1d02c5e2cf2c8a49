#!/usr/bin/env bash
# Builds the browser build's libraries with emscripten from Debian's source packages: zlib,
# libpng, FreeType and Box2D (nlohmann-json is headers only and comes from the installed package).
# Sources are fetched with a private apt configuration (its own deb-src list for the archive the
# system uses, its own state and cache folders): no system file is changed.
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
# Source packages, with the suite to fall back to when the newest version's files are not served.
PACKAGES=(zlib libpng1.6 freetype box2d)
PREFIX=$CACHE/prefix-em$EMVER-v2
APT=$CACHE/apt
SRC=$CACHE/src
log() { echo "web-deps: $*" >&2; }

apt_private() {
  apt-get -q -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$APT/sources" \
    -o Dir::State::Lists="$APT/lists" -o Dir::Cache="$APT/cache" "$@"
}

# Our own deb-src list: the system's deb entries turned into deb-src, nothing else changed.
prepare_apt() {
  mkdir -p "$APT/sources" "$APT/lists/partial" "$APT/cache/archives/partial"
  local system=(/etc/apt/sources.list.d/*.sources)
  if [ -e "${system[0]}" ]; then
    sed 's/^Types: deb$/Types: deb-src/' "${system[@]}" > "$APT/sources/archive.sources"
  elif [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > "$APT/sources/archive.list"
  else
    log "no apt sources found to derive a deb-src list from"; exit 1
  fi
  apt_private update >/dev/null
}

# Unpacks package $1 (patched, as Debian builds it) into $SRC/$1 unless it is there.
fetch_source() {
  local pkg=$1 dir=$SRC/$1
  [ -d "$dir" ] && return 0
  mkdir -p "$SRC/download-$pkg"
  (cd "$SRC/download-$pkg" &&
    { apt_private source --download-only "$pkg" >/dev/null 2>&1 ||
      apt_private source --download-only "$pkg/$(. /etc/os-release && echo "$VERSION_CODENAME")" >/dev/null; })
  local dsc
  dsc=$(ls "$SRC/download-$pkg"/*.dsc | head -1)
  dpkg-source --no-check -x "$dsc" "$dir.tmp" >/dev/null
  mv "$dir.tmp" "$dir"
}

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
  prepare_apt
  for p in "${PACKAGES[@]}"; do fetch_source "$p"; done
  rm -rf "$PREFIX"
  log "building zlib, libpng, FreeType and Box2D with emscripten $EMVER into $PREFIX"
  em_configure_install zlib --static   # its CMake file wants the Windows resources Debian drops
  em_cmake_install libpng1.6 -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF \
    -DZLIB_ROOT="$PREFIX" -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include"
  # FreeType on the same zlib (its own copy would clash with it at link time).
  em_cmake_install freetype -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include"
  em_cmake_install box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
  # nlohmann-json: the installed headers and their CMake package, which finds them relative to itself.
  mkdir -p "$PREFIX/include" "$PREFIX/share/cmake"
  cp -r /usr/include/nlohmann "$PREFIX/include/"
  cp -r /usr/share/cmake/nlohmann_json "$PREFIX/share/cmake/"
  touch "$PREFIX/.complete"
fi
echo "$PREFIX"
