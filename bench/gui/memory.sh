#!/usr/bin/env bash
# Prints the memory of all the program's processes after the first 100 of a run of page switches
# (the calendar and a day's list in turn, by Enter and Escape) and month steps (Page Down on the
# calendar), and after all of them, with the growth between the two in %.
# Usage: bench/gui/memory.sh <build-dir> [count]   (default 1000 of each)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
count=${2:-1000}
source "$(dirname "$0")/lib.sh"
own_screen "$0" "$build" "$count"
start_program_on_calendar "$build"
xdotool windowactivate --sync "$main" 2>/dev/null

shown() { grep -c "^page tavelo://app/HTML/$1\$" "$work/app.log" || true; }
more_shown() { [ "$(shown "$1")" -gt "$2" ]; }
# One switch: a key or a click, then waited for until the page has loaded.
switch_to() {  # switch_to <page> <command...>
    local page=$1 before
    before=$(shown "$page")
    shift
    "$@"
    wait_for 20 more_shown "$page" "$before" || { echo "page $page did not load" >&2; exit 1; }
}
# Each round: the selected day's list (Enter) and back to the calendar (Escape), two switches,
# then two month steps.
rounds() {
    for _ in $(seq "$1"); do
        switch_to 176 xdotool key Return
        switch_to 187 xdotool key Escape
        xdotool key --delay 20 Next Next
    done
}
rounds 50
read -r pss_first rss_first < <(echo "$(settled_pss "$app") $(rss "$app")")
rounds $(( (count - 100) / 2 ))
read -r pss_all rss_all < <(echo "$(settled_pss "$app") $(rss "$app")")

growth() { echo "scale=1; ($2 - $1) * 100 / $1" | bc -l; }
echo "after 100 page switches and month steps: PSS $((pss_first / 1024)) MiB," \
     "RSS $((rss_first / 1024)) MiB"
echo "after $count of each: PSS $((pss_all / 1024)) MiB, RSS $((rss_all / 1024)) MiB"
echo "growth: PSS $(growth "$pss_first" "$pss_all") %, RSS $(growth "$rss_first" "$rss_all") %"
