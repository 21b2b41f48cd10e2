#!/usr/bin/env bash
# Prints the CPU time of all the program's processes while its picture show cycles (a picture
# every 2 seconds, the show's own pace, over two pictures of the page tests), chosen from the
# system menu as a person does.
# Usage: bench/gui/pictures.sh <build-dir> [seconds]   (default 60)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
seconds=${2:-60}
source "$(dirname "$0")/lib.sh"
own_screen "$0" "$build" "$seconds"
start_program_on_calendar "$build"
mkdir -p "$XDG_DATA_HOME/tavelo/tpx"
cp "$root/tests/pages/fixtures/pictures/800x600.png" "$XDG_DATA_HOME/tavelo/tpx/landscape.png"
cp "$root/tests/pages/fixtures/pictures/40x30.png" "$XDG_DATA_HOME/tavelo/tpx/tiny.png"

# The system menu opens as a second window of the program; its P chooses the picture show.
xdotool mousemove --window "$main" 17 12 click 1
menu_open() { [ "$(xdotool search --onlyvisible --classname '^tavelo$' 2>/dev/null | wc -l)" -gt 1 ]; }
wait_for 5 menu_open || { echo "the system menu did not open" >&2; exit 1; }
xdotool key p
wait_for 20 grep -q '^page tavelo://app/HTML/103$' "$work/app.log" ||
    { echo "the picture show did not load" >&2; exit 1; }

start=$(cpu_ticks "$app")
# The cycling period itself is what is measured.
sleep "$seconds"
spent=$(( $(cpu_ticks "$app") - start ))
hz=$(getconf CLK_TCK)
echo "picture show cycling for ${seconds} s: tavelo $(echo "scale=2; $spent / $hz" | bc -l) s of CPU," \
     "$(echo "scale=1; $spent * 100 / $hz / $seconds" | bc -l) % of one core"
