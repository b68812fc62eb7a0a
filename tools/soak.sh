#!/usr/bin/env bash
# Random legal moves through quibrant-sim under AddressSanitizer and UndefinedBehaviorSanitizer,
# checking the board's rules after every move (tools/soak.mjs). Builds the driver in build/asan first.
#
#   tools/soak.sh                        100,000 moves, seed 1, 4 workers, at most an hour
#   tools/soak.sh --moves 300 --seed 9   any option of tools/soak.mjs (--workers, --dt, --max-seconds)
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

build=build/asan
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DQB_SANITIZE=ON >/dev/null || exit 1
fi
cmake --build "$build" --parallel "$jobs" --target quibrant-sim >/dev/null || { echo "soak: build failed" >&2; exit 1; }

# A sanitizer report ends the driver, and the soak with it.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
exec node tools/soak.mjs --sim "$build/src/quibrant-sim" "$@"
