#!/usr/bin/env bash
# Builds Box2D 2.4.1 from Debian's source package with its profiling timer compiled out
# (dev/patches/box2d-no-timer.patch): Box2D otherwise reads the clock around every island of
# every step, and nothing in the game reads its profile. Prints the install prefix.
#
#   bash dev/box2d.sh              # prints e.g. ~/.cache/sudsypaws-box2d/prefix-2.4.1-<patch hash>
#   bash dev/box2d.sh --cmake-arg  # prints -DSP_BOX2D_PREFIX=<that prefix>, or an empty prefix
#                                  # (the system's libbox2d) with a warning when it cannot build;
#                                  # with SP_REQUIRE_PATCHED_BOX2D=1 (CI sets it) it fails instead
#
# The result is kept in $SP_BOX2D_CACHE (default ~/.cache/sudsypaws-box2d), one prefix per
# patch, so later runs (and CI on a fresh clone) only check it; it is rebuilt when missing.
# Without --cmake-arg it exits non-zero with one line on stderr when it cannot build.
set -euo pipefail
if [ "${1:-}" = --cmake-arg ]; then
  if prefix=$(bash "$0"); then
    echo "-DSP_BOX2D_PREFIX=$prefix"
  elif [ "${SP_REQUIRE_PATCHED_BOX2D:-}" = 1 ]; then
    echo "box2d: ERROR: Box2D could not be built from Debian's source, and SP_REQUIRE_PATCHED_BOX2D=1 refuses the system's libbox2d (its profiling timer reads the clock every step)" >&2
    exit 1
  else
    echo "box2d: WARNING: Box2D could not be built from Debian's source; using the system's libbox2d, whose profiling timer reads the clock every step" >&2
    echo "-DSP_BOX2D_PREFIX="
  fi
  exit 0
fi
ROOT=$(cd "$(dirname "$0")/.." && pwd)
CACHE=${SP_BOX2D_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/sudsypaws-box2d}
PATCH=$ROOT/dev/patches/box2d-no-timer.patch
PREFIX=$CACHE/prefix-2.4.1-$(sha256sum "$PATCH" | cut -c1-12)
log() { echo "box2d: $*" >&2; }

if [ ! -f "$PREFIX/.complete" ]; then
  DEBSRC_APT=$CACHE/apt DEBSRC_DIR=$CACHE/src
  # shellcheck source=dev/debian-source.sh
  source "$ROOT/dev/debian-source.sh"
  mkdir -p "$DEBSRC_DIR"
  if [ ! -d "$DEBSRC_DIR/box2d" ]; then debsrc_prepare; debsrc_fetch box2d; fi
  grep -q 'project(box2d VERSION 2.4.1)' "$DEBSRC_DIR/box2d/CMakeLists.txt" ||
    { log "the source package is not Box2D 2.4.1 (see $DEBSRC_DIR/box2d)"; exit 1; }
  work=$CACHE/work
  rm -rf "$work" && cp -r "$DEBSRC_DIR/box2d" "$work"
  patch -d "$work" -p1 --quiet --forward < "$PATCH" || { log "$PATCH does not apply to $DEBSRC_DIR/box2d"; exit 1; }
  log "building Box2D 2.4.1 without its timer into $PREFIX"
  rm -rf "$PREFIX"
  cmake -S "$work" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
    -DBUILD_SHARED_LIBS=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_INSTALL_LIBDIR=lib >"$work.log" 2>&1 &&
    ninja -C "$work/build" -j"${SP_JOBS:-6}" install >>"$work.log" 2>&1 ||
    { log "building failed: see $work.log"; exit 1; }
  rm -rf "$work"
  touch "$PREFIX/.complete"
fi
echo "$PREFIX"
