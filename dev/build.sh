#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR), installing packages first when needed.
# Box2D comes from dev/box2d.sh (built once into ~/.cache). Extra arguments go to cmake's
# configure step, e.g. -DSP_SANITIZE=ON.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" = 0 ]; then bash dev/deps.sh; fi
BUILD_DIR=${BUILD_DIR:-build}
box2d=$(bash dev/box2d.sh --cmake-arg)
cmake -S . -B "$BUILD_DIR" -G Ninja "$box2d" "$@" >/dev/null
ninja -C "$BUILD_DIR" -j"${JOBS:-$(nproc)}"
