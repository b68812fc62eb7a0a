#!/usr/bin/env bash
# Builds an optimised tree in build/release with the benchmarks and runs every one of them.
# Usage: scripts/bench.sh [benchmark flags...]   e.g. scripts/bench.sh --benchmark_filter=Merge
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/release
scripts/deps.sh native
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQB_BENCH=ON -DQB_SANITIZE=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)"

shopt -s nullglob
sources=(bench/*.cpp)
if [ ${#sources[@]} -eq 0 ]; then
    echo "bench: no benchmarks under bench/ yet"
    exit 0
fi

failed=()
for source in "${sources[@]}"; do
    name=$(basename "$source" .cpp)
    echo "== $name"
    "$build/bench/$name" "$@" || failed+=("$name")
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "bench: failed: ${failed[*]}" >&2
    exit 1
fi
