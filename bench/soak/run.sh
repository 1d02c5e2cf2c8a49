#!/usr/bin/env bash
# The monkey soak: MINUTES (default 5) of game time of random taps, drags and holds through every
# scene of the build list, headless, with the executable of BUILD_DIR (default build-asan, the
# sanitizer build). Prints the monkey's report (a line a minute and one a scene, the memory at the
# start and the end) and a count of the warning and error lines; exit code 1 on an unexpected
# error line, a sanitizer report, or memory that grew by more than 2 MB after every scene's first
# visit (each scene's first visit in the monkey's turn lasts 20 s, so that even a short run
# judges it).
#   bash bench/soak/run.sh 30 build        # half an hour of game time on the release build
set -euo pipefail
cd "$(dirname "$0")/../.."
minutes=${1:-5}
build=${2:-build-asan}
seed=${SOAK_SEED:-1}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}  # Mesa's driver leaves allocations at exit (see .ci/run)
rc=0
"$build/sudsypaws" --headless --size 108x192 --fixed-dt 0.0166667 --frames $((minutes * 3600)) --seed "$seed" \
  --monkey "$seed" --no-open-links --data-dir "$data" >"$data/stdout" 2>"$data/stderr" || rc=$?
grep '^monkey:' "$data/stdout" || true
echo "lines on stderr, by count:"
sort "$data/stderr" | uniq -c | sort -rn | head -15
if [ "$rc" != 0 ]; then
  echo "soak: FAILED (exit code $rc: an unexpected error line, memory that grew, or a sanitizer report; see above)"
  exit 1
fi
echo "soak: $minutes minutes of game time, seed $seed, no unexpected error"
