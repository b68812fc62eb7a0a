# Sourced by scripts that need the web build served: builds quibrant-server (build/release), starts it
# on a free loopback port, and sets $url and $server; the server stops when the calling script exits.
# Usage: source scripts/serve-web.sh   (from the repository root, after scripts/build-web.sh)

if [ ! -f build/release/CMakeCache.txt ]; then
    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null || { echo "serve-web: configure failed" >&2; exit 1; }
fi
cmake --build build/release --target quibrant-server --parallel "$(nproc)" >/dev/null ||
    { echo "serve-web: building quibrant-server failed" >&2; exit 1; }

serve_log=$(mktemp)
# The browser tests are many players at one address: the write limits are raised to let them all in.
build/release/server/quibrant-server --host 127.0.0.1 --port 0 --root build/web/dist \
    --write-burst 65535 --reviews-per-day 65535 --push-per-day 65535 >"$serve_log" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$serve_log"' EXIT
url=""
for _ in $(seq 100); do
    url=$(sed -n 's|^quibrant-server: serving .* at \(http://[^ ]*\)$|\1|p' "$serve_log")
    [ -n "$url" ] && break
    kill -0 "$server" 2>/dev/null || { echo "serve-web: quibrant-server did not start" >&2; exit 1; }
    sleep 0.1
done
[ -n "$url" ] || { echo "serve-web: quibrant-server printed no address" >&2; exit 1; }
