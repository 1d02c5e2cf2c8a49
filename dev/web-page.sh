#!/usr/bin/env bash
# Finishes the built page in SITE (dev/web.sh runs it last): the app's icons, drawn from the
# kitten of the home screen on the page's colour, and the offline copy's list of every file
# (dev/web-offline.mjs).
#
#   bash dev/web-page.sh build-web/site
set -euo pipefail
cd "$(dirname "$0")/.."
SITE=${1:?usage: dev/web-page.sh SITE}
ART=content/art/kitty_home.svg
command -v rsvg-convert >/dev/null || { echo "web-page: rsvg-convert not found (bash dev/deps.sh)" >&2; exit 1; }
ICON=$(mktemp --suffix=.svg)
trap 'rm -f "$ICON"' EXIT
{
  echo '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="512" height="512" viewBox="0 0 512 512">'
  echo '<rect width="512" height="512" fill="#8fd3f4"/>'
  # The kitten's head and shoulders, inside the middle 80% that a round or masked icon keeps.
  echo '<svg x="51" y="56" width="410" height="410" viewBox="80 20 540 540">'
  sed -e '1,/<svg[^>]*>/{/<svg[^>]*>/d}' -e 's#</svg>##' "$ART" | grep -v '^<?xml'
  echo '</svg></svg>'
} > "$ICON"
for size in 192 512; do
  rsvg-convert -w "$size" -h "$size" "$ICON" -o "$SITE/icon-$size.png"
done
node dev/web-offline.mjs "$SITE"
