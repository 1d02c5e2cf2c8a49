#!/usr/bin/env bash
# The built-in player plays the whole visit, from the home screen back to the home screen: its
# trace shows Play, the bath loaded, each tool taken up in order, the tassel pulled, the spa
# loaded, the paws cared for in the player's own order (the panel closed once without painting),
# the powder, three perfume clouds, the curtain, the dress-up, a snapshot and a share, Done, four
# stars and the rate link, and the home screen loaded again. (A small screen keeps it quick.)
set -u
bin=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$bin" --headless --size 270x480 --autoplay --seed 5 --frames 5700 --parental-gate off --data-dir "$out/data" \
  --trace "$out/t.jsonl" --gallery "$out/gallery" >/dev/null 2>"$out/err"
rc=$?
. "$(dirname "$0")/check.sh"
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
first_frame() { grep "\"name\":\"$1\"" "$out/t.jsonl" | head -1 | grep -o '"frame":[0-9]*' | cut -d: -f2; }
last_frame() { grep "\"name\":\"$1\"" "$out/t.jsonl" | tail -1 | grep -o '"frame":[0-9]*' | cut -d: -f2; }
check "the brush taken up after the last paw was painted" \
  test "$(first_frame FacePowderBrushMouseDown)" -gt "$(last_frame NailPolishMouseDown)"
finale=$(grep -o '"name":"\(FacePowderBrushMouseDown\|PerfumeMouseDown\|PerfumeMouseUp\|CurtainTasselMouseDown\|SnapButtonMouseUp\|ShareButtonMouseUp\|DoneButtonMouseUp\)"' "$out/t.jsonl" | uniq | cut -d'"' -f4 | tail -7 | tr '\n' ' ')
check "brush, perfume, tassel, snapshot, share, Done (saw: $finale)" \
  test "$finale" = "FacePowderBrushMouseDown PerfumeMouseDown PerfumeMouseUp CurtainTasselMouseDown SnapButtonMouseUp ShareButtonMouseUp DoneButtonMouseUp "
check "three perfume clouds" test "$(grep -c '"clip":"spray","event":"play"' "$out/t.jsonl")" = 3
for b in Hat Goggles Pendant; do
  check "the $b button pressed several times" test "$(count ${b}ButtonMouseDown)" -ge 3
done
check "two snapshots, one shared as a PNG content URI" \
  test "$(grep -c '"kind":"snapshot"' "$out/t.jsonl") $(grep '"kind":"share"' "$out/t.jsonl" | grep -c '"type":"image/png","uri":"content://')" = "2 1"
check "two snapshot PNG files in the data folder" test "$(ls "$out/data" | grep -c '^[0-9-]*\.png$')" = 2
check "the rate link opened" test -n "$(grep '"kind":"url"' "$out/t.jsonl" | grep '"url":"market://details?id=')"
last=$(grep '"kind":"scene"' "$out/t.jsonl" | tail -1)
check "the visit ends with the home screen loaded again" grep -q '"event":"loaded".*"name":"Home"' <<<"$last"
check "Play pressed once only" test "$(count PlayButtonMouseUp)" = 1
for stage in Paw Cutting Polish Painted Next Closed Powder FacePowderBrush Perfume Curtain Dressed End Rating; do
  check "a gallery picture of the spa's $stage stage" test -n "$(ls "$out/gallery" | grep "Velvetnook-$stage")"
done
first_error=$(grep -m1 '^\[error\]' "$out/err")
check "no error line on stderr (first: ${first_error:-none})" test -z "$first_error"
check "no parental gate with --parental-gate off" test "$(grep -c '"kind":"gate"' "$out/t.jsonl")" = 0

# The parental gate is on by default: the player reads its question (here in German, from the
# locale) and taps the digit before the share and the rate link; each goes out at the frame the
# gate lets it through, and the visit still ends at home.
LC_ALL= LC_MESSAGES= LANG=de_DE.UTF-8 "$bin" --headless --size 270x480 --autoplay --seed 5 --frames 5700 \
  --data-dir "$out/gated" --trace "$out/g.jsonl" >/dev/null 2>"$out/gerr"
rc=$?
check "gated: exits 0 (got $rc)" test "$rc" = 0
gates=$(grep '"kind":"gate"' "$out/g.jsonl" | grep -o '"event":"[a-z]*","frame":[0-9]*' | cut -d'"' -f4 | tr '\n' ' ')
check "gated: shown and passed for the share and the link (saw: $gates)" test "$gates" = "shown passed shown passed "
frame_of() { grep "$1" "$out/g.jsonl" | head -1 | grep -o '"frame":[0-9]*' | cut -d: -f2; }
passed=$(grep '"event":"passed"' "$out/g.jsonl" | grep -o '"frame":[0-9]*' | cut -d: -f2 | tr '\n' ' ')
check "gated: the share and the rate link go out as the gate passes (gate: $passed)" \
  test "$(frame_of '"kind":"share"') $(frame_of '"url":"market://details?id=') " = "$passed"
check "gated: the visit ends with the home screen loaded again" \
  grep -q '"event":"loaded".*"name":"Home"' <<<"$(grep '"kind":"scene"' "$out/g.jsonl" | tail -1)"
check "gated: the game speaks German from the locale" grep -q 'the game speaks Deutsch (de)' "$out/g.jsonl"
check "gated: the question asked in German" grep -q 'answer \\"Tippe auf die Zahl' "$out/g.jsonl"
check "gated: no error in the log" test "$(grep -c '"level":"error"' "$out/g.jsonl")" = 0
# A broken plan is one error line naming the file and the key, and exit code 2.
mkdir -p "$out/content/autoplay"
built=$(cd "$(dirname "$bin")/content" && pwd)
for f in "$built"/*; do [ "$(basename "$f")" = autoplay ] || ln -s "$f" "$out/content/"; done
printf '{ "scenes": { "Home": { "steps": { "TapPlay": { "Wait": "soon" } } } } }' >"$out/content/autoplay/plan.json"
"$bin" --headless --autoplay --frames 5 --content "$out/content" --data-dir "$out/broken" >/dev/null 2>"$out/berr"
rc=$?
check "a broken plan: exit 2 and one line (got $rc: $(cat "$out/berr"))" test "$rc $(wc -l <"$out/berr")" = "2 1"
check "a broken plan: the line names the file and the key" grep -q 'autoplay/plan.json: scenes.Home.steps.TapPlay.Wait' "$out/berr"
check_summary
