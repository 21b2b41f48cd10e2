#!/usr/bin/env bash
# Days off and workdays are imported as a person does it: the system menu's 导入放假安排, a file
# typed into the native file dialog, the outcome told in a message; a refused file (a day that
# does not exist) changes nothing, a good one is kept beside the database and the calendar on
# show draws its badges at once.
# Usage: tests/e2e/holidays_test.sh <build-dir>   (DISPLAY set)
source "$(dirname "$0")/lib.sh" "${1:-build}"

log="$work/program.log"
fail() { fail_showing holidays "$@"; }
kept="$XDG_DATA_HOME/tavelo/holidays.json"

# A stored place (no welcome), and a file that makes today a workday (班) of this year and
# covers the next, whatever the date the test runs on.
store_place
year=$(date +%Y)
today=$(date +%Y-%m-%d)
cat >"$work/today.json" <<JSON
{"years": {"$year": {"班": {"$today": "测试"}},
           "$((year + 1))": {"休": {"$((year + 1))-01-01": "元旦"}}}}
JSON
cp "$root/tests/holidays/bad-date.ics" "$work/bad-date.ics"

start_on_calendar

dialog_open() { windows_of Tavelo | xargs -r -n1 xdotool getwindowname 2>/dev/null | grep -qx "导入放假安排"; }
# import <file>: chooses the file through the system menu's item and its file dialog.
import() {
    xdotool mousemove --window "$main" 17 12 click 1
    sleep 0.2
    wait_for 5 count_is 2 || fail "the system menu did not open"
    xdotool key h
    wait_for 10 dialog_open || fail "the file dialog did not open"
    xdotool key ctrl+l
    xdotool type --delay 20 "$1"
    # The first Return may only complete the typed name; the dialog goes once the file is taken.
    for _ in 1 2 3; do
        dialog_open || break
        xdotool key Return
        wait_for 1 eval '! dialog_open' || true
    done
    ! dialog_open || fail "the file dialog stayed open"
}

echo "# a file with a day that does not exist is refused with its line, and nothing is kept"
import "$work/bad-date.ics"
wait_for 10 has_message "未导入：第 4 行：“20270931”不是有效的日期。" || fail "no refusal told: $(messages)"
xdotool key Return
wait_for 10 count_is 1 || fail "the message stayed"
[ ! -e "$kept" ] || fail "a refused file was kept"

echo "# a good file is kept, told, and today's cell shows its 班 at once"
today_cell
badge() { [ "$(count_pixels 138,58,20 $((cell_x - 25)) "$cell_top" 50 "$cell_h")" -gt 20 ]; }
! badge || fail "today carries a 班 before the import"
import "$work/today.json"
wait_for 10 has_message "已导入 $year、$((year + 1)) 年放假安排：休 1 天，班 1 天" || fail "no outcome told: $(messages)"
xdotool key Return
wait_for 10 count_is 1 || fail "the message stayed"
grep -q "\"$today\": \"测试\"" "$kept" || fail "the imported year was not kept: $(cat "$kept")"
wait_for 5 badge || fail "today's cell shows no 班 after the import"
echo "ok"
