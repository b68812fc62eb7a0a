#!/usr/bin/env bash
# The first-frame benchmark on its own: builds the web app, the floor page and the server, serves
# both and runs bench/web/first-frame.mjs (bench/web/run.sh runs it among the others).
# Usage: bench/web/first-frame.sh   (QB_BENCH_LOADS: loads of each page at each speed)
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/deps.sh web
scripts/build-web.sh
bench/web/floor/build.sh
# shellcheck source=scripts/serve-web.sh
source scripts/serve-web.sh
# shellcheck source=bench/web/floor/serve.sh
source bench/web/floor/serve.sh
QB_WEB_URL=$url QB_FLOOR_URL=$floor_url node bench/web/first-frame.mjs
