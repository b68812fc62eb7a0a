#!/usr/bin/env bash
# A throw-away PostgreSQL for the tests and the load benchmark: a cluster made with initdb in a fresh
# folder under /tmp, listening only on a Unix socket in that folder (no TCP port, so several runs never
# meet), with trust for the local user "postgres". PostgreSQL refuses to run as root, so as root the
# cluster belongs to "nobody" and its commands run through setpriv.
#
#   scripts/with-postgres.sh start STATE   starts one; STATE (a file) receives the socket folder
#   scripts/with-postgres.sh stop STATE    stops it and removes its folder
#   scripts/with-postgres.sh halt STATE    stops its server, keeping the data (a database gone away)
#   scripts/with-postgres.sh resume STATE  starts that server again
#   scripts/with-postgres.sh run -- CMD..  starts one, runs CMD with QB_TEST_POSTGRES_SOCKET set, stops it
#
# A client reaches it at postgresql:///postgres?host=<socket folder>&user=postgres.
set -euo pipefail

bindir=$(pg_config --bindir 2>/dev/null || true)
[ -x "$bindir/initdb" ] || bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ ! -x "$bindir/initdb" ] || [ ! -x "$bindir/pg_ctl" ]; then
  echo "with-postgres: no initdb/pg_ctl found (scripts/deps.sh installs the postgresql package)" >&2
  exit 1
fi

# From /tmp: the caller's folder (a clone under /root) may be closed to nobody.
as_owner() (
  cd /tmp
  if [ "$(id -u)" -eq 0 ]; then setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"; else "$@"; fi
)

server_options() { echo "-c listen_addresses='' -c unix_socket_directories='$1' -c fsync=off -c max_connections=60"; }

start() {
  local state=$1 dir
  dir=$(mktemp -d /tmp/qb-postgres.XXXXXX)
  chmod 755 "$dir"
  [ "$(id -u)" -eq 0 ] && chown nobody:nogroup "$dir"
  # fsync off: the cluster lives for one run; a server killed with -9 loses nothing either way, since a
  # commit reaches PostgreSQL's own memory before the server acknowledges it.
  if ! as_owner "$bindir/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C --no-sync \
      >"$dir/initdb.log" 2>&1; then
    echo "with-postgres: initdb failed:" >&2; cat "$dir/initdb.log" >&2; rm -rf "$dir"; exit 1
  fi
  if ! as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
      -o "$(server_options "$dir")" start >/dev/null; then
    echo "with-postgres: PostgreSQL did not start:" >&2; cat "$dir/server.log" >&2; rm -rf "$dir"; exit 1
  fi
  printf '%s\n' "$dir" >"$state"
  echo "with-postgres: PostgreSQL running, socket in $dir"
}

stop() {
  local state=$1 dir
  [ -f "$state" ] || return 0
  dir=$(cat "$state")
  rm -f "$state"
  case "$dir" in /tmp/qb-postgres.*) ;; *) echo "with-postgres: not a cluster of ours: $dir" >&2; exit 1 ;; esac
  as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}

ours() {
  local dir
  dir=$(cat "$1")
  case "$dir" in /tmp/qb-postgres.*) echo "$dir" ;; *) echo "with-postgres: not a cluster of ours: $dir" >&2; exit 1 ;; esac
}

case "${1:-}" in
  start) start "$(realpath -m "$2")" ;;
  halt) dir=$(ours "$2"); as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null ;;
  resume) dir=$(ours "$2"); as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 -o "$(server_options "$dir")" start >/dev/null ;;
  stop) stop "$(realpath -m "$2")" ;;
  run)
    shift; [ "${1:-}" = "--" ] && shift
    state=$(mktemp /tmp/qb-postgres-state.XXXXXX)
    trap 'stop "$state"' EXIT
    start "$state"
    QB_TEST_POSTGRES_SOCKET=$(cat "$state") "$@"
    ;;
  *) echo "usage: $0 start STATE | stop STATE | halt STATE | resume STATE | run -- CMD..." >&2; exit 2 ;;
esac
