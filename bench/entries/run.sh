#!/usr/bin/env bash
# Prints how long the entries page takes from the request for a month with 1,000 entries to the
# list drawn on screen (target: under 100 ms), and from a search's request to its first page
# drawn (target: under 150 ms). Not part of the tests.
# Usage: bench/entries/run.sh <build-dir> [counts of entries before the month]
#   (DISPLAY set, e.g. under xvfb-run -a; the counts default to "0 1000000")
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for others in ${2:-0 1000000}; do
    sed "s/__OTHERS__/$others/" "$here/entries.bench.js" > "$work/entries-$others.bench.js"
    "$build/tests/pages/tavelo_pagetest" "$root/tests/pages/fixtures" "$work/entries-$others.bench.js" |
        sed -n 's/^# \(entries page.*\)/\1/p;/^not ok/p'
done
