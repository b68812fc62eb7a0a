#!/usr/bin/env bash
# Builds the web app and the server, serves the build on a free port and runs bench/web/web-bench.mjs
# against it. Usage: bench/web/run.sh   (QB_BENCH_LOADS, QB_BENCH_MERGES: how many loads and merges)
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/deps.sh web
scripts/build-web.sh
if [ ! -f build/release/CMakeCache.txt ]; then
    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build build/release --target quibrant-server --parallel "$(nproc)" >/dev/null

log=$(mktemp)
build/release/server/quibrant-server --port 0 --root build/web/dist >"$log" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$log"' EXIT
url=""
for _ in $(seq 100); do
    url=$(sed -n 's|^quibrant-server: serving .* at \(http://[^ ]*\)$|\1|p' "$log")
    [ -n "$url" ] && break
    sleep 0.1
done
[ -n "$url" ] || { echo "bench: quibrant-server did not start" >&2; exit 1; }
echo "bench: $(ls build/web/dist/*.wasm | xargs -n1 basename) at $url"
QB_WEB_URL=$url node bench/web/web-bench.mjs
