#!/usr/bin/env bash
# The one bench command: the game binary in a window under Xvfb beside LÖVE's bubbles peer (and
# Godot's where it has a figure), interleaved round by round, printed as the aims table, the
# growth table (1x, 10x, 100x bubbles) and the context (Godot, the bare window's floor).
#   bash bench/run.sh [--quick] [BUILD_DIR]         (BUILD_DIR defaults to build)
# --quick: 3 rounds (2 of the slow ones), shorter runs, about 15 minutes; the default: 5 rounds
# (3), about 30 minutes.
# Every cell is the median of the rounds with their min–max; a ratio is the median (min–max) of
# the per-round ratios, ours and the peer measured back to back in the same round. Whole-process
# CPU (every thread, the driver's raster threads too). LP_NUM_THREADS (the software raster's
# threads) is set the same for every program: $LP_NUM_THREADS when given, else one per CPU,
# Mesa's own default. Logs and samples in $OUT (a new temporary folder unless given).
# The peers and tools: `bash dev/deps.sh bench` (LÖVE, Godot 3, Xvfb, time; measuring only).
set -u
# shellcheck source-path=SCRIPTDIR
here="$(cd "$(dirname "$0")" && pwd)"
quick=0
[ "${1:-}" = --quick ] && { quick=1; shift; }
build="$(cd "${1:-$here/../build}" && pwd)" || exit 2
OUT="${OUT:-$(mktemp -d)}"
mkdir -p "$OUT/logs"
export OUT
GAME="$build/sudsypaws" HOME_BENCH="$build/bench/home/home_bench" FLOOR="$build/bench/floor/window_floor"
LOVE_PEER="$here/peers/love" GODOT_PEER="${PEERS:-$here/../../shared/peers}/godot"
for f in "$GAME" "$HOME_BENCH" "$FLOOR"; do
  [ -x "$f" ] || { echo "bench: no $f (build with -DSP_BUILD_BENCH=ON)" >&2; exit 2; }
done
for tool in Xvfb love python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench: no $tool: run 'bash dev/deps.sh bench' first" >&2; exit 2; }
done
have_godot=0
[ -d "$GODOT_PEER" ] && command -v godot3-runner >/dev/null && command -v godot3-server >/dev/null && have_godot=1
export LP_NUM_THREADS="${LP_NUM_THREADS:-$(nproc)}"

source "$here/lib/samples.sh"
source "$here/lib/measure.sh"
source "$here/lib/programs.sh"
source "$here/lib/rows.sh"
source "$here/lib/table.sh"

# Rounds of each group, timed frames (after the warm-up) and seconds of a 60 Hz window; the
# 10x and 100x bubbles, whose frames take longer, get fewer.
if [ "$quick" = 1 ]; then
  ROUNDS=3 GROWTH_ROUNDS=2 VISIT_ROUNDS=2 HOME_FRAMES=1500 CPU_SECONDS=10
  GROWTH_FRAMES=([10]=500 [100]=60) LOGIC_FRAMES=([1]=3000 [10]=1000 [100]=200)
else
  ROUNDS=5 GROWTH_ROUNDS=3 VISIT_ROUNDS=3 HOME_FRAMES=3600 CPU_SECONDS=20
  GROWTH_FRAMES=([10]=1500 [100]=240) LOGIC_FRAMES=([1]=6000 [10]=2000 [100]=400)
fi
WARMUP=600        # frames before the timed ones: 10 s of game time, the bubble count steady from 7.5 s
GROWTH_WARMUP=460 # the same for 10x and 100x, cut to what the count needs (100x frames are slow)
SETTLE=3          # seconds a 60 Hz window runs before its CPU is read
SAVER_SETTLE=13   # ... and with the battery saver, which slows a window idle for 10 s
VISIT_FRAMES=5500 # the autoplayed visit, home to home
SAVER=$(saver_option)

trap 'stop_x' EXIT
start_x
load_start=$(cut -d' ' -f1-3 /proc/loadavg)
echo "# $(nproc) CPUs, load $load_start at the start, LP_NUM_THREADS=$LP_NUM_THREADS for every program," \
  "$ROUNDS rounds, $HOME_FRAMES home frames after $WARMUP, $(love --version 2>&1 | head -1), logs in $OUT" >&2
: >"$SAMPLES"

for r in $(seq 1 "$ROUNDS"); do
  echo "# round $r of $ROUNDS: home window, 60 Hz, idle spa, cold start (load $(load1))" >&2
  home_round "$r"
  paced_round "$r"
  cold_round "$r"
done
for k in 1 10 100; do scaled_content "$k" "$OUT/content-$k" || exit 2; done
for r in $(seq 1 "$GROWTH_ROUNDS"); do
  echo "# round $r of $GROWTH_ROUNDS: 10x and 100x bubbles, logic (load $(load1))" >&2
  growth_round "$r"
  logic_round "$r"
done
for r in $(seq 1 "$VISIT_ROUNDS"); do
  echo "# visit $r of $VISIT_ROUNDS: the longest frame (load $(load1))" >&2
  visit_round "$r"
done
load_end=$(cut -d' ' -f1-3 /proc/loadavg)
rm -rf "$OUT"/data.* "$OUT"/content-*

echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC'): $(nproc) CPUs, load $load_start at the start and $load_end at the end;" \
  "LP_NUM_THREADS=$LP_NUM_THREADS for every program; $ROUNDS rounds ($GROWTH_ROUNDS for 10x, 100x and logic, $VISIT_ROUNDS visits); median (min–max)."
echo
aims_table
echo
growth_table
echo
context_table
