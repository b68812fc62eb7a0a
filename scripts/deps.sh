#!/usr/bin/env bash
# Installs what the build, the tests and the web app need, and nothing that is already there.
# Usage: scripts/deps.sh [native|web|play|all|bench]   (default: all)
#   play: only what ./play needs (the server, the web build), not the test libraries or the browser
#   bench: the servers' load tools (wrk, and nginx to compare with), for bench/ only; not in all
set -euo pipefail
cd "$(dirname "$0")/.."
want=${1:-all}

native_pkgs=(cmake g++ clang clang-format make pkg-config ccache libgtest-dev libbenchmark-dev nlohmann-json3-dev libboost-dev libsqlite3-dev libpq-dev postgresql)
web_pkgs=(emscripten node-acorn node-terser zopfli chromium)
play_pkgs=(cmake g++ make pkg-config nlohmann-json3-dev libboost-dev libsqlite3-dev libpq-dev emscripten node-acorn node-terser zopfli)
bench_pkgs=(nginx-light wrk curl)

missing=()
# One dpkg-query for the whole list: ./play runs this every time.
check() {
  local installed
  installed=$'\n'$(dpkg-query -W -f='${Package} ${Status}\n' "$@" 2>/dev/null | sed -n 's/ install ok installed$//p')$'\n'
  for p in "$@"; do [[ "$installed" == *$'\n'"$p"$'\n'* ]] || missing+=("$p"); done
}
case "$want" in
  native) check "${native_pkgs[@]}" ;;
  web) check "${web_pkgs[@]}" ;;
  play) check "${play_pkgs[@]}" ;;
  all) check "${native_pkgs[@]}" "${web_pkgs[@]}" ;;
  bench) check "${bench_pkgs[@]}" ;;
  *) echo "usage: $0 [native|web|play|all|bench]" >&2; exit 2 ;;
esac

# Node and npm come with the machine's nodejs package (Debian's npm conflicts with it): only add it when absent.
# Playing needs node (the icons are drawn by a node script), not npm; so do the load benchmarks.
if [ "$want" = play ] || [ "$want" = bench ]; then
  command -v node >/dev/null 2>&1 || missing+=(nodejs)
elif [ "$want" != native ] && [ "$want" != bench ] && ! command -v npm >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "deps: installing ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if { [ "$want" = web ] || [ "$want" = all ]; } && [ -f tests/web/package.json ]; then
  if [ ! -d tests/web/node_modules/playwright-core ] || [ ! -d tests/web/node_modules/axe-core ]; then
    echo "deps: installing browser test packages"
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error || npm install --no-audit --no-fund --loglevel=error)
  fi
fi
