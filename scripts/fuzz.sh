#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/*_fuzz.cpp, clang++ with AddressSanitizer and
# UndefinedBehaviorSanitizer, in build/fuzz) and runs them.
#
#   scripts/fuzz.sh [seconds per target] [target...]   fuzz each target that long (default 60 s)
#   scripts/fuzz.sh --replay [target...]               run each target once over its seed corpus
#
# A target is named with or without its "_fuzz" ending; the default is every target. Seeds live in
# fuzz/corpus/<name>/ (committed); new inputs a run finds go to build/fuzz/work/<name>/, and an input
# that crashes a target to build/fuzz/crashes/<name>-crash-<hash>. Copy a fixed crash into the seed
# corpus so that every replay checks it again. Exits non-zero if any target crashed.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

build=build/fuzz
replay=0
seconds=60
if [ "${1:-}" = "--replay" ]; then
    replay=1
    shift
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
    seconds=$1
    shift
fi

names=()
if [ $# -gt 0 ]; then
    for t in "$@"; do names+=("${t%_fuzz}"); done
else
    for f in fuzz/*_fuzz.cpp; do
        t=$(basename "$f" .cpp)
        names+=("${t%_fuzz}")
    done
fi
for n in "${names[@]}"; do
    [ -f "fuzz/${n}_fuzz.cpp" ] || { echo "fuzz: no target $n (fuzz/${n}_fuzz.cpp)" >&2; exit 2; }
done

compiler=$(command -v clang++ || command -v clang++-14) || { echo "fuzz: clang++ is missing" >&2; exit 2; }
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER="$compiler" -DQB_FUZZ=ON -DBUILD_TESTING=OFF \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" >"$build.configure.log" 2>&1 ||
    { cat "$build.configure.log" >&2; echo "fuzz: configure failed" >&2; exit 1; }
targets=()
for n in "${names[@]}"; do targets+=("${n}_fuzz"); done
cmake --build "$build" --parallel "$jobs" --target "${targets[@]}" || { echo "fuzz: build failed" >&2; exit 1; }

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p "$build/work" "$build/crashes" "$build/logs"
failed=()
for n in "${names[@]}"; do
    bin="$build/fuzz/${n}_fuzz"
    log="$build/logs/$n.log"
    seeds="fuzz/corpus/$n"
    if [ "$replay" = 1 ]; then
        # Each seed file once, as its own run: a crash on any of them fails the step.
        mapfile -t files < <(find "$seeds" -type f 2>/dev/null | sort)
        if [ ${#files[@]} -eq 0 ]; then
            "$bin" -runs=1 >"$log" 2>&1
        else
            "$bin" "${files[@]}" >"$log" 2>&1
        fi
        rc=$?
        if [ $rc -eq 0 ]; then
            echo "fuzz: $n: ${#files[@]} seeds, no crash"
        else
            tail -n 40 "$log" >&2
            echo "fuzz: $n: FAILED on its seed corpus (log: $log)" >&2
            failed+=("$n")
        fi
        continue
    fi
    mkdir -p "$build/work/$n" "$seeds"
    before=$(find "$build/crashes" -name "$n-*" -type f | wc -l)
    "$bin" "$build/work/$n" "$seeds" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
        -artifact_prefix="$build/crashes/$n-" >"$log" 2>&1
    rc=$?
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
    corpus=$(find "$build/work/$n" -type f | wc -l)
    crashes=$(( $(find "$build/crashes" -name "$n-*" -type f | wc -l) - before ))
    echo "fuzz: $n: ${seconds}s, ${runs:-?} runs, $corpus inputs in build/fuzz/work/$n, $crashes crashes (exit $rc)"
    if [ $rc -ne 0 ]; then
        grep -m1 -E 'ERROR|runtime error|deadly signal|\(.*\)$' "$log" >&2
        echo "fuzz: $n: see $log and $build/crashes/$n-*" >&2
        failed+=("$n")
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: FAILED: ${failed[*]}" >&2
    exit 1
fi
