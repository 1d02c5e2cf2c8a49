#!/usr/bin/env bash
# dev/check-includes.sh on the source tree (clean), and on a tiny tree of its own with one
# include of each kind it must refuse: each refused with its file and line, exit code 1.
set -u
repo=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
. "$(dirname "$0")/check.sh"

bash "$repo/dev/check-includes.sh" "$repo" >"$out/stdout" 2>&1
check "the source tree passes: $(tail -1 "$out/stdout")" test $? = 0

t="$out/tree"
mkdir -p "$t/platform/core" "$t/platform/render" "$t/platform/backend/gles" "$t/platform/audio" "$t/scripts/menu" "$t/app"
echo '#pragma once' >"$t/platform/core/Engine.h"
echo '#pragma once' >"$t/platform/backend/gles/GlesGraphics.h"
echo '#pragma once' >"$t/platform/audio/Mixer.h"
echo '#pragma once' >"$t/scripts/menu/Menu.h"
printf '#include "Engine.h"\n' >"$t/platform/core/Engine.cpp"
printf '#include "core/Engine.h"\n' >"$t/scripts/menu/Menu.cpp"
bash "$repo/dev/check-includes.sh" "$t" >"$out/stdout" 2>&1
check "a tree within the rules passes" test $? = 0

printf '#include "core/Engine.h"\n#include "backend/gles/GlesGraphics.h"\n' >"$t/scripts/menu/Private.cpp"
printf '#include "Mixer.h"\n' >"$t/app/SecondRoot.cpp"
printf '#include "audio/Mixer.h"\n' >"$t/platform/core/Upward.cpp"
printf '#include "menu/Menu.h"\n' >"$t/platform/render/Game.cpp"
bash "$repo/dev/check-includes.sh" "$t" >"$out/stdout" 2>&1
check "violations: exit code 1" test $? = 1
check "a backend's private header, with file and line" grep -q '^check-includes: scripts/menu/Private.cpp:2: includes "backend/gles/GlesGraphics.h"' "$out/stdout"
check "a header through a second root" grep -q 'app/SecondRoot.cpp:1: includes "Mixer.h": neither beside it' "$out/stdout"
check "core reaching another module" grep -q 'platform/core/Upward.cpp:1: .*platform/core includes only itself' "$out/stdout"
check "the engine including the game" grep -q 'platform/render/Game.cpp:1: .*never includes the game' "$out/stdout"
check "four refused, said once each" test "$(grep -c ': includes ' "$out/stdout")" = 4
check_summary
