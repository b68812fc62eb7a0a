#!/usr/bin/env bash
# Builds the web app with Debian's Emscripten into build/web/dist: the page, its style, the engine's
# script and wasm, the page's own script and the overlays it loads on first use (named by their
# content hash, so the server lets browsers keep them), the manifest and icons, the service worker,
# and a .gz beside every text file.
# The engine is the CMake web tree (build/web/cmake: the same source lists as the native build, with
# Emscripten's toolchain file); this script builds it and assembles the app folder. The assembly's
# slow steps (minifying, drawing the icons, compressing) keep their results in build/web/cache by the
# content hash of their inputs, and an app folder whose inputs are all unchanged is left as it is.
# Usage: scripts/build-web.sh
#   QB_WEB_OPT=-O2           optimisation level (default -Oz; kept in the web tree's cache)
#   QB_WEB_DEBUG=ON          asserts and Emscripten's runtime checks, no LTO (OFF: release; kept too)
#   QB_WEB_EXTRA="a.cpp -Idir"  extra sources and flags (a throwaway scene while developing; kept too)
#   QB_WEB_DEV=1             the development build into build/web-dev/dist (tree build/web-dev/cmake):
#                            -O1 without LTO, the script as written, no .gz copies; quick to rebuild
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/emsdk-env.sh

dist=$qb_web_dist
page=src/ports/web/page
qb_web_configure
echo "build-web: building the engine in $qb_web_tree"
cmake --build "$qb_web_tree" --target quibrant --parallel 6
obj=$qb_web_tree/src

# --- the app folder ---
hash_of() { sha256sum "$@" | sha256sum | cut -c1-12; }
debug=$(qb_web_cache_value QB_WEB_DEBUG)
dev=${QB_WEB_DEV:-}
mapfile -t app_parts < <(sed -e 's/#.*//' -e '/^\s*$/d' src/ports/web/js/ORDER)

# Everything the folder is made from, this script included: when none of it changed, neither would
# the folder.
stamp=$dist.stamp
inputs=$( (
    echo "debug=$debug dev=$dev emscripten=$(qb_em_config EMSCRIPTEN_ROOT) zopfli=$(command -v zopfli)"
    sha256sum "$obj/quibrant.js" "$obj/quibrant.wasm" src/ports/web/js/ORDER \
        "${app_parts[@]/#/src/ports/web/js/}" src/ports/web/js/wasm-fetch.js src/ports/web/js/overlays.js "$page"/* scripts/build-web.sh scripts/minify-app.js \
        tools/make-icons.mjs
) | sha256sum | cut -c1-64)
if [ -d "$dist" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$inputs" ]; then
    echo "build-web: $dist is up to date"
    exit 0
fi

# The cache keeps what the last build used; entries no longer used are removed at the end.
cache=$(dirname "$dist")/cache
mkdir -p "$cache"
used=()
# cached KEY OUTPUT COMMAND...: OUTPUT from the cache entry KEY, or made by COMMAND (writing to
# stdout) and kept there.
cached() {
    local key=$1 output=$2
    shift 2
    used+=("$key")
    if [ ! -f "$cache/$key" ]; then
        "$@" >"$cache/$key.part"
        mv "$cache/$key.part" "$cache/$key"
    fi
    cp "$cache/$key" "$output"
}

rm -rf "$dist.new"
mkdir -p "$dist.new"
# The name also tells apart the engine's script with the compile hint below from one without, and the
# wasm of each Binaryen pass below.
wasm_opt_flags="-Oz --always-inline-max-function-size=4 --converge"
engine_hash=$( (sha256sum "$obj/quibrant.js" "$obj/quibrant.wasm" src/ports/web/js/wasm-fetch.js &&
    echo "compile hint, $wasm_opt_flags") | sha256sum | cut -c1-12)
engine_js=quibrant.$engine_hash.js
wasm=quibrant.$engine_hash.wasm
# Emscripten (without its closure compiler, which Debian leaves out) only takes the layout out of the
# engine's script: its own names stay long. The same minifier as the page's script gives them short
# ones, about a third smaller on the wire; the names the page calls (createQuibrant, the exports) are
# top-level or properties and stay.
# It starts with the wasm's fetch and compile (wasm-fetch.js).
cat src/ports/web/js/wasm-fetch.js "$obj/quibrant.js" >"$dist.new/engine.full.js"
if [ "$debug" = ON ] || [ -n "$dev" ]; then
    mv "$dist.new/engine.full.js" "$dist.new/$engine_js"
else
    cached "min-$(hash_of "$dist.new/engine.full.js" scripts/minify-app.js /usr/share/nodejs/terser/package.json)" \
        "$dist.new/$engine_js" node scripts/minify-app.js "$dist.new/engine.full.js"
    rm "$dist.new/engine.full.js"
fi
# The release wasm gets one more Binaryen size pass: Emscripten's own passes run before it renames
# imports and exports and drops dead code last, and -Oz over that result packs about 600 bytes
# smaller on the wire. It only optimises: the names the engine's script uses stay. It also inlines
# functions of up to 4 bytes of code (-Oz alone: 2), the accessors and forwarders LTO leaves out of
# line: measured, some 1.5 KB smaller on the wire and 11% fewer functions, and the browser compiles
# each function on its first call, a fixed cost per function on the way to the first frame (the
# start of the board calls some 800 of them; 700 after it). Larger bounds grow the file. The passes
# repeat until they gain nothing more (--converge: some 240 bytes more, in 2 s).
if [ "$debug" != ON ] && [ -z "$dev" ] && command -v wasm-opt >/dev/null 2>&1; then
    cached "wasm-oz-$(hash_of "$obj/quibrant.wasm" && echo "$wasm_opt_flags")" "$dist.new/$wasm" \
        sh -c 'wasm-opt $2 "$1" -o /dev/stdout' sh "$obj/quibrant.wasm" "$wasm_opt_flags"
else
    cp "$obj/quibrant.wasm" "$dist.new/$wasm"
fi

# The page's script: its parts in order, in one scope.
{
    echo '(() => {'
    echo '"use strict";'
    for part in "${app_parts[@]}"; do cat "src/ports/web/js/$part"; done
    echo '})();'
} >"$dist.new/app.full.js"
# Compressed, without comments and layout, and with short local names, it is some 40% smaller on
# the wire: Debian's terser does it (scripts/minify-app.js). A debug build keeps the script as written.
if [ "$debug" = ON ] || [ "$dev" = 1 ]; then
    mv "$dist.new/app.full.js" "$dist.new/app.js"
else
    key=min-$(hash_of "$dist.new/app.full.js" scripts/minify-app.js /usr/share/nodejs/terser/package.json)
    cached "$key" "$dist.new/app.js" node scripts/minify-app.js "$dist.new/app.full.js"
    rm "$dist.new/app.full.js"
fi
# Both scripts that run before the first frame start with V8's compile hint: every function in them
# is compiled as the script streams in, off the main thread, instead of on the main thread when it is
# first called (most of them are called on the way to the first frame).
hinted() {
    { echo '//# allFunctionsCalledOnLoad'; cat "$1"; } >"$1.hinted"
    mv "$1.hinted" "$1"
}
hinted "$dist.new/$engine_js"
hinted "$dist.new/app.js"
app_js=app.$(hash_of "$dist.new/app.js").js
mv "$dist.new/app.js" "$dist.new/$app_js"
# The overlays most sessions never open (full-screen ads, the review dialog): a script of their own,
# which the page's script loads on first use, minified the same way.
if [ "$debug" = ON ] || [ "$dev" = 1 ]; then
    cp src/ports/web/js/overlays.js "$dist.new/overlays.js"
else
    key=min-$(hash_of src/ports/web/js/overlays.js scripts/minify-app.js /usr/share/nodejs/terser/package.json)
    cached "$key" "$dist.new/overlays.js" node scripts/minify-app.js src/ports/web/js/overlays.js
fi
overlays_js=overlays.$(hash_of "$dist.new/overlays.js").js
mv "$dist.new/overlays.js" "$dist.new/$overlays_js"

# The style's comments are for its readers only: without them it is a third smaller on the wire.
perl -0pe 's{/\*.*?\*/\s*}{}gs' "$page/style.css" >"$dist.new/style.css"
cp "$page/manifest.webmanifest" "$dist.new/"
icons=icons-$(hash_of tools/make-icons.mjs)
used+=("$icons")
if [ ! -d "$cache/$icons" ]; then
    rm -rf "$cache/$icons.part"
    mkdir -p "$cache/$icons.part"
    node tools/make-icons.mjs "$cache/$icons.part"
    mv "$cache/$icons.part" "$cache/$icons"
fi
cp "$cache/$icons"/*.png "$dist.new/"
sed -e "s/@ENGINE_JS@/$engine_js/g" -e "s/@APP_JS@/$app_js/g" -e "s/@WASM@/$wasm/g" \
    -e "s/@OVERLAYS_JS@/$overlays_js/g" \
    "$page/index.html" >"$dist.new/index.html"

# The worker caches exactly this build; its name changes with any file, so browsers replace it.
assets=$(cd "$dist.new" && ls | sort | sed 's/.*/"&"/' | paste -sd, -)
version=$(cd "$dist.new" && hash_of $(ls | sort))
sed -e "s/@VERSION@/$version/g" -e "s/@ASSETS@/$assets/g" "$page/sw.js" >"$dist.new/sw.js"

# The server sends these .gz copies to browsers that take gzip. zopfli writes the same gzip format
# about 5% smaller than gzip -9 (some 7 KB of the first load), in about a second. The development
# build goes without: the server then sends the files as they are.
if [ "$dev" != 1 ]; then
    for f in "$dist.new"/*; do
        case "$f" in *.png) ;; *) cached "gz-$(hash_of "$f")" "$f.gz" zopfli -c "$f" ;; esac
    done
fi
rm -rf "$dist"
mv "$dist.new" "$dist"
echo "$inputs" >"$stamp"
for entry in "$cache"/*; do
    name=$(basename "$entry")
    [[ " ${used[*]} " == *" $name "* ]] || rm -rf "$entry"
done
echo "build-web: $dist (build $version)"
