#!/usr/bin/env bash
# Drives the real program as a person would, with real pointer and key events: opens today from
# the calendar, adds a note and a ledger entry through the dialogs, sees them listed, edits the
# ledger entry, deletes the note, and sees the day marked on the calendar; the database file is
# checked after each step. The pointer positions are those of the pages' 355x490 area.
# Usage: tests/e2e/entries_test.sh <build-dir>   (DISPLAY set)
source "$(dirname "$0")/lib.sh" "${1:-build}"

rows() { sqlite3 -separator '|' "$db" "select type, printf('%g', cont), remark, time from shzl order by id"; }
rows_are() { [ "$(rows)" = "$1" ]; }
# A real pointer click at a point of the page.
at() {
    page_click "$main" "$1" "$2"
    sleep 0.4
}
keys() { xdotool key --delay 40 "$@"; sleep 0.2; }
typed() { xdotool type --delay 30 "$1"; sleep 0.2; }


start_openbox

echo "# start and dismiss the welcome message"
"$root/scripts/tavelo-launch" &
pids+=($!)
wait_for 20 count_is 2 || fail "the window and the welcome message did not both appear"
dialog=$(one_window --name "$message_title") || fail "no single welcome message window"
xdotool windowactivate --sync "$dialog" key Return
wait_for 10 count_is 1 || fail "the welcome message did not close"
main=$(one_window --class Tavelo) || fail "no single program window"
xdotool windowactivate --sync "$main"
sleep 1

today=$(date +%Y-%m-%d)
today_cell
red_before=$(count_pixels red $((cell_x - 24)) "$cell_top" 48 "$cell_h")

echo "# open today from the calendar"
at "$cell_x" $((cell_top + cell_h / 2))
sleep 0.5
[ "$(count_pixels ink 0 30 300 30)" -gt 50 ] || fail "the entries page did not show its invitation row"

echo "# add a note through its dialog"
at 230 12                        # 记事 (the toolbar ends with 提醒)
at 178 218                       # the text area: the placeholder goes
typed "it's <b>e2e</b> \\ note"
keys shift+Tab ctrl+a; typed 5   # minute
keys shift+Tab ctrl+a; typed 7   # hour
at 178 218
keys Tab Return                  # 添加
wait_for 5 rows_are "sb|0|it's <b>e2e</b> \\ note|$today 07:05" ||
    fail "the note was not stored as typed: $(rows)"
sleep 0.5

echo "# add a ledger expense through its dialog"
at 276 12                        # 记账
at 178 230
typed "lunch & <i>tea</i>"
keys shift+Tab; typed 25.5       # amount
keys shift+Tab ctrl+a; typed 30  # minute
keys shift+Tab ctrl+a; typed 12  # hour
at 121 107                       # 支出
at 157 329                       # 添加
wait_for 5 rows_are "sb|0|it's <b>e2e</b> \\ note|$today 07:05
jz|-25.5|lunch & <i>tea</i>|$today 12:30" || fail "the ledger entry was not stored: $(rows)"
sleep 0.5
[ "$(count_pixels green 0 24 355 80)" -gt 5 ] || fail "the expense is not listed in green"
[ "$(count_pixels ink 0 62 300 36)" -gt 50 ] || fail "the note is not listed as the second row"

echo "# edit the ledger entry: income of 40"
at 178 44                        # first row: the 12:30 ledger entry
at 299 36                        # 编辑, at the row's right end
at 226 107
keys ctrl+a
typed 40
at 63 107                        # 收入
at 157 329                       # 保存
wait_for 5 rows_are "sb|0|it's <b>e2e</b> \\ note|$today 07:05
jz|40|lunch & <i>tea</i>|$today 12:30" || fail "the edit was not stored: $(rows)"
sleep 0.5
[ "$(count_pixels red 0 24 355 40)" -gt 5 ] || fail "the income is not listed in red"
[ "$(count_pixels green 0 24 355 80)" = 0 ] || fail "the old expense is still listed"

echo "# delete the note"
at 178 82                        # second row: the note
at 333 74                        # 删除, at the row's right end
at 157 120                       # 删除 in the question that follows
wait_for 5 rows_are "jz|40|lunch & <i>tea</i>|$today 12:30" || fail "the note was not deleted: $(rows)"
sleep 0.5

echo "# back to the calendar: today is marked"
at 178 12                        # 日历
sleep 1
red_after=$(count_pixels red $((cell_x - 24)) "$cell_top" 48 "$cell_h")
[ "$red_after" -gt $((red_before + 5)) ] || fail "today's cell shows no income mark ($red_before -> $red_after red pixels)"
echo "entries test passed"
