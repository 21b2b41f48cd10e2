#!/usr/bin/env bash
# The calendar at once: once the calendar of today's month has rested, a picture of it is kept;
# the next start paints that picture before the page has loaded, then the live page takes over
# and answers the pointer. A picture of another day, or of marks that have changed since, is not
# shown.
# Usage: tests/e2e/snapshot_test.sh <build-dir>   (DISPLAY set)
source "$(dirname "$0")/lib.sh" "${1:-build}"

log="$work/program.log"
fail() { fail_showing snapshot "$@"; }
folder="$XDG_DATA_HOME/tavelo"
kept() { grep -q '^snapshot kept$' "$log"; }
# The line number of the first line of the log that starts so, or a large one when none does.
line_of() { grep -n "^$1" "$log" | head -n1 | cut -d: -f1 | grep . || echo 999999; }
close_window() {
    xdotool windowclose "$main" 2>/dev/null || true
    wait_for 20 gone "$app" || fail "the program did not end"
}

store_place
echo "# the calendar at rest is kept as a picture"
start_on_calendar
wait_for 20 kept || fail "no picture was kept: $(cat "$log")"
[ -s "$folder/calendar-snapshot.png" ] && grep -q "^day=$(date +%Y-%m-%d)$" "$folder/calendar-snapshot.txt" ||
    fail "the picture or its record is missing"
close_window

echo "# the next start paints the picture before the page has loaded"
start_reporting
wait_for 20 eval '[ "$(pages_shown 187)" -gt 0 ]' || fail "the calendar did not load"
[ "$(line_of first-pixels)" -lt "$(line_of 'page tavelo://app/HTML/187')" ] ||
    fail "the picture was not painted before the page: $(cat "$log")"
main=$(one_window --class Tavelo) || fail "no single program window"
xdotool windowactivate --sync "$main"

echo "# then the live page answers the pointer"
today_cell
page_click "$main" "$cell_x" $((cell_top + cell_h / 2))
wait_for 10 more_pages 176 0 || fail "a click on today did not open its entries"
close_window

echo "# a picture of marks that changed since (an entry added from a terminal) is not shown"
tavelo add note --db "$folder" --at "$(date +%Y-%m-%d) 08:00" "from a terminal" >/dev/null
start_reporting
wait_for 20 eval '[ "$(pages_shown 187)" -gt 0 ]' || fail "the calendar did not load"
grep -q '^first-pixels' "$log" && fail "a picture of other marks was shown"
main=$(one_window --class Tavelo) || fail "no single program window"
wait_for 20 kept || fail "no picture was kept of the new marks"
close_window

echo "# a picture of another day is not shown"
sed -i "s/^day=.*/day=2000-01-01/" "$folder/calendar-snapshot.txt"
start_reporting
wait_for 20 eval '[ "$(pages_shown 187)" -gt 0 ]' || fail "the calendar did not load"
grep -q '^first-pixels' "$log" && fail "a picture of another day was shown"
echo "ok"
