#!/usr/bin/env bash
# The built-in player goes from the home screen through the whole bath: its trace shows Play,
# the bath loaded, each tool taken up in order, the tassel pulled and the spa requested.
set -u
bin=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$bin" --headless --size 540x960 --autoplay --seed 5 --frames 1900 --data-dir "$out" \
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
echo "$passes passed, $failures failed"
test "$failures" = 0
