#!/usr/bin/env bash
# The one bench command: the home screen, the bath and the spa, headless and in a window under
# Xvfb, beside the peers of ../shared/peers (LÖVE 11.4, Godot 3.2) in the same run, printed as
# one table with ratios to LÖVE. Medians of REPS runs.
#   bash bench/run.sh [BUILD_DIR] [REPS] [FRAMES]     (defaults build, 3, 6000)
# Needs xvfb-run, /usr/bin/time and valgrind; the peers need love, godot3-runner and
# godot3-server (measuring only). Logs go to $OUT. On a loaded machine wall times are noisy:
# the CPU-time figures and the callgrind instruction counts are the ones to compare.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
reps="${2:-3}"
frames="${3:-6000}"
OUT="${OUT:-$(mktemp -d)}"
mkdir -p "$OUT"
peers="${PEERS:-$here/../../shared/peers}"
game="$build/sudsypaws"
home="$build/bench/home/home_bench"
floor="$build/bench/floor/window_floor"
for f in "$game" "$home" "$floor"; do [ -x "$f" ] || { echo "bench: no $f (build with -DSP_BUILD_BENCH=ON)" >&2; exit 2; }; done
export LANG=en_US.UTF-8
xvfb=(xvfb-run -a -s '-screen 0 540x960x24')
bath_frames=1700   # the home screen to the spa's request
visit_frames=5500  # the whole visit, back to the home screen

median() { sort -g | awk '{a[NR]=$1} END {if (NR==0) print "NA"; else print a[int((NR+1)/2)]}'; }
# Field $2 ("wall", "cpu" or "rss") of a /usr/bin/time log: seconds, seconds, MB.
timed() {
  case $2 in
    wall) awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + t[i]; print s}' "$1" ;;
    cpu) awk -F': ' '/User time/ {u = $2} /System time/ {s = $2} END {print u + s}' "$1" ;;
    rss) awk '/Maximum resident set size/ {printf "%.1f\n", $NF / 1024}' "$1" ;;
  esac
}
# Median over the reps of what a function prints: a name for its logs, the function (which takes
# its log file first) and its other arguments.
med() {
  local name=$1 fn=$2; shift 2
  for r in $(seq 1 "$reps"); do "$fn" "$OUT/$name.$r.log" "$@"; done | median
}

# Home screen (the bubbles workload of the peers): ms/frame from the benchmark's own clock.
home_ms() {  # log: (window|logic) field(real|cpu)
  local log=$1 mode=$2 col=$3 filter=BM_HomeLogic pre=(env DISPLAY=)
  [ "$mode" = window ] && { filter=BM_HomeRendered; pre=("${xvfb[@]}" env); }
  [ "$mode" = bubbles ] && { filter=BM_BubblesRendered; pre=("${xvfb[@]}" env); }
  "${pre[@]}" SP_BENCH_FRAMES="$frames" /usr/bin/time -v "$home" --benchmark_filter="$filter" >"$log" 2>&1
  awk -v c="$col" '/^BM_/ {v = (c == "cpu") ? $4 : $2; u = (c == "cpu") ? $5 : $3;
    if (u == "us") v /= 1000; if (u == "ns") v /= 1e6; print v; exit}' "$log"
}
home_logic() { home_ms "$1" logic cpu; }
home_window() { home_ms "$1" window real; }
bubbles_window() { home_ms "$1" bubbles real; }
home_window_rss() { home_ms "$1" window real >/dev/null; timed "$1" rss; }
# Start to exit of a window that shows one frame, as the peers' cold_exit (audio as it comes).
cold_ms() {
  "${xvfb[@]}" bash -c 't0=${EPOCHREALTIME/./}; "$0" --frames 1 --data-dir "$1" >/dev/null 2>&1; t1=${EPOCHREALTIME/./}; echo $(( (t1 - t0) / 1000 ))' \
    "$game" "$OUT/data" 2>/dev/null | tail -1
}
cold_dummy_ms() { SDL_AUDIODRIVER=dummy cold_ms "$@"; }
# The floor: a bare SDL window with a GLES 2 context that only clears and presents.
floor_ms() {
  "${xvfb[@]}" /usr/bin/time -v "$floor" frames "$frames" >"$1" 2>&1
  awk -F= '/^ms_per_frame=/ {print $2}' "$1"
}
floor_rss() { floor_ms "$1" >/dev/null; timed "$1" rss; }
floor_cold_ms() {
  "${xvfb[@]}" bash -c 't0=${EPOCHREALTIME/./}; "$0" cold >/dev/null 2>&1; t1=${EPOCHREALTIME/./}; echo $(( (t1 - t0) / 1000 ))' \
    "$floor" 2>/dev/null | tail -1
}
# Autoplay: game seconds over wall (or CPU) seconds, headless or in an uncapped window.
autoplay() {  # log frames where(headless|window) field(wall|cpu) [extra options]
  local log=$1 n=$2 where=$3 field=$4; shift 4
  local pre=(env) args=(--headless)
  [ "$where" = window ] && { pre=("${xvfb[@]}" env); args=(--no-vsync --fixed-dt 0.0166667); }
  "${pre[@]}" /usr/bin/time -v "$game" "${args[@]}" --size 540x960 --autoplay --seed 5 --frames "$n" \
    --data-dir "$OUT/data" "$@" >/dev/null 2>"$log"
  awk -v n="$n" -v s="$(timed "$log" "$field")" 'BEGIN {printf "%.1f\n", (n / 60) / s}'
}
# CPU milliseconds per drawn bath frame with llvmpipe on one thread (LP_NUM_THREADS=0).
bath_cpu_ms() {
  LP_NUM_THREADS=0 /usr/bin/time -v "$game" --headless --size 540x960 --autoplay --seed 5 --frames "$bath_frames" \
    --draw-every-frame --data-dir "$OUT/data" >/dev/null 2>"$1"
  awk -v n="$bath_frames" -v s="$(timed "$1" cpu)" 'BEGIN {printf "%.2f\n", s * 1000 / n}'
}
# Instructions per engine frame of the home screen's logic under callgrind (exact, load-proof):
# the difference between runs of 1800 and 600 timed frames, so start-up and the first frames'
# one-off work drop out.
home_instructions() {
  local n ir=()
  for n in 600 1800; do
    DISPLAY= SP_BENCH_FRAMES=$n valgrind --tool=callgrind --callgrind-out-file="$OUT/home-$n.cg" \
      --toggle-collect='sp::Engine::frame(float)' "$home" --benchmark_filter=BM_HomeLogic >"$OUT/home-$n.cg.log" 2>&1
    ir+=("$(awk '/Collected :/ {print $NF}' "$OUT/home-$n.cg.log")")
  done
  awk -v a="${ir[0]}" -v b="${ir[1]}" 'BEGIN {if (a == "" || b == "") print "NA"; else printf "%.0f\n", (b - a) / 1200}'
}

echo "# $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg), frames=$frames, reps=$reps, logs in $OUT" >&2
ours_logic=$(med home-logic home_logic)
ours_window=$(med home-window home_window)
ours_bubbles=$(med bubbles-window bubbles_window)
ours_rss=$(med home-rss home_window_rss)
ours_cold=$(med cold cold_ms)
ours_cold_dummy=$(med cold-dummy cold_dummy_ms)
bath_lazy=$(med bath-lazy autoplay "$bath_frames" headless wall)
bath_every=$(med bath-every autoplay "$bath_frames" headless wall --draw-every-frame)
bath_lazy_cpu=$(med bath-lazy-cpu autoplay "$bath_frames" headless cpu)
bath_every_cpu=$(med bath-every-cpu autoplay "$bath_frames" headless cpu --draw-every-frame)
bath_window=$(med bath-window autoplay "$bath_frames" window wall)
visit_lazy=$(med visit-lazy autoplay "$visit_frames" headless wall)
visit_every=$(med visit-every autoplay "$visit_frames" headless wall --draw-every-frame)
visit_window=$(med visit-window autoplay "$visit_frames" window wall)
bath_one_thread=$(med bath-one-thread bath_cpu_ms)
instructions=$(home_instructions)
floor_window=$(med floor-window floor_ms)
floor_mem=$(med floor-rss floor_rss)
floor_cold=$(med floor-cold floor_cold_ms)

# The peers: ms/frame, rss and cold start to exit from their own script.
love_logic=NA love_window=NA love_rss=NA love_cold=NA godot_logic=NA godot_window=NA godot_rss=NA godot_cold=NA
if [ -d "$peers" ] && command -v love >/dev/null; then
  OUT="$OUT/peers" ONLY='^(love-render|love-headless|godot-runner-render|godot-server-logic)$' \
    bash "$peers/run.sh" "$reps" "$frames" >"$OUT/peers.txt" 2>&1
  col() { awk -v n="$1" -v c="$2" '$1 == n {print $c}' "$OUT/peers.txt"; }
  love_logic=$(col love-headless 2) love_window=$(col love-render 2) love_rss=$(col love-render 4)
  love_cold=$(col love-render 6)
  godot_logic=$(col godot-server-logic 2) godot_window=$(col godot-runner-render 2)
  godot_rss=$(col godot-runner-render 4) godot_cold=$(col godot-runner-render 6)
else
  echo "(peers skipped: $peers or love missing)" >&2
fi

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (a == "NA" || b == "NA" || b == "" || b + 0 == 0) print "-"; else printf "%.2fx", a / b}'; }
row() { printf '| %s | %s | %s | %s | %s | %s |\n' "$1" "$2" "${3:-}" "${4:-}" "${5:-}" "${6:-}"; }
echo "| figure | ours | LÖVE 11.4 | Godot 3.2 | ours / LÖVE | aim |"
echo "|---|---|---|---|---|---|"
row "home screen logic, ms/frame (CPU)" "$ours_logic" "$love_logic" "$godot_logic" "$(ratio "$ours_logic" "$love_logic")" "≤ 0.5x LÖVE"
row "home screen logic, instructions/frame (callgrind)" "$instructions" "" "" "" ""
row "home screen in a window, ms/frame" "$ours_window" "$love_window" "$godot_window" "$(ratio "$ours_window" "$love_window")" "≤ 0.6x LÖVE"
row "the home screen's bubbles alone in a window (the peers' scene), ms/frame" "$ours_bubbles" "$love_window" "$godot_window" "$(ratio "$ours_bubbles" "$love_window")" ""
row "window cold start to exit, one frame, ms" "$ours_cold ($ours_cold_dummy with dummy audio)" "$love_cold" "$godot_cold" "$(ratio "$ours_cold" "$love_cold")" "≤ 0.6x LÖVE"
row "peak memory with a window, MB" "$ours_rss" "$love_rss" "$godot_rss" "$(ratio "$ours_rss" "$love_rss")" "≤ 0.6x LÖVE"
row "floor: a bare window that only clears and presents, ms/frame" "$floor_window" "" "" "$(ratio "$floor_window" "$love_window")" ""
row "floor: the bare window's cold start to exit, ms" "$floor_cold" "" "" "$(ratio "$floor_cold" "$love_cold")" ""
row "floor: the bare window's peak memory, MB" "$floor_mem" "" "" "$(ratio "$floor_mem" "$love_rss")" ""
row "bath autoplay headless, x real time (screen drawn for pictures only)" "$bath_lazy (CPU: $bath_lazy_cpu)" "" "" "" "≥ 15"
row "bath autoplay headless drawing every frame, x real time" "$bath_every (CPU: $bath_every_cpu)" "" "" "" ""
row "bath autoplay in a window (uncapped), x real time" "$bath_window" "" "" "" ""
row "whole visit headless, x real time: pictures only / every frame" "$visit_lazy / $visit_every" "" "" "" ""
row "whole visit in a window (uncapped), x real time" "$visit_window" "" "" "" ""
row "bath frame, one llvmpipe thread (LP_NUM_THREADS=0), ms of CPU" "$bath_one_thread" "" "" "" "≤ 6"
