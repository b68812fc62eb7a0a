#!/usr/bin/env bash
# The web tree's compiler launcher: runs one compile as given and keeps its messages, and whether it
# succeeded, beside the build, so scripts/check-portable.sh can report every source of the last build.
#   compile-log.sh LOG_DIR compiler args...      (set up by qb_web_configure in scripts/emsdk-env.sh)
log_dir=$1
shift
src=""
prev=""
for arg in "$@"; do
    [ "$prev" = -c ] && src=$arg
    prev=$arg
done
[ -n "$src" ] || exec "$@"

key=${src##*/src/}
log=$log_dir/${key//\//__}.log
mkdir -p "$log_dir"
"$@" 2>"$log"
status=$?
cat "$log" >&2
echo "$status" >"$log.rc"
exit "$status"
