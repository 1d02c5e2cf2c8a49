#!/usr/bin/env bash
# The whole autoplayed visit in a 60 Hz window under Xvfb, traced and profiled, for one or more
# builds of the game run in turn round by round (interleaved, so the machine's load falls on
# each alike); each trace is then read by frames.py: the longest frame, the frames over 33 ms
# and what happened in them, the snapshot frames, the first plays of sounds and the scene loads.
#
#   bash bench/visit/run.sh [ROUNDS] [GAME...]    # default: 3 rounds of build/sudsypaws
#
# SIZE (540x960), FRAMES (5700: home, bath, spa, the snapshot at about 5100, home again), OUT
# (a new folder under /tmp) may be set. Each run has its own data folder and SDL's dummy audio
# driver (a sound card's thread that takes the mix), and a fixed 1/60 s game step, so every run
# plays the same frames.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
rounds=${1:-3}
shift || true
games=("$@")
[ ${#games[@]} -gt 0 ] || games=("$root/build/sudsypaws")
SIZE=${SIZE:-540x960}
FRAMES=${FRAMES:-5700}
OUT=${OUT:-$(mktemp -d /tmp/sp-visit.XXXX)}
content="$root/build/content"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
for r in $(seq 1 "$rounds"); do
  order=("${games[@]}")
  if ((r % 2 == 0)); then mapfile -t order < <(printf '%s\n' "${games[@]}" | tac); fi
  for game in "${order[@]}"; do
    name=$(basename "$game").r$r
    echo "# round $r: $game (load $(cut -d' ' -f1 /proc/loadavg))" >&2
    xvfb-run -a -s "-screen 0 ${SIZE}x24" "$game" --content "$content" --size "$SIZE" --autoplay --seed 7 \
      --fixed-dt 0.0166667 --frames "$FRAMES" --no-open-links --data-dir "$(mktemp -d "$OUT/data.XXXX")" \
      --trace "$OUT/$name.jsonl" --profile >"$OUT/$name.log" 2>&1 || echo "# $name exited $? (see $OUT/$name.log)" >&2
    python3 "$here/frames.py" "$OUT/$name.jsonl" >"$OUT/$name.frames"
    head -1 "$OUT/$name.frames"
  done
done
echo "# traces and reports in $OUT" >&2
