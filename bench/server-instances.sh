#!/usr/bin/env bash
# One quibrant-server on SQLite against two on one PostgreSQL (a throw-away cluster from
# scripts/with-postgres.sh): writes spread over the servers, the leader board (1,000 devices) read
# from each. Builds the server (Release, build/release) unless --server is given. Takes about 30 s.
# Usage: bench/server-instances.sh [--server PATH] [--seconds N]
set -euo pipefail
cd "$(dirname "$0")/.."
server=""
seconds=10
while [ $# -gt 0 ]; do
    case "$1" in
        --server) server="$2"; shift ;;
        --seconds) seconds="$2"; shift ;;
        *) echo "usage: $0 [--server PATH] [--seconds N]" >&2; exit 2 ;;
    esac
    shift
done
if [ -z "$server" ]; then
    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build/release --target quibrant-server --parallel 6 >/dev/null
    server=build/release/server/quibrant-server
fi

work=$(mktemp -d)
state="$work/postgres.state"
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null; done
    scripts/with-postgres.sh stop "$state"
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/root" "$work/config"
printf '<!doctype html><title>Quibrant</title>\n' > "$work/root/index.html"
printf '{"consentRequired": false}\n' > "$work/config/settings.json"
printf '{"creatives": [{"id": "c", "title": "Badges", "cta": "Play", "url": "/"}],\n "units": [{"id": "house-banner-1", "format": "banner", "creatives": ["c"]}]}\n' \
    > "$work/config/ads.json"

# Starts one server on database $1; its port goes into port, its pid into pids.
start() {
    local log="$work/server${#pids[@]}.log"
    port=""
    "$server" --port 0 --root "$work/root" --config "$work/config" --database "$1" --trusted-proxy 127.0.0.1 --write-burst 65535 \
        > "$log.out" 2> "$log" &
    pids+=($!)
    for _ in $(seq 50); do
        port=$(sed -nE 's#.*http://127\.0\.0\.1:([0-9]+)/$#\1#p' "$log.out")
        [ -n "$port" ] && break
        sleep 0.1
    done
    [ -n "$port" ] || { echo "server-instances: quibrant-server did not start" >&2; cat "$log" >&2; exit 1; }
}

# 1,000 devices' scores, written the way the server keeps them, so the board has rows to rank.
scores_sql="INSERT INTO scores(board, seed, device, day, score, best, moves, received, events)"
scores_sql+=" SELECT 'classic', g, 'bench-device-' || g, '2026-12-24', g * 7 % 5000, 2048, 100, g, '' FROM generate_series(1, 1000) AS g;"

echo "== one server on SQLite"
start "$work/sqlite"
sqlite_port=$port
# The scores file is made when the board is first asked for.
curl -s -o /dev/null "http://127.0.0.1:$port/api/leaderboard?board=classic&period=all"
python3 - "$work/sqlite/scores.sqlite" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.executemany("INSERT INTO scores(board, seed, device, day, score, best, moves, received, events)"
               " VALUES ('classic', ?, ?, '2026-12-24', ?, 2048, 100, ?, '')",
               [(g, f"bench-device-{g}", g * 7 % 5000, g) for g in range(1, 1001)])
db.commit()
PY
node bench/server-instances.mjs --ports="$sqlite_port" --pids="${pids[0]}" --seconds="$seconds"
kill "${pids[0]}"; wait "${pids[0]}" 2>/dev/null || true; pids=()

echo "== two servers on one PostgreSQL"
scripts/with-postgres.sh start "$state" >/dev/null
address="postgresql:///postgres?host=$(cat "$state")&user=postgres"
start "$address"; a=$port
start "$address"; b=$port
psql -q "$address" -c "$scores_sql"
node bench/server-instances.mjs --ports="$a,$b" --pids="${pids[0]},${pids[1]}" --seconds="$seconds"
