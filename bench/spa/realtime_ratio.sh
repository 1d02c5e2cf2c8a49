#!/usr/bin/env bash
# How many times faster than real time the autoplayed game runs, headless at 540x960 with
# drawing: game seconds (frames / 60) over wall seconds, for the bath (from the home screen to
# the request for the spa) and beside it for the whole visit (from the home screen through the
# bath and the spa back to the home screen).
# Usage: bash bench/spa/realtime_ratio.sh [path/to/sudsypaws] [reps]
set -eu
bin=${1:-build/sudsypaws}
reps=${2:-2}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
measure() {
  local what=$1 frames=$2
  for r in $(seq 1 "$reps"); do
    t0=$(date +%s%N)
    "$bin" --headless --size 540x960 --autoplay --seed 5 --frames "$frames" --data-dir "$out/data" \
      --trace "$out/t.jsonl" >/dev/null 2>&1
    t1=$(date +%s%N)
    awk -v w="$what" -v f="$frames" -v ns=$((t1 - t0)) 'BEGIN { s = ns / 1e9; printf "%-12s %5d frames (%5.1f game s) in %6.2f wall s: %4.2fx real time\n", w, f, f / 60, s, (f / 60) / s }'
  done
}
measure "bath" 1700
measure "whole visit" 5500
grep '"kind":"scene"' "$out/t.jsonl" | tail -1 | grep -q '"event":"loaded".*"name":"Home"' ||
  echo "note: the last run did not come back to the home screen"
