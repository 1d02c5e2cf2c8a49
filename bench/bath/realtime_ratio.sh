#!/usr/bin/env bash
# How many times faster than real time the autoplayed bath runs, headless at 540x960 with
# drawing: game seconds (frames / 60) over wall seconds, for the run from the home screen to
# the request for the spa. Usage: bash bench/bath/realtime_ratio.sh [path/to/sudsypaws] [reps]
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
