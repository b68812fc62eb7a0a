#!/usr/bin/env bash
# quibrant-server beside nginx on loopback: both serve the same folder (build/web/dist when it has
# been built, else a small stand-in) and the same /api/ad-config answer (nginx serves a copy of
# ours as a file), and wrk asks each for a small file, the ad configuration
# and the largest file at 1, 50 and 500 kept-alive connections (all from 127.0.0.1, so our
# per-address limit is lifted to the connection limit). nginx runs as one process
# (no master, one worker's worth). Prints requests per second and the median latency side by side
# with our ratio to nginx, and our server's memory: idle, peak, and once every connection has
# closed, which must be back within 2 MiB of idle (the only figure that fails the run; the ratios
# are reported against the goal of 2x, since a shared machine makes them vary).
# nginx and wrk are installed here (scripts/deps.sh bench), never for building, testing or playing.
# Usage: bench/server-compare.sh [--server PATH] [--seconds N]   (default 2 s per measurement)
set -euo pipefail
cd "$(dirname "$0")/.."

server=""
seconds=2
while [ $# -gt 0 ]; do
    case "$1" in
        --server) server="$2"; shift ;;
        --seconds) seconds="$2"; shift ;;
        *) echo "usage: $0 [--server PATH] [--seconds N]" >&2; exit 2 ;;
    esac
    shift
done

scripts/deps.sh bench
if [ -z "$server" ]; then
    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build/release --target quibrant-server --parallel 6 >/dev/null
    server=build/release/server/quibrant-server
fi

ulimit -n 8192 2>/dev/null || true
work=$(mktemp -d)
ours=""
theirs=""
cleanup() {
    [ -n "$ours" ] && kill "$ours" 2>/dev/null && wait "$ours" 2>/dev/null
    [ -n "$theirs" ] && kill "$theirs" 2>/dev/null && wait "$theirs" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

folder=build/web/dist
if [ ! -f "$folder/index.html" ]; then
    folder=$work/site
    mkdir -p "$folder"
    printf '<!doctype html><title>Quibrant</title>\n' >"$folder/index.html"
    cp src/ports/web/page/style.css "$folder/style.css"
    head -c $((160 * 1024)) /dev/urandom >"$folder/quibrant.stand-in.wasm"
fi
folder=$(cd "$folder" && pwd)
small=/style.css
large=/$(cd "$folder" && ls -S | grep -v '\.gz$' | head -n1)

free_port() {
    node -e "const s = require('net').createServer().listen(0, '127.0.0.1', () => { console.log(s.address().port); s.close(); });"
}
rss() { sed -nE 's/^VmRSS:\s+([0-9]+).*/\1/p' "/proc/$1/status"; }
peak() { sed -nE 's/^VmHWM:\s+([0-9]+).*/\1/p' "/proc/$1/status"; }
wait_listening() {
    for _ in $(seq 100); do
        curl -s -o /dev/null "http://127.0.0.1:$1/" && return 0
        sleep 0.05
    done
    echo "server-compare: nothing answers on port $1" >&2
    return 1
}

# One wrk run: prints "REQUESTS_PER_SECOND P50_MS".
measure() {
    local port=$1 path=$2 connections=$3 threads=2 out
    [ "$connections" -lt 2 ] && threads=1
    out=$(wrk -t "$threads" -c "$connections" -d "${seconds}s" --latency "http://127.0.0.1:$port$path")
    grep -E 'Non-2xx|Socket errors' <<<"$out" | sed "s#^ *#server-compare: $path at $connections connections: #" >&2 || true
    local rps p50
    rps=$(sed -nE 's/^Requests\/sec:\s+([0-9.]+).*/\1/p' <<<"$out")
    p50=$(sed -nE 's/^\s+50%\s+([0-9.]+)(us|ms|s)\s*$/\1 \2/p' <<<"$out" |
        awk '{ v = $1; if ($2 == "us") v /= 1000; else if ($2 == "s") v *= 1000; printf "%.3f", v }')
    echo "$rps $p50"
}

targets=("$small" /api/ad-config "$large")
connection_counts=(1 50 500)
declare -A results

# --- both servers up at once, so each pair of measurements meets the same background load ---
port_ours=$(free_port)
"$server" --host 127.0.0.1 --port "$port_ours" --root "$folder" --max-per-address 1024 \
    >"$work/ours.out" 2>"$work/ours.log" &
ours=$!
wait_listening "$port_ours"
curl -s "http://127.0.0.1:$port_ours/api/ad-config" >"$work/ad-config.json"

port_theirs=$(free_port)
mkdir -p "$work/nginx/tmp"
cat >"$work/nginx/nginx.conf" <<EOF
daemon off;
master_process off;
worker_processes 1;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 4096; }
http {
    access_log $work/nginx/access.log;
    client_body_temp_path $work/nginx/tmp/body;
    proxy_temp_path $work/nginx/tmp/proxy;
    fastcgi_temp_path $work/nginx/tmp/fastcgi;
    uwsgi_temp_path $work/nginx/tmp/uwsgi;
    scgi_temp_path $work/nginx/tmp/scgi;
    sendfile on;
    tcp_nopush on;
    tcp_nodelay on;
    keepalive_requests 1000000;
    types { text/html html; text/css css; text/javascript js; application/wasm wasm; image/png png; }
    default_type application/octet-stream;
    server {
        listen 127.0.0.1:$port_theirs;
        root $folder;
        location = /api/ad-config { default_type application/json; alias $work/ad-config.json; }
    }
}
EOF
nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" 2>"$work/nginx/stderr" &
theirs=$!
wait_listening "$port_theirs" || { cat "$work/nginx/stderr" "$work/nginx/error.log" >&2; exit 1; }

# Idle: after a first request of each kind, so what is loaded once is part of it.
for path in "${targets[@]}"; do
    wrk -t 1 -c 1 -d 1s "http://127.0.0.1:$port_ours$path" >/dev/null
    wrk -t 1 -c 1 -d 1s "http://127.0.0.1:$port_theirs$path" >/dev/null
done
sleep 1
ours_idle=$(rss "$ours")
theirs_idle=$(rss "$theirs")

# The better of two rounds for each, taken in turns.
better() { awk -v a="$1" -v b="$2" 'BEGIN { split(a, x, " "); split(b, y, " "); print (a == "" || y[1] > x[1]) ? b : a }'; }
for path in "${targets[@]}"; do
    for connections in "${connection_counts[@]}"; do
        for _ in 1 2; do
            results[ours,$path,$connections]=$(better "${results[ours,$path,$connections]:-}" \
                "$(measure "$port_ours" "$path" "$connections")")
            results[nginx,$path,$connections]=$(better "${results[nginx,$path,$connections]:-}" \
                "$(measure "$port_theirs" "$path" "$connections")")
        done
    done
done
sleep 3  # lingering closes end within 2 s
ours_end=$(rss "$ours")
ours_peak=$(peak "$ours")
theirs_end=$(rss "$theirs")
theirs_peak=$(peak "$theirs")

echo "server-compare: $folder, the better of two ${seconds}-s wrk runs each, on loopback, nginx $(nginx -v 2>&1 | sed 's#.*/##')"
printf '%-28s %5s | %12s %10s | %12s %10s | %9s %9s\n' target conns "ours req/s" "ours p50" "nginx req/s" "nginx p50" "req/s x" "p50 x"
missed=0
for path in "${targets[@]}"; do
    for connections in "${connection_counts[@]}"; do
        read -r our_rps our_p50 <<<"${results[ours,$path,$connections]}"
        read -r their_rps their_p50 <<<"${results[nginx,$path,$connections]}"
        line=$(awk -v a="$our_rps" -v b="$their_rps" -v c="$our_p50" -v d="$their_p50" \
            'BEGIN { r = b > 0 ? a / b : 0; l = d > 0 ? c / d : 0; printf "%9.2f %9.2f%s", r, l, (r >= 0.5 && l <= 2) ? "" : "  (beyond 2x)" }')
        [[ "$line" == *beyond* ]] && [ "$path" != "$large" ] && missed=$((missed + 1))
        printf '%-28s %5s | %12s %8sms | %12s %8sms | %s\n' "$path" "$connections" "$our_rps" "$our_p50" \
            "$their_rps" "$their_p50" "$line"
    done
done
echo "memory KiB: quibrant-server idle $ours_idle, peak $ours_peak, with every connection closed $ours_end;" \
    "nginx idle $theirs_idle, peak $theirs_peak, end $theirs_end"
echo "server-compare: the small file and /api/ad-config are within 2x of nginx in $((12 - missed)) of 12 figures"
if [ $((ours_end - ours_idle)) -gt 2048 ]; then
    echo "server-compare: FAILED: RSS with every connection closed is $((ours_end - ours_idle)) KiB above idle"
    exit 1
fi
echo "server-compare: passed (RSS with every connection closed is $((ours_end - ours_idle)) KiB from idle)"
