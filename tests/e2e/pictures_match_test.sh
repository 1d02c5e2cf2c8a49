#!/usr/bin/env bash
# Two autoplayed visits that must draw the same pictures: every gallery picture, every
# --screenshot and the spa's own snapshots, compared byte for byte across the whole visit.
#   pictures_match_test.sh BIN 'RUN A' 'RUN B'
# Each run is a list of words: those starting with "--" are the game's options, the others go to
# env (so "-u LP_NUM_THREADS" or "LP_NUM_THREADS=15").
set -u
bin=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
run() {  # folder, the run's words
  local dir=$out/$1 word envs=() opts=()
  for word in $2; do
    if [[ $word == --* ]]; then opts+=("$word"); else envs+=("$word"); fi
  done
  mkdir -p "$dir/gallery" "$dir/data"
  env "${envs[@]}" "$bin" --headless --size 270x480 --autoplay --seed 5 --frames 5500 --gallery "$dir/gallery" \
    --data-dir "$dir/data" --screenshot 1:"$dir/shot-1.png" --screenshot 900:"$dir/shot-900.png" "${opts[@]}" \
    >"$dir/stdout" 2>"$dir/stderr" || { echo "FAIL run $dir exited $?"; cat "$dir/stderr"; exit 1; }
}
run a "$2"
run b "$3"
failures=0
pictures() { (cd "$1" && find . -name '*.png' | sort); }
# Snapshots are named by the clock: compare them in the order they were written, the rest by name.
listed() { (cd "$1" && { find gallery -name '*.png'; ls shot-*.png; } | sort; ls -tr data/*.png); }
if [ "$(pictures "$out/a" | wc -l)" != "$(pictures "$out/b" | wc -l)" ]; then
  echo "FAIL the runs took different numbers of pictures"; exit 1
fi
count=0
paste <(listed "$out/a") <(listed "$out/b") > "$out/pairs"
while read -r a b; do
  count=$((count + 1))
  if ! cmp -s "$out/a/$a" "$out/b/$b"; then echo "FAIL $a differs from $b"; failures=$((failures + 1)); fi
done < "$out/pairs"
snaps=$(find "$out/a/data" -name '*.png' | wc -l)
[ "$snaps" -ge 1 ] || { echo "FAIL the visit took no snapshot"; failures=$((failures + 1)); }
[ "$count" -ge 10 ] || { echo "FAIL only $count pictures compared"; failures=$((failures + 1)); }
echo "$count pictures compared ($snaps snapshots), $failures differ"
[ "$failures" = 0 ]
