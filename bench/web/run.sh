#!/usr/bin/env bash
# Builds the web app and the server, serves the build on a free port and runs bench/web/web-bench.mjs
# against it. Usage: bench/web/run.sh   (QB_BENCH_LOADS, QB_BENCH_MERGES: how many loads and merges)
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/deps.sh web
scripts/build-web.sh
# The first-frame benchmark's floor page (build/web/floor), served beside the game.
bench/web/floor/build.sh
# shellcheck source=scripts/serve-web.sh
source scripts/serve-web.sh
# shellcheck source=bench/web/floor/serve.sh
source bench/web/floor/serve.sh
echo "bench: $(ls build/web/dist/*.wasm | xargs -n1 basename) at $url"
QB_WEB_URL=$url node bench/web/web-bench.mjs
# Where the first frame's time goes (fetch, compile, runtime start, first draw), plain and at 4x, and
# its ratio to the floor's.
QB_WEB_URL=$url QB_FLOOR_URL=$floor_url node bench/web/first-frame.mjs
# The screens that wait for the player (start screen, settings pop-up, tutorial, idle board), plain and
# at 4x CPU throttle.
QB_WEB_URL=$url node bench/web/idle-screens.mjs
QB_WEB_URL=$url QB_BENCH_THROTTLE=4 node bench/web/idle-screens.mjs
