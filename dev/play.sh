#!/usr/bin/env bash
# Builds if needed, then plays. With a display it opens the game's window; without one it runs
# headless, plays itself for a while and saves screenshots into shots/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash dev/build.sh
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/sudsypaws "$@"
fi
echo "No display found: running headless; the built-in player plays, and a picture of each stage goes to shots/"
mkdir -p shots
exec ./build/sudsypaws --headless --size 540x960 --autoplay --frames 4300 --gallery shots "$@"
