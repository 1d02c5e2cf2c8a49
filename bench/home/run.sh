#!/usr/bin/env bash
# The home screen beside the bubble peers (LÖVE 11.4, Godot 3.2) in one run, on this machine:
# rendered in a window under Xvfb with vsync off, and headless without drawing.
#   bash bench/home/run.sh [BUILD_DIR] [REPS] [FRAMES]      (defaults build, 3, 6000)
# Needs xvfb-run and /usr/bin/time; the peers need `apt-get install love godot3 godot3-runner
# godot3-server` (for measuring only: the game does not need them). Logs go to $OUT.
# ms/frame is measured inside each program over FRAMES frames after start-up; peak memory is
# /usr/bin/time's "Maximum resident set size" of the whole process. Medians of REPS runs.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
reps="${2:-3}"
frames="${3:-6000}"
OUT="${OUT:-$(mktemp -d)}"
mkdir -p "$OUT"
peers="${PEERS:-$here/../../../shared/peers}"
bench="$build/bench/home/home_bench"
[ -x "$bench" ] || { echo "run.sh: no $bench (build with -DSP_BUILD_BENCH=ON)" >&2; exit 2; }
export LANG=en_US.UTF-8
xvfb=(xvfb-run -a -s '-screen 0 540x960x24')

median() { sort -g | awk '{a[NR]=$1} END {if (NR==0) print "NA"; else print a[int((NR+1)/2)]}'; }
rss_mb() { grep 'Maximum resident set size' "$1" | awk '{printf "%.1f", $NF/1024}'; }

# ours: name | needs X | benchmark filter | extra environment (NAME=VALUE or -)
ours() {
  local name=$1 x=$2 filter=$3 extra=$4 ms=() rss=()
  for r in $(seq 1 "$reps"); do
    local log="$OUT/$name.$r.log" pre=(env SP_BENCH_FRAMES="$frames")
    [ "$extra" != - ] && pre+=("$extra")
    [ "$x" = x ] && pre=("${xvfb[@]}" "${pre[@]}")
    [ "$x" = - ] && pre+=(DISPLAY=)
    "${pre[@]}" /usr/bin/time -v "$bench" --benchmark_filter="$filter" >"$log" 2>&1
    # "BM_HomeRendered/iterations:6000   0.593 ms ..." -> ms per frame
    ms+=("$(awk '/^BM_/ {v=$2; u=$3; if (u=="us") v/=1000; if (u=="ns") v/=1e6; print v; exit}' "$log")")
    rss+=("$(rss_mb "$log")")
  done
  printf '%-24s %12s %10s\n' "$name" "$(printf '%s\n' "${ms[@]}" | median)" "$(printf '%s\n' "${rss[@]}" | median)"
}

echo "# $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg), frames=$frames, reps=$reps, logs in $OUT"
printf '%-24s %12s %10s\n' config ms/frame rss_MB
ours "sudsypaws-window" x "BM_HomeRendered" -
# The same window on an EGL context, the fallback (Mesa's EGL on X11 presents without shared
# memory under Xvfb, which costs more than the drawing itself).
ours "sudsypaws-window-egl" x "BM_HomeRendered" SDL_VIDEO_X11_FORCE_EGL=1
ours "sudsypaws-offscreen" - "BM_HomeRendered" -
ours "sudsypaws-logic" - "BM_HomeLogic" -
if [ -d "$peers" ] && command -v love >/dev/null && command -v godot3-runner >/dev/null; then
  OUT="$OUT/peers" ONLY='^(love-render|love-headless|godot-runner-render|godot-server-logic)$' \
    bash "$peers/run.sh" "$reps" "$frames" | awk 'NR > 2 {printf "%-24s %12s %10s\n", $1, $2, $4}'
else
  echo "(peers skipped: $peers or love/godot3 missing)"
fi
