#!/usr/bin/env bash
# Write flood of quibrant-server on loopback: builds it (Release, build/release), starts it with a
# fresh data folder at a free port, runs bench/write-flood.mjs (10,000 posts per phase) and prints
# how much the database grew. Usage: bench/write-flood.sh [--server PATH]
set -euo pipefail
cd "$(dirname "$0")/.."

server=""
if [ "${1:-}" = "--server" ]; then server="$2"; fi
if [ -z "$server" ]; then
    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build/release --target quibrant-server --parallel 6 >/dev/null
    server=build/release/server/quibrant-server
fi

root=$(mktemp -d)
out=$(mktemp)
err=$(mktemp)
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$root" "$out" "$err"
}
trap cleanup EXIT
mkdir -p "$root/www" "$root/data"
printf '<!doctype html><title>Quibrant</title>\n' > "$root/www/index.html"

"$server" --host 127.0.0.1 --port 0 --root "$root/www" --data "$root/data" > "$out" 2> "$err" &
pid=$!
port=""
for _ in $(seq 50); do
    port=$(sed -nE 's#.*http://127\.0\.0\.1:([0-9]+)/$#\1#p' "$out")
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || { echo "write-flood: quibrant-server did not start" >&2; exit 1; }
node bench/write-flood.mjs --port="$port" --data="$root/data"
kill -0 "$pid" 2>/dev/null || { echo "write-flood: FAILED: quibrant-server died" >&2; pid=""; exit 1; }
# Stopping closes the database, which moves the WAL into it: what is left is what was kept.
kill "$pid"
wait "$pid" || true
pid=""
echo "write-flood: after the server stopped: quibrant.sqlite $(stat -c %s "$root/data/quibrant.sqlite") bytes," \
    "WAL $(stat -c %s "$root/data/quibrant.sqlite-wal" 2>/dev/null || echo 0) bytes (32,768 bytes in a fresh database)"
