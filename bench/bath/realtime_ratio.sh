#!/usr/bin/env bash
# How many times faster than real time the autoplayed bath runs, headless at 540x960 with
# drawing: game seconds (frames / 60) over wall seconds, for the run from the home screen to
# the request for the spa; then one profiled run and the mean time of each frame phase.
# Usage: bash bench/bath/realtime_ratio.sh [path/to/sudsypaws] [reps]
set -eu
bin=${1:-build/sudsypaws}
reps=${2:-3}
frames=1700
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for r in $(seq 1 "$reps"); do
  t0=$(date +%s%N)
  "$bin" --headless --size 540x960 --autoplay --seed 5 --frames "$frames" --data-dir "$out" >/dev/null 2>&1
  t1=$(date +%s%N)
  awk -v f="$frames" -v ns=$((t1 - t0)) 'BEGIN { w = ns / 1e9; printf "run: %d frames (%.1f game s) in %.2f wall s: %.1fx real time\n", f, f / 60, w, (f / 60) / w }'
done
# Where a frame's time goes: the mean of each phase over the profiled run (Engine.h's order).
"$bin" --headless --size 540x960 --autoplay --seed 5 --frames "$frames" --data-dir "$out" \
  --trace "$out/profile.jsonl" --profile >/dev/null 2>&1
grep -o '"us":\[[0-9,]*\]' "$out/profile.jsonl" | tr -d '"us:[]' | awk -F, '
  { for (i = 1; i <= NF; ++i) sum[i] += $i; n++ }
  END {
    split("time start input physics update scheduled sequences animation render end cleanup", name, " ")
    printf "mean us per frame phase over %d frames:", n
    for (i = 1; i <= 11; ++i) printf " %s %.1f", name[i], sum[i] / n
    printf "\n"
  }'
