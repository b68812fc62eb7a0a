#!/usr/bin/env bash
# Sourced by the scripts that run Debian's Emscripten: sets up its environment the same way for all.
#   source scripts/emsdk-env.sh            (from the repository root)
#   qb_json_include DIR                     makes DIR/nlohmann, for -IDIR

# emcc's JS tools need Debian's node modules (acorn).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# Debian freezes Emscripten's cache, and an empty private cache would then have no system headers.
# A private cache that links to the packaged sysroot is writable (emcc takes a lock file in it) and
# needs no rebuild.
if [ -z "${EM_CACHE:-}" ]; then
    qb_system_cache=$(env -u EM_CACHE em-config CACHE)
    export EM_CACHE="$PWD/build/emcache"
    if [ ! -e "$EM_CACHE/sysroot_install.stamp" ]; then
        mkdir -p "$EM_CACHE"
        for qb_entry in "$qb_system_cache"/*; do
            qb_name=$(basename "$qb_entry")
            [ "$qb_name" = cache.lock ] && continue
            ln -sfn "$qb_entry" "$EM_CACHE/$qb_name"
        done
    fi
    unset qb_system_cache qb_entry qb_name
fi

# nlohmann/json is header-only, but /usr/include itself must never be on Emscripten's path (glibc's
# headers would shadow its own): a folder holding just a link to it is.
qb_json_include() {
    mkdir -p "$1"
    ln -sfn /usr/include/nlohmann "$1/nlohmann"
}
