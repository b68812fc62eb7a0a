#!/usr/bin/env bash
# Load test of quibrant-server on loopback: builds it (Release, build/release), serves a small
# folder on 127.0.0.1 at a free port, runs bench/server-load.mjs against it and stops it.
# Usage: bench/server-load.sh [--long] [--server PATH]. The short run takes about a minute.
set -euo pipefail
cd "$(dirname "$0")/.."

long=""
server=""
while [ $# -gt 0 ]; do
    case "$1" in
        --long) long="--long" ;;
        --server) server="$2"; shift ;;
        *) echo "usage: $0 [--long] [--server PATH]" >&2; exit 2 ;;
    esac
    shift
done

if [ -z "$server" ]; then
    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build/release --target quibrant-server --parallel 6 >/dev/null
    server=build/release/server/quibrant-server
fi

ulimit -n 8192 2>/dev/null || true
root=$(mktemp -d)
out=$(mktemp)
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$root" "$out"
}
trap cleanup EXIT
printf '<!doctype html><title>Quibrant</title>\n' > "$root/index.html"
head -c $((256 * 1024)) /dev/zero > "$root/big.bin"

"$server" --host 127.0.0.1 --port 0 --root "$root" > "$out" 2>/dev/null &
pid=$!
port=""
for _ in $(seq 50); do
    port=$(sed -nE 's#.*http://127\.0\.0\.1:([0-9]+)/$#\1#p' "$out")
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || { echo "server-load: quibrant-server did not start" >&2; exit 1; }

node bench/server-load.mjs --port="$port" --pid="$pid" $long
