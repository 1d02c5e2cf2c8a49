#!/usr/bin/env bash
# CPU use of the home screen in a window under Xvfb, beside LÖVE's bubbles peer, in one run:
# each program is started, left SETTLE s to start up, and its user+system CPU time (all its
# threads, llvmpipe's included) is read from /proc over SECONDS s of wall time.
#   bash bench/home/cpu.sh [BUILD_DIR] [SECONDS] [SETTLE]        (defaults build, 20, 3)
# 100% is one core. Needs xvfb-run; the peer needs `apt-get install love` (measuring only).
# Extra arguments for our game go in $GAME_ARGS (e.g. GAME_ARGS=--no-vsync for the uncapped loop).
set -u
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
seconds="${2:-20}"
settle="${3:-3}"
peers="${PEERS:-$here/../../../shared/peers}"
game="$build/sudsypaws"
[ -x "$game" ] || { echo "cpu.sh: no $game (build first)" >&2; exit 2; }
export LANG=en_US.UTF-8 ALSOFT_DRIVERS=null
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

# Runs "$@" inside its own Xvfb, prints "<cpu %> <wall s>" measured over $seconds.
measure() {
  xvfb-run -a -s '-screen 0 540x960x24' bash -c '
    seconds=$1 settle=$2; shift 2
    "$@" >/dev/null 2>&1 &
    pid=$!
    ticks() { awk "{print \$14 + \$15}" "/proc/$pid/stat" 2>/dev/null || echo NA; }
    sleep "$settle"
    t0=$(ticks); w0=${EPOCHREALTIME/./}
    sleep "$seconds"
    t1=$(ticks); w1=${EPOCHREALTIME/./}
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    hz=$(getconf CLK_TCK)
    awk -v a="$t0" -v b="$t1" -v w0="$w0" -v w1="$w1" -v hz="$hz" \
      "BEGIN { if (a == \"NA\" || b == \"NA\") { print \"NA NA\"; exit }
               s = (w1 - w0) / 1e6; printf \"%.1f %.1f\n\", 100 * (b - a) / hz / s, s }"
  ' measure "$seconds" "$settle" "$@"
}

echo "# $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg), ${seconds}s after ${settle}s start-up, LP_NUM_THREADS=${LP_NUM_THREADS:-default}"
printf '%-28s %8s %8s\n' program cpu_% wall_s
# shellcheck disable=SC2086
printf '%-28s %8s %8s\n' "sudsypaws home ${GAME_ARGS:-}" $(measure "$game" --data-dir "$data" --no-open-links ${GAME_ARGS:-})
if command -v love >/dev/null && [ -d "$peers/love" ]; then
  printf '%-28s %8s %8s\n' "love bubbles peer" $(cd "$peers" && measure love love bench 100000000)
else
  echo "(LÖVE peer skipped: $peers/love or love missing)"
fi
