# Sourced after scripts/serve-web.sh: serves the first-frame floor (build/web/floor, from
# bench/web/floor/build.sh) with a second quibrant-server on a free loopback port and sets $floor_url;
# both servers stop when the calling script exits.
floor_log=$(mktemp)
build/release/server/quibrant-server --host 127.0.0.1 --port 0 --root build/web/floor >"$floor_log" 2>/dev/null &
floor_server=$!
trap 'kill "$server" "$floor_server" 2>/dev/null; wait "$server" "$floor_server" 2>/dev/null; rm -f "$serve_log" "$floor_log"' EXIT
floor_url=""
for _ in $(seq 100); do
    floor_url=$(sed -n 's|^quibrant-server: serving .* at \(http://[^ ]*\)$|\1|p' "$floor_log")
    [ -n "$floor_url" ] && break
    kill -0 "$floor_server" 2>/dev/null || { echo "floor: quibrant-server did not start" >&2; exit 1; }
    sleep 0.1
done
[ -n "$floor_url" ] || { echo "floor: quibrant-server printed no address" >&2; exit 1; }
