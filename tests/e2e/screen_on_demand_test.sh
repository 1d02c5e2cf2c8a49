#!/usr/bin/env bash
# Headless runs draw the screen only for the pictures taken of it: every gallery picture, every
# --screenshot and the spa's own snapshot must come out the same as when the screen is drawn
# every frame (--draw-every-frame), across the whole autoplayed visit. The second run also sets
# llvmpipe's thread count itself, where the first leaves the game to choose it by surface size.
set -u
bin=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
run() {  # folder, the drawing option ("" or --draw-every-frame), then env's arguments
  local dir=$out/$1 drawing=$2; shift 2
  mkdir -p "$dir/gallery" "$dir/data"
  env "$@" "$bin" --headless --size 270x480 --autoplay --seed 5 --frames 5500 --gallery "$dir/gallery" \
    --data-dir "$dir/data" --screenshot 1:"$dir/shot-1.png" --screenshot 900:"$dir/shot-900.png" $drawing \
    >"$dir/stdout" 2>"$dir/stderr" || { echo "FAIL run $dir exited $?"; cat "$dir/stderr"; exit 1; }
}
run lazy "" -u LP_NUM_THREADS
run every --draw-every-frame LP_NUM_THREADS=15
failures=0
pictures() { (cd "$1" && find . -name '*.png' | sort); }
# Snapshots are named by the clock: compare them in the order they were written, the rest by name.
listed() { (cd "$1" && { find gallery -name '*.png'; ls shot-*.png; } | sort; ls -tr data/*.png); }
if [ "$(pictures "$out/lazy" | wc -l)" != "$(pictures "$out/every" | wc -l)" ]; then
  echo "FAIL the runs took different numbers of pictures"; exit 1
fi
count=0
paste <(listed "$out/lazy") <(listed "$out/every") > "$out/pairs"
while read -r a b; do
  count=$((count + 1))
  if ! cmp -s "$out/lazy/$a" "$out/every/$b"; then echo "FAIL $a differs from $b"; failures=$((failures + 1)); fi
done < "$out/pairs"
snaps=$(find "$out/lazy/data" -name '*.png' | wc -l)
[ "$snaps" -ge 1 ] || { echo "FAIL the visit took no snapshot"; failures=$((failures + 1)); }
[ "$count" -ge 10 ] || { echo "FAIL only $count pictures compared"; failures=$((failures + 1)); }
echo "$count pictures compared ($snaps snapshots), $failures differ"
[ "$failures" = 0 ]
