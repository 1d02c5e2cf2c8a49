#!/usr/bin/env bash
# Builds the page (dev/web.sh) and runs its end-to-end tests in headless Chromium with phone
# emulation: the game played by touch (web_test.mjs) and the page as a web app (page_test.mjs).
# Figures go to build-web/web-figures.json.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash dev/web.sh
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
export SP_WEB_FIGURES=${SP_WEB_FIGURES:-$PWD/${WEB_BUILD_DIR:-build-web}/web-figures.json}
export SP_WEB_SITE=${SP_WEB_SITE:-$PWD/${WEB_BUILD_DIR:-build-web}/site}
node --test --test-concurrency=1 tests/web/web_test.mjs tests/web/page_test.mjs
