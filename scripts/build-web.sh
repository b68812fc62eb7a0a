#!/usr/bin/env bash
# Builds the web app with Debian's Emscripten into build/web/dist: the page, its style, the engine's
# script and wasm and the page's own script (both named by their content hash, so the server lets
# browsers keep them), the manifest and icons, the service worker, and a .gz beside every text file.
# Usage: scripts/build-web.sh
#   QB_WEB_OPT=-Oz           optimisation level (default -O2)
#   QB_WEB_DIRS="platform"   the portable folders to compile (default: all of them)
#   QB_WEB_EXTRA="a.cpp -Idir"  extra sources and flags (a throwaway scene while developing)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/emsdk-env.sh

out=build/web
obj=$out/obj
dist=$out/dist
page=src/ports/web/page
mkdir -p "$obj" "$dist"
qb_json_include "$obj/include"

read -r -a dirs <<<"${QB_WEB_DIRS:-platform board rewards shell tutorial services scenes}"
read -r -a extra <<<"${QB_WEB_EXTRA:-}"
sources=()
for dir in "${dirs[@]}"; do
    [ -d "src/$dir" ] || continue
    while IFS= read -r -d '' f; do sources+=("$f"); done < <(find "src/$dir" -name '*.cpp' -print0 | sort -z)
done
while IFS= read -r -d '' f; do sources+=("$f"); done < <(find src/ports/web -name '*.cpp' -print0 | sort -z)
extra_flags=()
for x in "${extra[@]}"; do
    case "$x" in *.cpp) sources+=("$x") ;; *) extra_flags+=("$x") ;; esac
done

opt=${QB_WEB_OPT:--O2}
cxxflags=(-std=c++20 "$opt" "-DQB_APP_VERSION='\"$(head -n1 VERSION)\"'" -Wall -Wextra -Wno-deprecated-experimental-coroutine -Isrc "-I$obj/include"
    "${extra_flags[@]}")
exports=_qb_start,_qb_frame,_qb_resize,_qb_visibility,_qb_invalidate,_qb_pointer,_qb_key,_qb_state,_qb_http_done
exports+=,_qb_object_rect,_qb_scratch,_malloc,_free,_sbrk,_qb_ad_event,_qb_review_done,_qb_share_done
exports+=,_qb_consent_answered,_qb_push_registered
ldflags=("$opt" -sMODULARIZE=1 -sEXPORT_NAME=createQuibrant -sENVIRONMENT=web -sFILESYSTEM=0
    -sALLOW_MEMORY_GROWTH=0 -sINITIAL_MEMORY=16MB -sTOTAL_STACK=1MB -sDYNAMIC_EXECUTION=0
    -sEXPORTED_FUNCTIONS="$exports" -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8
)

# Compiling and linking go through make, so a rebuild compiles only what changed.
objects=()
for src in "${sources[@]}"; do objects+=("$obj/${src%.cpp}.o"); done
{
    echo "CXXFLAGS := ${cxxflags[*]}"
    echo "LDFLAGS := ${ldflags[*]}"
    echo "OBJECTS := ${objects[*]}"
    echo "$obj/quibrant.js: \$(OBJECTS) scripts/build-web.sh"
    printf '\tem++ $(LDFLAGS) $(OBJECTS) -o $@\n'
    echo "$obj/%.o: %.cpp scripts/build-web.sh"
    printf '\t@mkdir -p $(dir $@)\n\tem++ $(CXXFLAGS) -MMD -MP -c $< -o $@\n'
    echo "-include \$(OBJECTS:.o=.d)"
} >"$obj/Makefile.new"
# A changed flag or file list rebuilds everything.
if ! cmp -s "$obj/Makefile.new" "$obj/Makefile"; then
    rm -f "${objects[@]}" "$obj/quibrant.js"
    mv "$obj/Makefile.new" "$obj/Makefile"
else
    rm "$obj/Makefile.new"
fi
make -s -f "$obj/Makefile" -j"$(nproc)" "$obj/quibrant.js"

# --- the app folder ---
hash_of() { sha256sum "$@" | sha256sum | cut -c1-12; }
rm -rf "$dist.new"
mkdir -p "$dist.new"
engine_hash=$(hash_of "$obj/quibrant.js" "$obj/quibrant.wasm")
engine_js=quibrant.$engine_hash.js
wasm=quibrant.$engine_hash.wasm
cp "$obj/quibrant.js" "$dist.new/$engine_js"
cp "$obj/quibrant.wasm" "$dist.new/$wasm"

# The page's script: its parts in order, in one scope.
mapfile -t app_parts < <(sed -e 's/#.*//' -e '/^\s*$/d' src/ports/web/js/ORDER)
{
    echo '(() => {'
    echo '"use strict";'
    for part in "${app_parts[@]}"; do cat "src/ports/web/js/$part"; done
    echo '})();'
} >"$dist.new/app.js"
app_js=app.$(hash_of "$dist.new/app.js").js
mv "$dist.new/app.js" "$dist.new/$app_js"

cp "$page/style.css" "$page/manifest.webmanifest" "$dist.new/"
node tools/make-icons.mjs "$dist.new"
sed -e "s/@ENGINE_JS@/$engine_js/g" -e "s/@APP_JS@/$app_js/g" -e "s/@WASM@/$wasm/g" \
    "$page/index.html" >"$dist.new/index.html"

# The worker caches exactly this build; its name changes with any file, so browsers replace it.
assets=$(cd "$dist.new" && ls | sort | sed 's/.*/"&"/' | paste -sd, -)
version=$(cd "$dist.new" && hash_of $(ls | sort))
sed -e "s/@VERSION@/$version/g" -e "s/@ASSETS@/$assets/g" "$page/sw.js" >"$dist.new/sw.js"

for f in "$dist.new"/*; do
    case "$f" in *.png) ;; *) gzip -9 -n -k "$f" ;; esac
done
rm -rf "$dist"
mv "$dist.new" "$dist"
echo "build-web: $dist (build $version)"
