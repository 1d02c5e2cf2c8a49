#!/usr/bin/env bash
# Refuses an include that reaches past a module's edge, in the game's own code (platform/,
# scripts/, app/, tools/; the tests and benchmarks may look inside what they measure):
#
#   - every quoted include names a header beside the file or under an include root a module
#     exports: platform/ (each engine module as "core/Engine.h", "audio/Mixer.h", ...) or
#     scripts/ (the behaviours, "menu/CornerSettings.h"); no module exports a second root;
#   - the device backends are private to platform/backend: "backend/gles/...", "backend/sdl/..."
#     and "backend/sdlaudio/..." are included only there, "backend/web/..." also by the browser's
#     program (app/WebMain.cpp);
#   - layers point down: platform/core includes only itself, platform/ never includes the game
#     (scripts/, app/), and the behaviours never include the backends, the runtime glue or app/.
#
#   bash dev/check-includes.sh [ROOT]   # ROOT: the source tree (default: this one)
#
# Prints one line per include refused (file:line, the include, why) and exits 1, or exits 0.
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2
folders=()
for d in platform scripts app tools; do [ -d "$d" ] && folders+=("$d"); done
refused=0 checked=0
refuse() {  # file, line, header, why
  echo "check-includes: $1:$2: includes \"$3\": $4"
  refused=$((refused + 1))
}
while IFS=: read -r file line text; do
  header=${text#*\"}
  header=${header%%\"*}
  checked=$((checked + 1))
  here=$(dirname "$file")
  if [ -f "$here/$header" ]; then
    target="$here/$header"
  elif [ -f "platform/$header" ]; then
    target="platform/$header"
  elif [ -f "scripts/$header" ]; then
    target="scripts/$header"
  else
    refuse "$file" "$line" "$header" "neither beside it nor under platform/ or scripts/"
    continue
  fi
  case "$target" in *..*) target=$(realpath -m --relative-to=. "$target") ;; esac
  why=""
  case "$target" in
    platform/backend/web/*)
      case "$file" in platform/backend/* | app/WebMain.cpp) ;; *) why="the browser backend is private to platform/backend and app/WebMain.cpp" ;; esac ;;
    platform/backend/*)
      case "$file" in platform/backend/*) ;; *) why="a device backend is private to platform/backend" ;; esac ;;
  esac
  case "$file" in
    platform/core/*)
      case "$target" in platform/core/*) ;; *) why="platform/core includes only itself" ;; esac ;;
    platform/*)
      case "$target" in scripts/* | app/*) why="the engine layer never includes the game" ;; esac ;;
    scripts/*)
      case "$target" in platform/backend/* | platform/runtime/* | app/*) why=${why:-"behaviours reach the devices only through the engine's interfaces"} ;; esac ;;
  esac
  if [ -n "$why" ]; then refuse "$file" "$line" "$header" "$why"; fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' --include='*.h' --include='*.cpp' "${folders[@]}" | sed -E 's/^([^:]*):([0-9]*):/\1:\2:/')
if [ "$refused" -gt 0 ]; then
  echo "check-includes: $refused of $checked includes refused"
  exit 1
fi
echo "check-includes: $checked includes, each within its module's edge"
