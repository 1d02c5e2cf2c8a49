#!/usr/bin/env bash
# Builds the engine libraries, the game's behaviours, the tools and the app with clang 14 and
# libc++ 13/14, the toolchain of the browser build, into build-libcxx/ (or $BUILD_DIR). It
# catches library features and headers that only libstdc++ provides. The tests and benchmarks
# are left out: Debian builds GoogleTest and Google Benchmark against libstdc++; the seed check
# (tests/seed, no GoogleTest) is built and run, so one seed gives the same numbers here too.
# Extra arguments go to cmake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" = 0 ]; then bash dev/deps.sh; fi
BUILD_DIR=${BUILD_DIR:-build-libcxx}
box2d=$(bash dev/box2d.sh --cmake-arg)
CC=clang-14 CXX=clang++-14 cmake -S . -B "$BUILD_DIR" -G Ninja "$box2d" \
  -DCMAKE_CXX_FLAGS="-stdlib=libc++" \
  -DCMAKE_EXE_LINKER_FLAGS="-stdlib=libc++" \
  -DCMAKE_SHARED_LINKER_FLAGS="-stdlib=libc++" \
  -DSP_BUILD_TESTS=OFF -DSP_BUILD_BENCH=OFF "$@" >/dev/null
ninja -C "$BUILD_DIR" -j"${JOBS:-$(nproc)}"
"$BUILD_DIR/tests/seed/sp_seed_check"
echo "clang 14 + libc++ build: ok"
