#!/usr/bin/env bash
# Where the web app's wasm bytes go: builds the release web tree once more with function names kept
# (build/web/size: the same flags as scripts/build-web.sh's tree plus --profiling-funcs, which names
# functions without changing their code), then lists the wasm's sections and its largest functions,
# and the same grouped by C++ scope (class, namespace, library).
# Usage: bench/web/wasm-size.sh [TOP]   (default 40 lines each)
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/emsdk-env.sh
top=${1:-40}

tree=build/web/size
toolchain=$(em-config EMSCRIPTEN_ROOT)/cmake/Modules/Platform/Emscripten.cmake
cmake -S . -B "$tree" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQB_WEB_LINK_EXTRA=--profiling-funcs \
    >"$tree.configure.log" 2>&1 || { cat "$tree.configure.log" >&2; exit 1; }
cmake --build "$tree" --target quibrant --parallel 6 >"$tree.build.log" 2>&1 ||
    { tail -40 "$tree.build.log" >&2; exit 1; }
wasm=$tree/src/quibrant.wasm

# The shipped file has no names: its size on the wire is the named one's without the name section.
stripped=$(mktemp)
trap 'rm -f "$stripped"' EXIT
wasm-opt --strip-debug --strip-producers "$wasm" -o "$stripped" 2>/dev/null || cp "$wasm" "$stripped"
echo "wasm without names: $(stat -c%s "$stripped") bytes, $(gzip -9 -n -c "$stripped" | wc -c) gzip"
node bench/web/wasm-size.mjs "$wasm" "$top"
node bench/web/wasm-size.mjs "$wasm" "$top" --group | sed -n '/^largest scopes/,$p'
