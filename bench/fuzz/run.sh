#!/usr/bin/env bash
# Builds the fuzz targets with clang 14 and libFuzzer (AddressSanitizer and UndefinedBehaviorSanitizer
# on) into build-fuzz/, then runs each for SECONDS (default 30) from its seed corpus and crash
# reproducers (tests/fuzz/seeds, tests/fuzz/crashes; the scene, prefab and controller readers
# also from content/scenes, content/prefabs and content/animators). Inputs longer than -max_len
# are read cut: the deep reproducers (200 KB) run whole in the replay tests (tests/fuzz).
# Prints the executions per target; stops with exit code 1 at the first crash, leaving the input
# that caused it in build-fuzz/artifacts/ (add it to tests/fuzz/crashes/TARGET once it is mended).
#   bash bench/fuzz/run.sh 600              # ten minutes each
#   TARGETS="png wav" bash bench/fuzz/run.sh 60
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-30}
targets=${TARGETS:-"scene_file prefab controller input_script settings png webp wav vorbis"}
build=${FUZZ_BUILD_DIR:-build-fuzz}
if [ "$(id -u)" = 0 ]; then bash dev/deps.sh; fi
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DSP_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$build" -j"${JOBS:-$(nproc)}" $(for t in $targets; do echo "fuzz_$t"; done) >/dev/null
mkdir -p "$build/artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for t in $targets; do
  inputs=()
  for d in "tests/fuzz/seeds/$t" "tests/fuzz/crashes/$t"; do [ -d "$d" ] && inputs+=("$d"); done
  case $t in
    scene_file) inputs+=(content/scenes tests/e2e/content/scenes) ;;
    prefab) inputs+=(content/prefabs) ;;
    controller) inputs+=(content/animators) ;;
  esac
  mkdir -p "$work/$t"
  if ! "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=3072 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$t-" "$work/$t" "${inputs[@]}" >"$work/$t.log" 2>&1; then
    tail -40 "$work/$t.log"
    echo "fuzz $t: CRASH (input kept in $build/artifacts/)"
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t.log")
  echo "fuzz $t: $runs executions in $seconds s, no crash"
done
