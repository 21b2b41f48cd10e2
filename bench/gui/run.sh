#!/usr/bin/env bash
# Prints the window's speed figures: the median ServerFun round trip from page script; the time
# from process start to the calendar's load event (its marks drawn) with 0, 100,000 and 1,000,000
# entries next to a bare WebKitGTK window, measured in turns; and the memory of all processes of
# each (proportional set size, so shared pages count once) once the window has settled; and the
# time to the first calendar pixels, from the picture kept when the calendar last rested.
# Usage: bench/gui/run.sh <build-dir> [runs] [counts]   (DISPLAY set, e.g. under xvfb-run -a)
set -euo pipefail
# A desktop session has a session bus; without one, every GTK program here would first try to
# start one (dbus-launch), and that, not the window, would be timed.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    exec dbus-run-session -- "$0" "$@"
fi
build=$(cd "${1:-build}" && pwd)
runs=${2:-10}
counts=${3:-"0 100000 1000000"}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$here/lib.sh"

"$build/tests/pages/tavelo_pagetest" "$root/tests/pages/fixtures" "$here/serverfun.bench.js" |
    sed -n 's/^# \(ServerFun.*\)/\1/p'

# Milliseconds from just before exec to the load event the program prints.
startup() {
    local start end
    start=$(date +%s.%N)
    end=$("$@" | sed -n 's/^first-load //p' | head -n1)
    echo "($end - $start) * 1000" | bc -l
}
# Milliseconds from just before exec to the first calendar pixels: the kept picture painted.
first_pixels() {
    local start end
    start=$(date +%s.%N)
    end=$("$@" | sed -n 's/^first-pixels //p' | head -n1)
    [ -n "$end" ] && echo "($end - $start) * 1000" | bc -l
}
# Runs the window until it has kept a picture of its calendar for the next start.
keep_picture() {
    local out="$work/keep.$$" pid i
    (cd "$1" && TAVELO_REPORT_PAGES=1 exec "$build/app/gtk/tavelo" >"$out" 2>/dev/null) &
    pid=$!
    for i in $(seq 400); do
        grep -q '^snapshot kept' "$out" 2>/dev/null && break
        sleep 0.05
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
median() { sort -n | awk '{v[NR]=$1} END {m=int((NR+1)/2); printf "%.1f", v[m]}'; }

# MiB of memory once a started window has shown its page and its memory has stopped moving.
settled_memory() {
    local dir=$1
    shift
    local out="$work/out.$$" pid now i
    (cd "$dir" && exec "$@" >"$out" 2>/dev/null) &
    pid=$!
    for i in $(seq 200); do
        grep -q '^\(page\|first-load\) ' "$out" 2>/dev/null && break
        sleep 0.05
    done
    now=$(settled_pss "$pid")
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "$now / 1024" | bc
}

# The program's own tables with entries spread over the ten years up to today, and a stored
# position that keeps the welcome message out of the measurement.
make_db() {
    local dir=$1 count=$2
    mkdir -p "$dir"
    sqlite3 "$dir/taveloDB.db" <<SQL
CREATE TABLE [parameter] ([name] NVARCHAR(20) NOT NULL,[parameter1] NVARCHAR(20),[parameter2] NVARCHAR(20),PRIMARY KEY ([name] ASC));
CREATE TABLE [shzl] ([id] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,[time] DATETIME NOT NULL, [type] NVARCHAR(10) NOT NULL, [cont] INT64(20), [remark] NVARCHAR(500));
insert into parameter values('pos','10.00000000','10.00000000');
insert into shzl(time,type,cont,remark)
  with recursive n(i) as (select 0 union all select i + 1 from n where i < $count - 1)
  select date('now', '-' || (i % 3650) || ' days') || printf(' %02d:%02d', i % 24, i % 60),
         case i % 3 when 0 then 'sb' when 1 then 'jz' else 'tx' end,
         case i % 3 when 1 then (i % 200) - 100 else 0 end, 'entry ' || i
  from n where $count > 0;
SQL
}

bare_memory=$(settled_memory "$work" "$build/bench/gui/bench_bare_webview" --stay)
for count in $counts; do
    dir="$work/db-$count"
    make_db "$dir" "$count"
    # The first start gives the file what the program adds to it once; it is not counted.
    (cd "$dir" && TAVELO_REPORT_FIRST_LOAD=1 "$build/app/gtk/tavelo" >/dev/null)
    app=()
    bare=()
    for _ in $(seq "$runs"); do
        bare+=("$(startup "$build/bench/gui/bench_bare_webview")")
        app+=("$(cd "$dir" && TAVELO_REPORT_FIRST_LOAD=1 startup "$build/app/gtk/tavelo")")
    done
    b=$(printf '%s\n' "${bare[@]}" | median)
    a=$(printf '%s\n' "${app[@]}" | median)
    keep_picture "$dir"
    pixels=()
    for _ in $(seq "$runs"); do
        pixels+=("$(cd "$dir" && TAVELO_REPORT_FIRST_LOAD=1 first_pixels "$build/app/gtk/tavelo")")
    done
    p=$(printf '%s\n' "${pixels[@]}" | grep . | median)
    echo "$count entries: start to the first calendar pixels (its picture kept at the last rest), median of" \
         "$runs: $p ms, $(echo "$p / $b" | bc -l | cut -c1-4) of the bare window's start"
    m=$(settled_memory "$dir" env TAVELO_REPORT_PAGES=1 "$build/app/gtk/tavelo")
    echo "$count entries: start to calendar drawn, median of $runs: tavelo $a ms, bare WebKitGTK" \
         "window $b ms, ratio $(echo "$a / $b" | bc -l | cut -c1-4); memory settled: tavelo $m MiB," \
         "bare $bare_memory MiB, ratio $(echo "$m / $bare_memory" | bc -l | cut -c1-4)"
done
