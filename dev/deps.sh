#!/usr/bin/env bash
# Installs every Debian package the game needs to build, run and be tested.
# One list for the play command, the test command and CI. Run as root.
# `deps.sh web` adds what the browser build and its test need (dev/web.sh, tests/web);
# `deps.sh bench` what bench/run.sh needs beside the game: the peers it is measured against
# (LÖVE, Godot 3; for measuring only, the game does not use them) and its tools.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config dpkg-dev patch
  libsdl2-dev libbox2d-dev nlohmann-json3-dev libpng-dev libwebp-dev libfreetype-dev libvorbis-dev libogg-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libc++-14-dev libc++abi-14-dev libclang-rt-14-dev
  librsvg2-bin fonts-quicksand espeak-ng
  xvfb xauth
)
WEB_PACKAGES=(emscripten dpkg-dev chromium)  # node and npm: the machine's own
BENCH_PACKAGES=(love godot3-runner godot3-server time python3)
if [ "${1:-}" = web ]; then PACKAGES+=("${WEB_PACKAGES[@]}"); fi
if [ "${1:-}" = bench ]; then PACKAGES+=("${BENCH_PACKAGES[@]}"); fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
