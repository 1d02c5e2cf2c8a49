#!/usr/bin/env bash
# Builds the page (dev/web.sh) and measures its download on two throttled links in headless
# Chromium (bench/web/download.mjs): bytes and time to the first playable frame, and everything.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash dev/web.sh >/dev/null
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
node bench/web/download.mjs "${WEB_BUILD_DIR:-build-web}/site"
