#!/usr/bin/env bash
# Checks what CONTRIBUTING promises and a compiler does not: every C++ file is formatted with the
# committed .clang-format, includes point one way (ports -> scenes -> game -> platform), and the
# page script's parts use only what earlier parts define.
# Usage: scripts/check-style.sh [--fix]   (--fix formats the files in place)
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

status=0
mapfile -t files < <(git ls-files '*.cpp' '*.hpp')

if [ "${1:-}" = --fix ]; then
    clang-format -i "${files[@]}"
    exit 0
fi

if ! clang-format --dry-run --Werror "${files[@]}" 2>/tmp/qb-format.$$; then
    grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error)' /tmp/qb-format.$$ | cut -d: -f1 | sort | uniq -c |
        sed 's/^/check-style: not formatted: /'
    echo "check-style: run scripts/check-style.sh --fix" >&2
    status=1
fi
rm -f /tmp/qb-format.$$

# Each layer and the folders it must not include from.
layer() { # folder, forbidden include prefixes (regex alternation)
    local hits
    hits=$(grep -rnE "#include \"($2)/" "$1" 2>/dev/null)
    if [ -n "$hits" ]; then
        echo "check-style: $1 includes a higher layer:" >&2
        echo "$hits" | sed 's/^/  /' >&2
        status=1
    fi
}
layer src/platform 'board|rewards|shell|tutorial|services|scenes|ports'
for game in board rewards shell tutorial services; do layer "src/$game" 'scenes|ports'; done
layer src/scenes 'ports'

# The page's script parts use only what earlier parts define.
node scripts/check-page-parts.mjs || status=1

[ $status -eq 0 ] && echo "check-style: formatting and include layers hold"
exit $status
