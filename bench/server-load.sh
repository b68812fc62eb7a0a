#!/usr/bin/env bash
# Load test of quibrant-server on loopback: builds it (Release, build/release), serves a small
# folder on 127.0.0.1 at a free port, runs bench/server-load.mjs against it and stops it.
# Then, as its own part, bench/server-compare.sh sets it beside nginx (request rates, latency and
# memory; nginx and wrk are installed for it), and bench/server-instances.sh sets one server on SQLite
# beside two on one throw-away PostgreSQL (writes spread over them, the leader board read from each).
# Usage: bench/server-load.sh [--long] [--server PATH] [--no-compare | --compare-only] [--no-instances].
# The short run takes under a minute, the long one about two, the comparison about one more, the
# instances about half a minute.
set -euo pipefail
cd "$(dirname "$0")/.."

long=""
server=""
compare=yes
instances=yes
load=yes
while [ $# -gt 0 ]; do
    case "$1" in
        --long) long="--long" ;;
        --server) server="$2"; shift ;;
        --no-compare) compare="" ;;
        --compare-only) load="" ;;
        --no-instances) instances="" ;;
        *) echo "usage: $0 [--long] [--server PATH] [--no-compare | --compare-only] [--no-instances]" >&2; exit 2 ;;
    esac
    shift
done

if [ -z "$server" ]; then
    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build/release --target quibrant-server --parallel 6 >/dev/null
    server=build/release/server/quibrant-server
fi

# --- quibrant-server beside nginx: its own servers, after the load test's is gone ---
compare_with_nginx() {
    [ -n "$compare" ] || return 0
    bench/server-compare.sh --server "$server"
}
several_instances() {
    [ -n "$instances" ] || return 0
    bench/server-instances.sh --server "$server"
}
if [ -z "$load" ]; then
    compare_with_nginx
    several_instances
    exit
fi

ulimit -n 8192 2>/dev/null || true
root=$(mktemp -d)
out=$(mktemp)
err=$(mktemp)
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$root" "$out" "$err"
}
trap cleanup EXIT
printf '<!doctype html><title>Quibrant</title>\n' > "$root/index.html"
head -c $((256 * 1024)) /dev/zero > "$root/big.bin"

"$server" --host 127.0.0.1 --port 0 --root "$root" > "$out" 2> "$err" &
pid=$!
port=""
for _ in $(seq 50); do
    port=$(sed -nE 's#.*http://127\.0\.0\.1:([0-9]+)/$#\1#p' "$out")
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || { echo "server-load: quibrant-server did not start" >&2; exit 1; }

status=0
node bench/server-load.mjs --port="$port" --pid="$pid" $long || status=$?
# The request log is long; a crash or a sanitizer report ends it.
if ! kill -0 "$pid" 2>/dev/null; then
    echo "server-load: FAILED: quibrant-server died during the run; the end of its log:" >&2
    grep -v -E '^quibrant-server: [A-Z]+ |^quibrant-server: \(' "$err" | tail -40 >&2
    pid=""
    exit 1
fi
echo "server-load: $(grep -c -E '^quibrant-server: [A-Z]+ ' "$err") requests logged, $(grep -c -v -E '^quibrant-server: [A-Z]+ |^quibrant-server: \(' "$err") other log lines"
kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
pid=""
compare_with_nginx || status=1
several_instances || status=1
exit "$status"
