#!/usr/bin/env bash
# Sourced by the scripts that run Debian's Emscripten: sets up its environment the same way for all.
#   source scripts/emsdk-env.sh            (from the repository root)
#   qb_web_configure                        configures the web tree, $qb_web_tree (CMake)

# emcc's JS tools need Debian's node modules (acorn).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# em-config takes a third of a second a call (python), so its answers are kept in build/ for as long
# as the installed Emscripten and its configuration stay the same: qb_em_config NAME
qb_em_config() {
    local emcc key file=build/em-config.cache
    emcc=$(readlink -f "$(command -v em-config)")
    key="$emcc $(stat -c %Y "$emcc" "$(dirname "$emcc")/em-config.py" 2>/dev/null | paste -sd:) ${EM_CONFIG:-}"
    if [ "$(head -n1 "$file" 2>/dev/null)" != "$key" ]; then
        mkdir -p build
        { echo "$key"; echo "EMSCRIPTEN_ROOT=$(em-config EMSCRIPTEN_ROOT)"; echo "CACHE=$(env -u EM_CACHE em-config CACHE)"; } \
            >"$file.$$" && mv "$file.$$" "$file"
    fi
    sed -n "s/^$1=//p" "$file"
}

# Debian freezes Emscripten's cache, and an empty private cache would then have no system headers.
# A private cache that links to the packaged sysroot is writable (emcc takes a lock file in it) and
# needs no rebuild.
if [ -z "${EM_CACHE:-}" ]; then
    export EM_CACHE="$PWD/build/emcache"
    if [ ! -e "$EM_CACHE/sysroot_install.stamp" ]; then
        qb_system_cache=$(qb_em_config CACHE)
        mkdir -p "$EM_CACHE"
        for qb_entry in "$qb_system_cache"/*; do
            qb_name=$(basename "$qb_entry")
            [ "$qb_name" = cache.lock ] && continue
            ln -sfn "$qb_entry" "$EM_CACHE/$qb_name"
        done
    fi
    unset qb_system_cache qb_entry qb_name
fi

# emcc runs clang through ccache when it is there, so a second checkout, or a file changed back,
# compiles from the cache. Paths are hashed relative to the checkout, so clones share it.
if [ -z "${EM_COMPILER_WRAPPER:-}" ] && command -v ccache >/dev/null 2>&1; then
    export EM_COMPILER_WRAPPER=ccache CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
fi

# The web tree: the top-level CMakeLists.txt built with Emscripten's toolchain file (the portable core
# and the web port). Every compile goes through scripts/compile-log.sh, which keeps its messages for
# scripts/check-portable.sh. QB_WEB_OPT, QB_WEB_EXTRA and QB_WEB_DEBUG pass on to the cache when set.
# QB_WEB_DEV=1 picks the development tree, build/web-dev (-O1, no LTO, quick to relink), and its
# app folder; the shipped build is build/web.
if [ "${QB_WEB_DEV:-}" = 1 ]; then
    qb_web_tree=build/web-dev/cmake
    qb_web_dist=build/web-dev/dist
else
    qb_web_tree=build/web/cmake
    qb_web_dist=build/web/dist
fi
qb_web_configure() {
    local toolchain args=()
    toolchain=$(qb_em_config EMSCRIPTEN_ROOT)/cmake/Modules/Platform/Emscripten.cmake
    [ -n "${QB_WEB_OPT+set}" ] && args+=("-DQB_WEB_OPTIMIZE=$QB_WEB_OPT")
    [ -n "${QB_WEB_EXTRA+set}" ] && args+=("-DQB_WEB_EXTRA=$QB_WEB_EXTRA")
    [ -n "${QB_WEB_DEBUG+set}" ] && args+=("-DQB_WEB_DEBUG=$QB_WEB_DEBUG")
    if [ -f "$qb_web_tree/CMakeCache.txt" ] && [ ${#args[@]} -eq 0 ]; then
        return 0 # the build re-runs the configure itself when a CMakeLists.txt or a source list changes
    fi
    if [ "${QB_WEB_DEV:-}" = 1 ] && [ ! -f "$qb_web_tree/CMakeCache.txt" ]; then
        [ -n "${QB_WEB_OPT+set}" ] || args+=("-DQB_WEB_OPTIMIZE=-O1")
        args+=("-DQB_WEB_LTO=OFF")
    fi
    mkdir -p "$qb_web_tree"
    # The launchers carry this environment into the tree, so `cmake --build build/web/cmake` works on
    # its own too.
    local env="env;NODE_PATH=$NODE_PATH;EM_CACHE=$EM_CACHE"
    [ -n "${EM_COMPILER_WRAPPER:-}" ] &&
        env="$env;EM_COMPILER_WRAPPER=$EM_COMPILER_WRAPPER;CCACHE_BASEDIR=$PWD;CCACHE_NOHASHDIR=1"
    cmake -S . -B "$qb_web_tree" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_CXX_COMPILER_LAUNCHER="$env;$PWD/scripts/compile-log.sh;$PWD/$qb_web_tree/compile-logs" \
        -DCMAKE_CXX_LINKER_LAUNCHER="$env" \
        "${args[@]}" >"$qb_web_tree.configure.log" 2>&1 ||
        { cat "$qb_web_tree.configure.log" >&2; echo "web: configuring $qb_web_tree failed" >&2; return 1; }
}

# A value of the web tree's CMake cache (empty when unset): qb_web_cache_value NAME
qb_web_cache_value() {
    sed -n "s/^$1:[A-Z]*=//p" "$qb_web_tree/CMakeCache.txt" 2>/dev/null | head -n1
}
