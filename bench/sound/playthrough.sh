#!/usr/bin/env bash
# Renders a play-through's sound and measures its levels: the built-in player plays the game in a
# window under Xvfb (real time, so game time and the sound device's time agree) while SDL's disk
# audio driver writes everything the mixer puts out; levels.py then reads the mix beside the trace:
# the meows over the music, and the rewards and the kitten's voice beside the tool sounds.
#   bash bench/sound/playthrough.sh [BUILD_DIR] [FRAMES]          (defaults build, 5400 = 90 s)
# PLAYER=none leaves the home screen alone instead (music and meows only, no tools); PLAYER=monkey
# lets the monkey (--monkey 7) tap and drag through every scene in turn, which also touches the
# kitten (her giggles and purrs) and tools that cannot be used yet (their "not yet").
# Keeps the mix (32-bit float stereo, 44.1 kHz) and the trace in $OUT. Needs xvfb-run, python3.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
frames="${2:-5400}"
OUT="${OUT:-$(mktemp -d)}"
mkdir -p "$OUT"
game="$build/sudsypaws"
[ -x "$game" ] || { echo "playthrough.sh: no $game (build first)" >&2; exit 2; }
rm -f "$OUT/mix.raw"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$OUT/mix.raw" \
  xvfb-run -a -s '-screen 0 540x960x24' "$game" --size 540x960 $(case "${PLAYER:-auto}" in none) ;; monkey) echo --monkey 7 ;; *) echo --autoplay ;; esac) --seed 7 --frames "$frames" \
  --no-open-links --data-dir "$OUT/data" --trace "$OUT/trace.jsonl" >"$OUT/run.log" 2>&1
grep -q 'SDL driver disk' "$OUT/run.log" || { echo "playthrough.sh: the disk audio driver did not open (see $OUT/run.log)" >&2; exit 1; }
echo "# mix and trace in $OUT"
# The clips' lengths and levels from the WAV files the shipped Ogg Vorbis sounds were encoded from.
python3 "$here/levels.py" "$OUT/mix.raw" "$OUT/trace.jsonl" "$build/sound-sources"
