#!/usr/bin/env bash
# Content with a part missing: a picture, a sound, a shader, a scene. Each gives one clear error
# line naming the file, the game goes on (a placeholder picture, silence, a plain material), and
# a missing scene refuses its load while the scene on screen stays.
set -u
bin=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
. "$(dirname "$0")/check.sh"
# case: description | file removed from the content | first scene | input script | text of the one error line
cases=(
  "missing picture|textures/play_button.webp|Home||play_button.webp"
  "missing sound|sounds/button.ogg|Home||button.ogg"
  "missing shader|shaders/masked.frag|Playground||masked.frag"
  "missing scene|scenes/Sudhollow.json|Home|30 tap PlayButton|Sudhollow.json"
)
for c in "${cases[@]}"; do
  IFS='|' read -r what file scene script says <<<"$c"
  content="$out/content"
  rm -rf "$content" && cp -r "$(dirname "$bin")/content" "$content" && rm "$content/$file"
  printf '%s\n' "$script" >"$out/script.txt"
  "$bin" --headless --size 108x192 --content "$content" --data-dir "$out/data" --scene "$scene" \
    --input "$out/script.txt" --trace "$out/t.jsonl" --frames 120 >/dev/null 2>"$out/stderr"
  rc=$?
  check "$what: the game goes on (exit code $rc)" test "$rc" = 0
  check "$what: one error line" test "$(grep -c '^\[error\]' "$out/stderr")" = 1
  check "$what: it names $says" grep -q "^\[error\].*$says" "$out/stderr"
  if [ "$what" = "missing scene" ]; then
    check "$what: the load was asked for" grep -q '"event":"request".*"name":"Sudhollow"' "$out/t.jsonl"
    check "$what: the home screen stays" test "$(grep -c '"event":"loaded".*"kind":"scene"' "$out/t.jsonl")" = 1
  fi
  if [ "$failures" != 0 ]; then cat "$out/stderr" | head -5; fi
done
# The kitten's voice files are made only where espeak-ng is installed: without them the spa's
# talk bubbles stay silent with one info line and no error.
content="$out/content"
rm -rf "$content" && cp -r "$(dirname "$bin")/content" "$content" && rm -f "$content"/sounds/voice_*.ogg
"$bin" --headless --size 108x192 --content "$content" --data-dir "$out/data" --scene Velvetnook --frames 420 \
  >"$out/stdout" 2>"$out/stderr"
rc=$?
check "no voice files: the game goes on (exit code $rc)" test "$rc" = 0
check "no voice files: no error line" test "$(cat "$out/stdout" "$out/stderr" | grep -c '^\[error\]')" = 0
check "no voice files: one info line says so" test "$(cat "$out/stdout" "$out/stderr" | grep -c "voice was not built")" = 1
check_summary
