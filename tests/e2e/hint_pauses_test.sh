#!/usr/bin/env bash
# The built-in player with hint pauses waits untouched before the first press of each action the
# idle hint offers: one visit shows every hint of the three scenes, each in one gallery picture
# named after its step, and still ends on the home screen with no error. The option needs
# --autoplay. (A small screen keeps it quick.)
set -u
bin=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$bin" --headless --size 270x480 --autoplay --hint-pauses --seed 5 --frames 10500 --data-dir "$out/data" \
  --trace "$out/t.jsonl" --gallery "$out/gallery" >/dev/null 2>"$out/err"
rc=$?
. "$(dirname "$0")/check.sh"
check "exits 0 (got $rc)" test "$rc" = 0
expected="Home-hint-TapPlay
Sudhollow-hint-DragSoap
Sudhollow-hint-DragShower
Sudhollow-hint-DragTowel
Sudhollow-hint-DragDryer
Sudhollow-hint-PullTassel
Velvetnook-hint-PulsePawHint
Velvetnook-hint-DragCutter
Velvetnook-hint-TapPolishIcon
Velvetnook-hint-TapBottle
Velvetnook-hint-RubFace
Velvetnook-hint-HoldPerfume
Velvetnook-hint-PullTassel
Velvetnook-hint-TapDressUp"
seen=$(ls "$out/gallery" | sed 's/^[0-9]*-//; s/\.png$//')
check "one picture per hint, in the order of the visit (saw: $(echo $seen))" test "$seen" = "$expected"
last=$(grep '"kind":"scene"' "$out/t.jsonl" | tail -1)
check "the visit ends with the home screen loaded again" grep -q '"event":"loaded".*"name":"Home"' <<<"$last"
check "no error in the log" test "$(grep -c '"level":"error"' "$out/t.jsonl")" = 0
"$bin" --headless --hint-pauses --frames 1 >/dev/null 2>"$out/err2"
rc=$?
check "without --autoplay: exit 2 and one line (got $rc: $(cat "$out/err2"))" \
  test "$rc $(wc -l <"$out/err2")" = "2 1"
check_summary
