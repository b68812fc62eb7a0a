#!/usr/bin/env bash
# Compiles every .cpp of the portable core with Debian's Emscripten (clang 14 + libc++ 14), so that a
# libstdc++-only feature (<format>, <coroutine>, newer ranges) fails here rather than in the web build.
# Usage: scripts/check-portable.sh [--werror]
#   --werror     also fail on files that compile with warnings
#   QB_PORTABLE_FLAGS="..."   extra compiler flags
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

werror=0
for arg in "$@"; do
    case "$arg" in
        --werror) werror=1 ;;
        *) echo "usage: $0 [--werror]" >&2; exit 2 ;;
    esac
done

portable_dirs=(platform board rewards shell tutorial services scenes)
out=build/portable-check

if ! command -v em++ >/dev/null 2>&1; then
    echo "check-portable: em++ not found; scripts/deps.sh installs Debian's emscripten" >&2
    exit 1
fi

sources=()
for dir in "${portable_dirs[@]}"; do
    [ -d "src/$dir" ] || continue
    while IFS= read -r -d '' f; do sources+=("$f"); done < <(find "src/$dir" -name '*.cpp' -print0 | sort -z)
done
if [ ${#sources[@]} -eq 0 ]; then
    echo "check-portable: no portable sources yet under src/{$(IFS=,; echo "${portable_dirs[*]}")}, nothing to check"
    exit 0
fi

source scripts/emsdk-env.sh
mkdir -p "$out/obj" "$out/log"
qb_json_include "$out/include"

# -Wno-deprecated-experimental-coroutine: libc++ 14 has coroutines only as <experimental/coroutine>,
# which src/platform/Coro.hpp selects on purpose; clang would warn about it in every file.
flags=(-std=c++20 "-DQB_APP_VERSION=\"$(head -n1 VERSION)\"" -Wall -Wextra -Wno-deprecated-experimental-coroutine -Isrc "-I$out/include")
# shellcheck disable=SC2206
[ -n "${QB_PORTABLE_FLAGS:-}" ] && flags+=($QB_PORTABLE_FLAGS)
printf '%s\n' "${flags[@]}" >"$out/flags"

log_of() { local key=${1#src/}; echo "$out/log/${key//\//__}.log"; }

# Prints "ok|warn|fail <source>"; run in parallel by xargs, so it reads the flags from their file.
# shellcheck disable=SC2317  # called through xargs
compile_one() {
    local src=$1 log obj flags
    log=$(log_of "$src")
    obj=${log%.log}.o
    obj=$out/obj/${obj##*/}
    mapfile -t flags <"$out/flags"
    if em++ "${flags[@]}" -c "$src" -o "$obj" >"$log" 2>&1; then
        if grep -q 'warning:' "$log"; then echo "warn $src"; else echo "ok $src"; fi
    else
        echo "fail $src"
    fi
}
export -f compile_one log_of
export out

# shellcheck disable=SC2016  # $1 belongs to the inner shell
results=$(printf '%s\0' "${sources[@]}" | xargs -0 -n1 -P "$(nproc)" bash -c 'compile_one "$1"' _)

failures=0
warnings=0
while read -r status src; do
    log=$(log_of "$src")
    case "$status" in
        fail)
            failures=$((failures + 1))
            echo "FAIL $src: $(grep -m1 'error:' "$log" || tail -n1 "$log")"
            ;;
        warn)
            warnings=$((warnings + 1))
            echo "WARN $src: $(grep -m1 'warning:' "$log")"
            ;;
    esac
done <<<"$results"

# Full compiler output of the failing files, after the one-line list.
if [ $failures -gt 0 ] || { [ $werror -eq 1 ] && [ $warnings -gt 0 ]; }; then
    while read -r status src; do
        [ "$status" = fail ] || { [ $werror -eq 1 ] && [ "$status" = warn ]; } || continue
        echo "---- $src"
        cat "$(log_of "$src")"
    done <<<"$results"
fi

total=${#sources[@]}
echo "check-portable: $((total - failures)) of $total portable sources compile with em++ $(em++ --version | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')" \
    "($failures with errors, $warnings with warnings)"
if [ $failures -gt 0 ] || { [ $werror -eq 1 ] && [ $warnings -gt 0 ]; }; then
    exit 1
fi
exit 0
