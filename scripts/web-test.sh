#!/usr/bin/env bash
# Runs the browser tests: builds the web app and the server when needed, serves the app on a free
# port, runs tests/web/*.test.mjs with node's test runner against it (Debian's Chromium through
# playwright-core), takes the screenshots (build/screenshots), stops the server.
# Usage: scripts/web-test.sh [--no-screenshots] [--readme-screenshot] [node --test arguments...]
#   --readme-screenshot   also replace docs/screenshot.png with this run's picture
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

shots=1
shot_args=()
args=()
for a in "$@"; do
    case "$a" in
        --no-screenshots) shots=0 ;;
        --readme-screenshot) shot_args+=(--readme) ;;
        *) args+=("$a") ;;
    esac
done

fail() { echo "web-test: FAILED: $*" >&2; exit 1; }

scripts/deps.sh web || fail "scripts/deps.sh web"
scripts/build-web.sh || fail "scripts/build-web.sh"
# shellcheck source=scripts/serve-web.sh
source scripts/serve-web.sh
echo "web-test: serving build/web/dist at $url"

status=0
(cd tests/web && QB_WEB_URL=$url node --test --test-concurrency=2 "${args[@]}") || status=1
if [ $shots -eq 1 ] && [ $status -eq 0 ]; then
    # Every tests/web/*screenshots.mjs script, found by its name; the README's picture comes from
    # screenshots.mjs.
    for script in tests/web/*screenshots.mjs; do
        name=$(basename "$script")
        extra=()
        [ "$name" = screenshots.mjs ] && extra=("${shot_args[@]}")
        (cd tests/web && QB_WEB_URL=$url node "$name" "${extra[@]}") || { echo "web-test: $name failed" >&2; status=1; }
    done
fi
[ $status -eq 0 ] || fail "browser tests"
echo "web-test: browser tests passed"
