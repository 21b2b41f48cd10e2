#!/usr/bin/env bash
# Prints the CPU time the program spends showing the calendar while nothing happens, next to a
# bare WebKitGTK window idling beside it: both are started on their own virtual screen, left to
# draw and settle, and the CPU time of each whole process tree (WebKit's web and network
# processes included) is read at the start and end of the idle period.
# Usage: bench/gui/idle.sh <build-dir> [seconds]   (default 600)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
seconds=${2:-600}
source "$(dirname "$0")/lib.sh"
own_screen "$0" "$build" "$seconds"
start_program_on_calendar "$build"
"$build/bench/gui/bench_bare_webview" --stay >"$work/bare.log" 2>&1 &
bare=$!
pids+=("$bare")

wait_for 30 grep -q '^first-load ' "$work/bare.log" ||
    { echo "the bare window did not load" >&2; exit 1; }

# Settled: both trees spend under 3 ticks in each of three seconds running (up to a minute).
calm=0
last_app=$(cpu_ticks "$app")
last_bare=$(cpu_ticks "$bare")
for _ in $(seq 60); do
    sleep 1
    now_app=$(cpu_ticks "$app")
    now_bare=$(cpu_ticks "$bare")
    if [ $((now_app - last_app)) -lt 3 ] && [ $((now_bare - last_bare)) -lt 3 ]; then
        calm=$((calm + 1))
        [ "$calm" -ge 3 ] && break
    else
        calm=0
    fi
    last_app=$now_app
    last_bare=$now_bare
done
[ "$calm" -ge 3 ] || echo "note: the windows did not settle within a minute" >&2

start_app=$(cpu_ticks "$app")
start_bare=$(cpu_ticks "$bare")
thread_wakeups "$app" >"$work/app.woken"
thread_wakeups "$bare" >"$work/bare.woken"
# The idle period itself is what is measured.
sleep "$seconds"
end_app=$(cpu_ticks "$app")
end_bare=$(cpu_ticks "$bare")
woken_app=$(thread_wakeups "$app" | woken_between "$work/app.woken" -)
woken_bare=$(thread_wakeups "$bare" | woken_between "$work/bare.woken" -)

hz=$(getconf CLK_TCK)
a=$(echo "scale=2; ($end_app - $start_app) / $hz" | bc -l)
b=$(echo "scale=2; ($end_bare - $start_bare) / $hz" | bc -l)
ratio=$(echo "scale=2; if ($end_bare == $start_bare) -1 else ($end_app - $start_app) / ($end_bare - $start_bare)" | bc -l)
echo "idle CPU over ${seconds} s on the calendar: tavelo ${a} s, bare WebKitGTK window ${b} s," \
     "ratio ${ratio} (-1: the bare window spent nothing)"
echo "per 10 minutes: tavelo $(echo "scale=2; $a * 600 / $seconds" | bc -l) s," \
     "bare $(echo "scale=2; $b * 600 / $seconds" | bc -l) s"
echo "wake-ups (voluntary context switches of the threads alive at the end) over ${seconds} s: tavelo $woken_app," \
     "bare $woken_bare"
