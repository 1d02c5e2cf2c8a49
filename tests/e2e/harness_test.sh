#!/usr/bin/env bash
# End-to-end checks of the sudsypaws harness: a scripted drag seen in the trace, and bad input
# (scene, script line, option, a folder or a pipe for a file, a full disk) refused with one error
# line and exit code 2; files that cannot be written mid-run (screenshot, trace) and scripted
# touches on no object end the run with code 1; the built-in player ends the visit by itself.
set -u
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'umount "$out/small" 2>/dev/null; rm -rf "$out"' EXIT
# The test scenes, with the shaders and materials the build made.
content="$out/content"
mkdir -p "$content"
cp -r "$here/content/scenes" "$content/"
for d in shaders materials; do cp -r "$(dirname "$bin")/content/$d" "$content/" 2>/dev/null || true; done
mkdir -p "$content/settings"  # the raster threads' table (its absence is an error line)
cp "$(dirname "$bin")/content/settings/raster_threads.json" "$content/settings/"
. "$(dirname "$0")/check.sh"
expect_exit2() {  # description, then the arguments
  local what=$1; shift
  "$bin" --headless --data-dir "$out" "$@" >"$out/stdout" 2>"$out/stderr"
  local rc=$?
  check "$what: exit code 2 (got $rc)" test "$rc" = 2
  check "$what: one error line" test "$(wc -l <"$out/stderr")" = 1
}

"$bin" --headless --content "$content" --data-dir "$out" --input "$here/drag.txt" \
  --trace "$out/t.jsonl" --frames 300 2>"$out/run.err"
check "drag run exits 0" test $? = 0
for m in SoapMouseDown SoapMouseDrag SoapMouseUp SoapCollisionEnter; do
  check "trace has $m" grep -q "\"name\":\"$m\"" "$out/t.jsonl"
done
check "the soap followed the finger up the screen (dump at frame 41)" \
  grep -q '"frame":41,.*"localPosition":\[0\.[0-9]*,1\.[0-9]*' "$out/t.jsonl"
check "the soap glided home (dump at frame 120)" \
  grep -q '"frame":120,.*"localPosition":\[-0\.99[0-9]*,-2\.99[0-9]*' "$out/t.jsonl"

# Without the raster threads' table the game plays on the old rule, and one line names the file.
cp -r "$content" "$out/no-table" && rm "$out/no-table/settings/raster_threads.json"
"$bin" --headless --content "$out/no-table" --data-dir "$out" --frames 2 >/dev/null 2>"$out/stderr"
check "no raster-thread table: the run exits 0 (got $?)" test $? = 0
check "no raster-thread table: one error line naming the file" \
  test "$(grep -c 'no-table/settings/raster_threads.json: cannot read' "$out/stderr")" = 1

# A profiled run: one profile event a frame, eleven phase durations in microseconds each.
"$bin" --headless --content "$content" --data-dir "$out" --trace "$out/p.jsonl" --profile --frames 5 2>/dev/null
check "profiled run exits 0" test $? = 0
check "one profile event per frame" test "$(grep -c '"kind":"profile"' "$out/p.jsonl")" = 5
check "each profile lists eleven phases" \
  test "$(grep -cE '"kind":"profile",("shaded_px":[0-9]+,)?"t":[0-9.e-]+,"us":\[([0-9]+,){10}[0-9]+\]' "$out/p.jsonl")" = 5
check "each profile gives the wall time since the frame before (none before the first)" \
  test "$(grep '"kind":"profile"' "$out/p.jsonl" | grep -o '"wall_us":[0-9]*' | sed 's/.*://; s/^[1-9][0-9]*$/n/' | tr '\n' ' ')" = "0 n n n n "
check "profiles go in frame order" \
  test "$(grep '"kind":"profile"' "$out/p.jsonl" | grep -o '"frame":[0-9]*' | tr -d '"frame:' | tr '\n' ' ')" = "0 1 2 3 4 "
expect_exit2 "profile without a trace" --profile

expect_exit2 "broken scene" --content "$content" --scene Broken
check "broken scene error names file, object and field" grep -q 'Broken.json: Tool: ToolButton.Draggable' "$out/stderr"
printf '5 tap Soap\n7 wiggle\n' >"$out/bad.txt"
expect_exit2 "bad input line" --content "$content" --input "$out/bad.txt"
check "bad line error names file and line" grep -q 'bad.txt:2' "$out/stderr"
expect_exit2 "a trace on a full disk" --content "$content" --trace /dev/full --frames 5
check "full-disk trace error says why" grep -q 'trace file /dev/full: No space left on device' "$out/stderr"
expect_exit2 "a folder as the input script" --content "$content" --input "$out"
check "folder script error says it is a folder" grep -q 'is a folder, not a file' "$out/stderr"
# A pipe as the input script, or as the settings file, is refused at once instead of waited on.
mkfifo "$out/pipe.txt"
timeout 60 "$bin" --headless --content "$content" --data-dir "$out" --input "$out/pipe.txt" >"$out/stdout" 2>"$out/stderr"
rc=$?
check "a pipe as the input script: exit code 2 (got $rc)" test "$rc" = 2
check "a pipe as the input script: one error line saying so" \
  test "$(grep -c 'pipe.txt: is not a regular file' "$out/stderr")" = 1
mkdir -p "$out/piped-data" && mkfifo "$out/piped-data/prefs.json"
timeout 60 "$bin" --headless --content "$content" --data-dir "$out/piped-data" --frames 5 >/dev/null 2>"$out/stderr"
rc=$?
check "a pipe as the settings file: the game goes on (exit code $rc)" test "$rc" = 0
check "a pipe as the settings file: one error line saying so" \
  test "$(grep -c 'prefs.json: is not a regular file' "$out/stderr")" = 1
# A scripted touch (or dump) that names no object is an error, and the run's exit code says so.
printf '3 tap NoSuchObject\n4 dump NoSuchObject\n' >"$out/nothing.txt"
"$bin" --headless --content "$content" --data-dir "$out" --input "$out/nothing.txt" --frames 10 >/dev/null 2>"$out/stderr"
rc=$?
check "a touch on no object: exit code 1 (got $rc)" test "$rc" = 1
check "a touch on no object: its line named" grep -q "nothing.txt:1: no object named 'NoSuchObject'" "$out/stderr"
folder_content="$out/folder-content"
cp -r "$content" "$folder_content" && rm "$folder_content/scenes/Drag.json" && mkdir "$folder_content/scenes/Drag.json"
expect_exit2 "a folder as the scene file" --content "$folder_content"
check "folder scene error names the file" grep -q 'Drag.json: is a folder, not a file' "$out/stderr"
printf '0 drag Soap 10,10 1000000000\n' >"$out/long.txt"
"$bin" --headless --content "$content" --data-dir "$out" --input "$out/long.txt" --frames 30 >/dev/null 2>&1
check "a billion-frame drag in a 30-frame run exits 0" test $? = 0

# A picture that cannot be written: the run goes on, says why once, and exits 1.
"$bin" --headless --content "$content" --data-dir "$out" --frames 5 --screenshot 2:"$out/none/x.png" \
  --screenshot 3:"$out/y.png" >/dev/null 2>"$out/stderr"
rc=$?
check "unwritable screenshot: exit code 1 (got $rc)" test "$rc" = 1
check "unwritable screenshot: the reason, once" test "$(grep -c 'none/x.png' "$out/stderr")" = 1
check "unwritable screenshot: the run went on" test -s "$out/y.png"

# A trace that fills its disk mid-run (a 64 KB file system, where one can be mounted).
small="$out/small"
mkdir -p "$small"
if mount -t tmpfs -o size=64k tmpfs "$small" 2>/dev/null; then
  printf '1 dump *\n' >"$out/dumps.txt"
  for f in $(seq 2 400); do echo "$f dump *" >>"$out/dumps.txt"; done
  "$bin" --headless --content "$content" --data-dir "$out" --input "$out/dumps.txt" --trace "$small/t.jsonl" \
    --frames 400 >/dev/null 2>"$out/stderr"
  rc=$?
  umount "$small"
  check "trace full mid-run: exit code 1 (got $rc)" test "$rc" = 1
  check "trace full mid-run: one error line" test "$(grep -c 'No space left on device' "$out/stderr")" = 1
  # A trace on a disk that is full from the start: refused at start, and no empty file is left.
  mount -t tmpfs -o size=64k tmpfs "$small"
  head -c 65536 /dev/zero >"$small/filler" 2>/dev/null
  "$bin" --headless --content "$content" --data-dir "$out" --trace "$small/t.jsonl" --frames 5 >/dev/null 2>"$out/stderr"
  rc=$?
  left=$(ls "$small" | tr '\n' ' ')
  umount "$small"
  check "trace full at start: exit code 2 (got $rc)" test "$rc" = 2
  check "trace full at start: the reason" grep -q 't.jsonl: No space left on device' "$out/stderr"
  check "trace full at start: no empty trace file left (found: $left)" test "$left" = "filler "
else
  echo "skip trace full mid-run and at start (cannot mount a small file system here)"
fi

# With the address space limited (1 GB) a phone-sized surface still opens: the software
# renderer's threads are cut to what the limit holds, said once. (Not under AddressSanitizer,
# which needs the address space for itself.)
if ! ldd "$bin" 2>/dev/null | grep -q libasan; then
  (ulimit -v 1048576; env -u LP_NUM_THREADS "$bin" --headless --size 1080x1920 --content "$(dirname "$bin")/content" \
    --data-dir "$out" --frames 3 --screenshot 2:"$out/limited.png" >"$out/stdout" 2>"$out/stderr")
  rc=$?
  check "address space of 1 GB at 1080x1920: exit code 0 (got $rc)" test "$rc" = 0
  check "address space of 1 GB: the picture is saved" test -s "$out/limited.png"
  check "address space of 1 GB: the cut threads are said once" \
    test "$(cat "$out/stdout" "$out/stderr" | grep -c 'software raster threads (address space limited to 1024 MB)')" = 1
fi

# Headless, the built-in player without --frames plays the visit and ends once it is back home.
real_data="$out/visit"
timeout 300 "$bin" --headless --size 108x192 --content "$(dirname "$bin")/content" --data-dir "$real_data" --autoplay \
  >"$out/stdout" 2>"$out/stderr"
rc=$?
check "autoplay without --frames: ends with exit code 0 (got $rc)" test "$rc" = 0
check "autoplay without --frames: it ended back home" grep -q 'back to the home screen' "$out/stdout" "$out/stderr"

# The monkey soak visits every scene of the build list; the broken one's error is unexpected.
"$bin" --headless --content "$content" --data-dir "$out" --monkey 5 --frames 600 >"$out/stdout" 2>"$out/stderr"
rc=$?
check "monkey over a broken scene: exit code 1 (got $rc)" test "$rc" = 1
check "monkey visited the drag scene" grep -q '^monkey: Drag: [0-9]* frames, [0-9]* touches, no unexpected error' "$out/stdout"
check "monkey reports the broken scene's error" grep -q '^monkey: 1 minute of game time, 1 unexpected error lines' "$out/stdout"

# Started on a later scene, the first scene's sound manager comes along: a touch that plays a
# sound there logs no error and is heard.
real="$(dirname "$bin")/content"
printf '100 tap BathCleaningToolsParent/Soap\n' >"$out/scene1.txt"
printf '30 tap Paws/LeftLeg\n' >"$out/scene2.txt"
for scene in 1 2; do
  "$bin" --headless --size 108x192 --content "$real" --data-dir "$out" --scene $scene --input "$out/scene$scene.txt" \
    --trace "$out/s.jsonl" --frames 130 >/dev/null 2>"$out/stderr"
  check "started on scene $scene: no error line" test "$(grep -c '^\[error\]' "$out/stderr")" = 0
  check "started on scene $scene: its sounds play" grep -q '"kind":"sound"' "$out/s.jsonl"
done

expect_exit2 "unknown option" --wobble
expect_exit2 "malformed size" --size 10x
expect_exit2 "malformed frames" --frames -3
expect_exit2 "parental gate neither on nor off" --parental-gate maybe
expect_exit2 "battery saver neither on, off nor auto" --battery-saver sometimes
expect_exit2 "an option's value missing" --frames
check "a missing value says so" grep -q -- '--frames: expected a whole number >= 0, got nothing' "$out/stderr"

# --help lists the options from the parser's own table and exits 0.
"$bin" --help >"$out/help" 2>&1
check "--help exits 0" test $? = 0
for option in --headless --size --battery-saver --parental-gate --no-draw-caches --help; do
  check "--help lists $option" grep -qE -- "^  $option( [^ ]+)?( |$)" "$out/help"
done

check_summary
