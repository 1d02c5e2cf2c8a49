#!/usr/bin/env bash
# Builds the game for the browser into build-web/site/ and, with "serve", serves that page on
# 127.0.0.1 to play it in a browser (a phone's, through the browser's device emulation).
#
#   bash dev/web.sh                # build the page
#   bash dev/web.sh serve [PORT]   # build it, then serve it on http://127.0.0.1:PORT/ (default 8080)
#
# The content (pictures, sounds, scenes) comes from the desktop build in $BUILD_DIR (build/),
# split by scene (dev/web-pack.mjs): the first scene's files go into sudsypaws.data, each later
# scene's into site/packages/NAME-HASH.pack, fetched while the game plays. The libraries come
# from dev/web-deps.sh, the compiler from Debian's emscripten package.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" = 0 ]; then bash dev/deps.sh web; fi
NATIVE=${BUILD_DIR:-build}
WEB=${WEB_BUILD_DIR:-build-web}
JOBS=${SP_JOBS:-$(nproc)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

box2d=$(bash dev/box2d.sh --cmake-arg)
cmake -S . -B "$NATIVE" -G Ninja "$box2d" >/dev/null
ninja -C "$NATIVE" -j"$JOBS" sp_content sp_render_content sp_scene_assets >/dev/null
mkdir -p "$WEB"
"$NATIVE"/tools/sp_scene_assets "$NATIVE/content" > "$WEB/scene-assets.json"
node dev/web-pack.mjs "$NATIVE/content" "$WEB/scene-assets.json" "$WEB/packed"
PREFIX=$(bash dev/web-deps.sh)
# Libraries found in another prefix stay in CMake's cache: start the cache afresh when it moved.
if [ "$(cat "$WEB/.web-prefix" 2>/dev/null)" != "$PREFIX" ]; then rm -f "$WEB/CMakeCache.txt"; fi
mkdir -p "$WEB" && echo "$PREFIX" > "$WEB/.web-prefix"
emcmake cmake -S . -B "$WEB" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
  -DSP_CONTENT_DIR="$(cd "$WEB" && pwd)/packed/first" >/dev/null
ninja -C "$WEB" -j"$JOBS" sudsypaws

SITE=$WEB/site
mkdir -p "$SITE"
cp platform/backend/web/page/* "$SITE/"
cp "$WEB"/sudsypaws.js "$WEB"/sudsypaws.wasm "$WEB"/sudsypaws.data "$SITE/"
rm -rf "$SITE/packages" && cp -r "$WEB/packed/packages" "$SITE/"
bash dev/web-page.sh "$SITE"   # icons and the offline list: after every file is in the folder
echo "web: the page is in $SITE ($(du -sh "$SITE" | cut -f1))"

if [ "${1:-}" = serve ]; then
  exec node dev/web-serve.mjs "$SITE" "${2:-8080}"
fi
