#!/usr/bin/env bash
# Builds the fuzzers with clang and the sanitizers and runs each from its corpus in the tree for a
# bounded time; inputs that fail are kept in the artifacts folder. Prints "# pass N" and "# fail N".
# Usage: tests/fuzz/run.sh [build-dir] [seconds each]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$root/build-fuzz}")
seconds=${2:-60}
artifacts=${TAVELO_ARTIFACTS:-$build/artifacts}
fuzzers=(textcodec requests holidays icsimport)
mkdir -p "$artifacts"

if ! cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DTAVELO_FUZZ=ON -DTAVELO_GUI=OFF -DTAVELO_BENCH=OFF >/dev/null ||
    ! cmake --build "$build" -j"$(nproc)" --target "${fuzzers[@]/#/fuzz_}" >/dev/null; then
    echo "the fuzzers did not build"
    echo "# pass 0"
    echo "# fail ${#fuzzers[@]}"
    exit 1
fi

pass=0
fail=0
for name in "${fuzzers[@]}"; do
    # New inputs the run finds go to a scratch copy, so the corpus in the tree stays as committed.
    scratch=$(mktemp -d)
    cp "$root/tests/fuzz/corpus/$name/"* "$scratch/"
    dict=()
    [ ! -f "$root/tests/fuzz/$name.dict" ] || dict=(-dict="$root/tests/fuzz/$name.dict")
    log="$artifacts/fuzz-$name.log"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$build/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts/fuzz-$name-" "${dict[@]}" "$scratch" \
        >"$log" 2>&1
    rc=$?
    rm -rf "$scratch"
    if [ "$rc" = 0 ]; then
        pass=$((pass + 1))
        echo "ok - fuzz_$name: $(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}') runs"
    else
        fail=$((fail + 1))
        echo "not ok - fuzz_$name (exit $rc), log: $log"
        grep -E 'ERROR|SUMMARY|Test unit written|runtime error' "$log" | head -10
    fi
done
echo "# pass $pass"
echo "# fail $fail"
[ "$fail" = 0 ]
