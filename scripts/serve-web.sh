# Sourced by scripts that need the web build served: builds quibrant-server (build/release), starts it
# on a free loopback port, and sets $url and $server; the server stops when the calling script exits.
# serve_folder starts another one the same way (the benchmark's floor page).
# Usage: source scripts/serve-web.sh   (from the repository root, after scripts/build-web.sh)

if [ ! -f build/release/CMakeCache.txt ]; then
    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null || { echo "serve-web: configure failed" >&2; exit 1; }
fi
cmake --build build/release --target quibrant-server --parallel "$(nproc)" >/dev/null ||
    { echo "serve-web: building quibrant-server failed" >&2; exit 1; }

served_pids=()
trap 'kill "${served_pids[@]}" 2>/dev/null; wait "${served_pids[@]}" 2>/dev/null' EXIT

# serve_folder ROOT [server options...]: serves ROOT and sets $served_url and $served_pid.
serve_folder() {
    local root=$1 log
    shift
    log=$(mktemp)
    build/release/server/quibrant-server --host 127.0.0.1 --port 0 --root "$root" "$@" >"$log" 2>/dev/null &
    served_pid=$!
    served_pids+=("$served_pid")
    served_url=""
    for _ in $(seq 100); do
        served_url=$(sed -n 's|^quibrant-server: serving .* at \(http://[^ ]*\)$|\1|p' "$log")
        [ -n "$served_url" ] && break
        kill -0 "$served_pid" 2>/dev/null || break
        sleep 0.1
    done
    rm -f "$log"
    [ -n "$served_url" ] || { echo "serve-web: quibrant-server did not start on $root" >&2; exit 1; }
}

# The browser tests are many players at one address: the write limits are raised to let them all in.
serve_folder build/web/dist --write-burst 65535 --reviews-per-day 65535 --push-per-day 65535
url=$served_url
server=$served_pid
