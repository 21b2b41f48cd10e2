#!/usr/bin/env bash
# A backup is taken and brought back as a person does it: the system menu's 备份与恢复, 立即备份,
# an entry added after it, the backup restored (the entry gone from the calendar), then the copy
# set aside before that restore restored in turn (the entry back).
# Usage: tests/e2e/backups_test.sh <build-dir>   (DISPLAY set)
source "$(dirname "$0")/lib.sh" "${1:-build}"

log="$work/program.log"
fail() { fail_showing backups "$@"; }
entries() { sqlite3 "$db" "select count(*) from shzl"; }
at() { page_click "$main" "$1" "$2"; sleep 0.4; }

# A stored place (no welcome) and an empty ledger.
store_place

start_on_calendar
sleep 1
today_cell
marks() { count_pixels red $((cell_x - 24)) "$cell_top" 48 "$cell_h"; }
red_before=$(marks)
marked() { [ "$(marks)" -gt $((red_before + 5)) ]; }

# open_backups: the system menu's 备份与恢复 (its access key B).
open_backups() {
    local shown
    shown=$(pages_shown 216)
    xdotool mousemove --window "$main" 17 12 click 1
    wait_for 5 count_is 2 || fail "the system menu did not open"
    xdotool key b
    wait_for 10 more_pages 216 "$shown" || fail "the backup page did not open"
    sleep 0.5
}
# restore_newest: chooses the first (newest) copy of the list and confirms its restore.
restore_newest() {
    at 100 82
    at 236 12
    at 275 477
}
back_to_calendar() {
    local shown
    shown=$(pages_shown 187)
    at 20 12
    wait_for 10 more_pages 187 "$shown" || fail "the calendar did not come back"
    sleep 1
}

echo "# a backup taken from the menu"
open_backups
at 78 12
copy() { ls "$XDG_DATA_HOME/tavelo/backups" 2>/dev/null | grep -qE '^taveloDB-[0-9-]{17}\.db$'; }
wait_for 10 copy || fail "no backup was written"
sleep 0.5
mkdir -p "$build/artifacts"
scrot -o "$build/artifacts/e2e-backups-taken.png" >/dev/null 2>&1 || true

echo "# an entry added after it is marked on the calendar"
tavelo add ledger --db "$db" --at "$(date +%Y-%m-%d) 12:00" --amount 500 稿费 >/dev/null
back_to_calendar
wait_for 10 marked || fail "the added entry is not marked on today's cell"

echo "# the backup restored: the entry is gone"
open_backups
restore_newest
wait_for 10 eval '[ "$(entries)" = 0 ]' || fail "the restore did not bring the backup back: $(entries) entries"
ls "$XDG_DATA_HOME/tavelo/backups" | grep -q -- '-before-restore\.db$' || fail "nothing was set aside"
back_to_calendar
wait_for 10 eval '! marked' || fail "today's cell is still marked after the restore"

echo "# the copy set aside restored: the entry is back"
open_backups
restore_newest
wait_for 10 eval '[ "$(entries)" = 1 ]' || fail "the set-aside copy did not come back: $(entries) entries"
back_to_calendar
wait_for 10 marked || fail "today's cell is not marked after undoing the restore"
echo "ok"
