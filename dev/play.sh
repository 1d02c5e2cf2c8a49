#!/usr/bin/env bash
# Builds if needed, then plays. With a display it opens the game's window; without one it runs
# headless, plays itself for a while and saves screenshots into shots/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash dev/build.sh
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/sudsypaws "$@"
fi
echo "No display found: running headless with scripted touches; screenshots go to shots/"
mkdir -p shots
exec ./build/sudsypaws --headless --frames 240 --input dev/demo-input.txt \
  --screenshot 10:shots/start.png --screenshot 100:shots/scrub.png --screenshot 239:shots/end.png "$@"
