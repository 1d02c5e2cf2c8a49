#!/usr/bin/env bash
# The built-in player goes from the home screen through the whole bath and the spa's nail care:
# its trace shows Play, the bath loaded, each tool taken up in order, the tassel pulled, the spa
# loaded, the paws cared for in the player's own order (the panel closed once without painting),
# and ends with the powder stage announced.
set -u
bin=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$bin" --headless --size 540x960 --autoplay --seed 5 --frames 4300 --data-dir "$out" \
  --trace "$out/t.jsonl" --gallery "$out/gallery" >/dev/null 2>"$out/err"
rc=$?
passes=0 failures=0
check() {
  local what=$1; shift
  if "$@"; then echo "ok   $what"; passes=$((passes + 1)); else echo "FAIL $what"; failures=$((failures + 1)); fi
}
check "exits 0 (got $rc)" test "$rc" = 0
order=$(grep -o '"name":"\(PlayButtonMouseUp\|SoapMouseDown\|ShowerMouseDown\|TowelMouseDown\|DryerMouseDown\|CurtainTasselMouseDown\)"' "$out/t.jsonl" | uniq | cut -d'"' -f4 | tr '\n' ' ')
check "Play, then the tools in order, then the tassel (saw: $order)" \
  test "$order" = "PlayButtonMouseUp SoapMouseDown ShowerMouseDown TowelMouseDown DryerMouseDown CurtainTasselMouseDown "
check "the bath was loaded" grep -q '"event":"loaded".*"name":"Sudhollow"' "$out/t.jsonl"
check "the spa was requested" grep -q '"event":"request".*"name":"Velvetnook"' "$out/t.jsonl"
for c in soap shower towel dryer; do
  check "the $c sound played" grep -q "\"clip\":\"$c\",\"event\":\"play\"" "$out/t.jsonl"
done
check "a gallery picture at each bath stage" test "$(ls "$out/gallery" | grep -c Sudhollow)" -ge 6
check "the spa was loaded" grep -q '"event":"loaded".*"name":"Velvetnook"' "$out/t.jsonl"
paws=$(grep -o '"name":"\(LeftHand\|RightHand\|LeftLeg\|RightLeg\)MouseDown"' "$out/t.jsonl" | cut -d'"' -f4 | tr '\n' ' ')
check "paws chosen right leg first, the left hand twice (saw: $paws)" \
  test "$paws" = "RightLegMouseDown LeftHandMouseDown LeftHandMouseDown RightHandMouseDown LeftLegMouseDown "
count() { grep -c "\"name\":\"$1\"" "$out/t.jsonl"; }
check "the cutter taken up for each paw" test "$(count NailCutterMouseDown)" = 4
check "four bottles and one close" test "$(count NailPolishMouseDown) $(count CloseButtonMouseDown)" = "4 1"
check "a snip for each nail" test "$(grep -c '"clip":"snip","event":"play"' "$out/t.jsonl")" = 12
check "no error in the log" test "$(grep -c '"level":"error"' "$out/t.jsonl")" = 0
last=$(grep '"kind":"log"' "$out/t.jsonl" | grep -v CurrentCleaningTools | tail -1)
check "the trace ends with the powder stage announced" grep -q 'powder stage is announced' <<<"$last"
for stage in Paw Cutting Polish Painted Next Closed Powder; do
  check "a gallery picture of the spa's $stage stage" test -n "$(ls "$out/gallery" | grep "Velvetnook-$stage")"
done
echo "$passes passed, $failures failed"
test "$failures" = 0
