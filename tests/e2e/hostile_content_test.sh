#!/usr/bin/env bash
# Content made to crash or flood the loader, and names that carry terminal controls: each start
# ends at once with one error line and exit code 2, the line shows the controls as escapes, and
# no raw escape byte or NUL reaches the terminal.
set -u
bin=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
. "$(dirname "$0")/check.sh"
deep() { python3 -c "import sys; n=int(sys.argv[1]); print('['*n + ']'*n, end='')" "$1"; }
# case: description | file replaced | its new text | text of the one error line
cases=(
  "a scene 100k deep|scenes/Home.json|{\"objects\": [{\"name\": \"A\", \"tag\": $(deep 100000), \"layer\": 1}]}|Home.json: nested deeper than 256 levels"
  "a prefab 100k deep|prefabs/HomeButton.json|{\"name\": \"B\", \"tag\": $(deep 100000), \"layer\": 1}|HomeButton.json: nested deeper than 256 levels"
  "a controller 100k deep|animators/TitleBob.json|{\"bools\": $(deep 100000), \"states\": []}|TitleBob.json: nested deeper than 256 levels"
  "a settings file as a scene|scenes/build.json|{\"scenes\": [\"../settings/links\"]}|\"../settings/links\" is not the name of a file in scenes/"
  "controls in a name|scenes/Home.json|{\"objects\": [{\"name\": \"A\\nB\\u001b[31mC\\u202eD\\u0000E\", \"colour\": 1}]}|A\\\\nB\\\\x1b\\[31mC\\\\u202eD\\\\x00E: unknown key"
)
for c in "${cases[@]}"; do
  IFS='|' read -r what file text says <<<"$c"
  content="$out/content"
  rm -rf "$content" && cp -r "$(dirname "$bin")/content" "$content"
  printf '%s' "$text" >"$content/$file"
  timeout 60 "$bin" --headless --size 108x192 --content "$content" --data-dir "$out/data" --frames 30 >/dev/null 2>"$out/stderr"
  rc=$?
  check "$what: exit code 2 (got $rc)" test "$rc" = 2
  check "$what: one line" test "$(grep -vc '^\[info\]' "$out/stderr")" = 1
  check "$what: it says $says" grep -q "$says" "$out/stderr"
  check "$what: no raw control byte" test "$(LC_ALL=C tr -d '\n' <"$out/stderr" | LC_ALL=C tr -d '[:print:]' | wc -c)" = 0
  if [ "$failures" != 0 ]; then head -c 600 "$out/stderr"; fi
done
check_summary
