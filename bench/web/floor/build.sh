#!/usr/bin/env bash
# Builds the first-frame benchmark's floor page into build/web/floor (never into the app's folder):
# Floor.cpp compiled and linked by the same em++ with the same options as the game's web tree (read
# from its CMake files, so the two cannot drift apart; only the factory's name and the exported
# functions differ), the same minifier and extra Binaryen pass as scripts/build-web.sh, files named by
# their content hash and a zopfli .gz beside each text file, as the game's folder has.
# Usage: bench/web/floor/build.sh   (after scripts/build-web.sh, which configures and builds the tree)
set -euo pipefail
cd "$(dirname "$0")/../../.."
source scripts/emsdk-env.sh

src=bench/web/floor
dir=$qb_web_tree/src/CMakeFiles/quibrant.dir
[ -f "$dir/link.txt" ] && [ -f "$dir/flags.make" ] ||
    { echo "floor: no web tree in $qb_web_tree: run scripts/build-web.sh first" >&2; exit 1; }
# The compile options without the warnings and include paths; the link options are em++'s -O, -f and
# -s options in the tree's link command.
read -ra compile <<<"$(sed -n 's/^CXX_FLAGS = //p' "$dir/flags.make" | tr ' ' '\n' | grep -v '^-W' | paste -sd' ')"
read -ra link <<<"$(tr ' ' '\n' <"$dir/link.txt" | sed -n '/em++$/,$p' | grep -E '^-(O|f|s)' |
    grep -v -E '^-s(EXPORT_NAME|EXPORTED_FUNCTIONS)=' | paste -sd' ')"

out=build/web/floor
work=$out.work
rm -rf "$work"
mkdir -p "$work"
em++ "${compile[@]}" "$src/Floor.cpp" "${link[@]}" -sEXPORT_NAME=createFloor \
    -sEXPORTED_FUNCTIONS=_malloc,_free,_floor_frame -o "$work/floor.js"
if [ "$(qb_web_cache_value QB_WEB_DEBUG)" != ON ]; then
    node scripts/minify-app.js "$work/floor.js" >"$work/floor.min.js"
    mv "$work/floor.min.js" "$work/floor.js"
    if command -v wasm-opt >/dev/null 2>&1; then
        wasm-opt -Oz "$work/floor.wasm" -o "$work/floor.opt.wasm"
        mv "$work/floor.opt.wasm" "$work/floor.wasm"
    fi
fi

hash_of() { sha256sum "$@" | sha256sum | cut -c1-12; }
engine=floor.$(hash_of "$work/floor.js" "$work/floor.wasm")
boot=boot.$(hash_of "$src/boot.js").js
mkdir -p "$work/dist"
mv "$work/floor.js" "$work/dist/$engine.js"
mv "$work/floor.wasm" "$work/dist/$engine.wasm"
cp "$src/boot.js" "$work/dist/$boot"
cp "$src/style.css" "$work/dist/"
sed -e "s/@FLOOR_JS@/$engine.js/" -e "s/@BOOT_JS@/$boot/" -e "s/@WASM@/$engine.wasm/" "$src/index.html" \
    >"$work/dist/index.html"
for f in "$work/dist"/*; do zopfli -c "$f" >"$f.gz"; done
rm -rf "$out"
mv "$work/dist" "$out"
rm -rf "$work"
echo "floor: $out ($(cat "$out"/*.gz | wc -c) bytes gzip)"
