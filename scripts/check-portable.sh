#!/usr/bin/env bash
# Compiles the portable core with Debian's Emscripten (clang 14 + libc++ 14), so that a libstdc++-only
# feature (<format>, <coroutine>, newer ranges) fails here rather than in the web app. It builds the
# core of the web tree (build/web/cmake, the one scripts/build-web.sh links), so the web build that
# follows compiles nothing twice, and reports every source of the core: errors, warnings, or clean.
# Usage: scripts/check-portable.sh [--werror]
#   --werror     also fail on files that compile with warnings
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

werror=0
for arg in "$@"; do
    case "$arg" in
        --werror) werror=1 ;;
        *) echo "usage: $0 [--werror]" >&2; exit 2 ;;
    esac
done

if ! command -v em++ >/dev/null 2>&1; then
    echo "check-portable: em++ not found; scripts/deps.sh installs Debian's emscripten" >&2
    exit 1
fi

source scripts/emsdk-env.sh
qb_web_configure || exit 1
build_log=$qb_web_tree/check-portable.log
# -k: one broken file does not hide the state of the others.
cmake --build "$qb_web_tree" --target quibrant_core --parallel "$(nproc)" -- -k >"$build_log" 2>&1
logs=$qb_web_tree/compile-logs
mapfile -t sources < <(sed '/^$/d' "$qb_web_tree/core-sources.txt")
if [ ${#sources[@]} -eq 0 ]; then
    echo "check-portable: the core has no sources, nothing to check"
    exit 0
fi

log_of() { local key=${1##*/src/}; echo "$logs/${key//\//__}.log"; }
rel() { echo "src/${1##*/src/}"; }

failures=0
warnings=0
reported=()
for src in "${sources[@]}"; do
    log=$(log_of "$src")
    if [ ! -f "$log.rc" ]; then
        failures=$((failures + 1))
        reported+=("$src")
        echo "FAIL $(rel "$src"): not compiled (see $build_log)"
    elif [ "$(cat "$log.rc")" != 0 ]; then
        failures=$((failures + 1))
        reported+=("$src")
        echo "FAIL $(rel "$src"): $(grep -m1 'error:' "$log" || tail -n1 "$log")"
    elif grep -q 'warning:' "$log"; then
        warnings=$((warnings + 1))
        [ $werror -eq 1 ] && reported+=("$src")
        echo "WARN $(rel "$src"): $(grep -m1 'warning:' "$log")"
    fi
done

# Full compiler output of the failing files, after the one-line list.
for src in "${reported[@]}"; do
    echo "---- $(rel "$src")"
    cat "$(log_of "$src")" 2>/dev/null
done

total=${#sources[@]}
echo "check-portable: $((total - failures)) of $total portable sources compile with em++ $(em++ --version | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')" \
    "($failures with errors, $warnings with warnings)"
if [ $failures -gt 0 ] || { [ $werror -eq 1 ] && [ $warnings -gt 0 ]; }; then
    exit 1
fi
exit 0
