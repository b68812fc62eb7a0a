# Sourced after scripts/serve-web.sh: serves the first-frame floor (build/web/floor, from
# bench/web/floor/build.sh) with a second quibrant-server on a free loopback port and sets $floor_url;
# both servers stop when the calling script exits.
serve_folder build/web/floor
floor_url=$served_url
