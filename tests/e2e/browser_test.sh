#!/usr/bin/env bash
# The program's pages are all the view ever shows, as a person would find with the pointer: the
# window's own menu pops up on the caption (so a popup would be seen), but a right click on a
# quick-launch icon brings no web menu; a button's tooltip goes when it is clicked and stays away
# from the dialog it opened; once the file dialog is cancelled, keys reach the add dialog again
# without a click; an address dragged in from another program (a file, a picture of the
# program's own) loads nothing and the board stays.
# Usage: tests/e2e/browser_test.sh <build-dir>   (DISPLAY set)
source "$(dirname "$0")/lib.sh" "${1:-build}"

log="$work/program.log"
fail() { fail_showing browser "$@"; }
# Popups are windows of the program's own, told apart by the type GTK gives them: POPUP_MENU
# for a menu, TOOLTIP for a tooltip.
popups() {  # popups <type>
    local w
    for w in $(windows_of Tavelo); do
        xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q "_NET_WM_WINDOW_TYPE_$1\b" && echo "$w"
    done | wc -l
}
menu_shown() { [ "$(popups POPUP_MENU)" -gt 0 ]; }
tooltip_shown() { [ "$(popups TOOLTIP)" -gt 0 ]; }
menu_gone() { ! menu_shown; }
tooltip_gone() { ! tooltip_shown; }
pages_log() { grep '^page ' "$log" || true; }
on_board_only() { [ "$(pages_log | tail -1)" = "page tavelo://app/HTML/200" ]; }

# A stored place (no welcome) and one quick-launch category, whose board shows the add cell.
mkdir -p "$XDG_DATA_HOME/tavelo"
python3 - "$db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.executescript("""
CREATE TABLE [parameter] ([name] NVARCHAR(20) NOT NULL,[parameter1] NVARCHAR(20),[parameter2] NVARCHAR(20),PRIMARY KEY ([name] ASC));
CREATE TABLE IF NOT EXISTS [rjbqhItem] ([itemID] INTEGER PRIMARY KEY AUTOINCREMENT,[itemName] TEXT);
CREATE TABLE IF NOT EXISTS [rjbqhNode] ([nodeID] INTEGER PRIMARY KEY AUTOINCREMENT,[itemID] INTEGER,[nodeName] TEXT,[nodePath] TEXT);
INSERT INTO parameter VALUES('pos','60.00000000','60.00000000');
INSERT INTO rjbqhItem(itemName) VALUES('abc');
""")
db.commit()
PY

start_openbox

TAVELO_REPORT_PAGES=1 "$root/scripts/tavelo-launch" >"$log" 2>&1 &
app=$!
pids+=("$app")
wait_for 20 count_is 1 || fail "the program's window did not come"
main=$(one_window --class Tavelo) || fail "no single program window"
calendar_shown() { pages_log | grep -qx 'page tavelo://app/HTML/187'; }
wait_for 20 calendar_shown || fail "the calendar did not load"
xdotool windowactivate --sync "$main"

echo "# the window's own menu is a popup that shows; it opens the quick-launch board"
xdotool mousemove --window "$main" 120 12 click 3
wait_for 5 menu_shown || fail "the window's menu did not pop up"
xdotool key q
wait_for 10 on_board_only || fail "the quick-launch board did not open: $(pages_log | tail -1)"
wait_for 5 menu_gone || fail "the window's menu did not close"

# The add cell is the board's first cell, below the category strip.
cell_x=32
cell_y=52
echo "# a right click on a quick-launch icon shows no web menu and keeps the board"
xdotool mousemove --window "$main" $((page_left + cell_x)) $((page_top + cell_y)) click 3
! wait_for 2 menu_shown || fail "a menu popped up on the icon's right click"
on_board_only || fail "the right click left the board: $(pages_log | tail -1)"

echo "# the add cell's tooltip goes when it is clicked, and stays away from the dialog"
xdotool mousemove --window "$main" $((page_left + cell_x + 2)) $((page_top + cell_y + 2))
xdotool mousemove --window "$main" $((page_left + cell_x + 4)) $((page_top + cell_y + 4))
wait_for 5 tooltip_shown || fail "the add cell's tooltip did not show"
xdotool click 1
wait_for 5 tooltip_gone || fail "the tooltip stayed after the click"
! wait_for 2 tooltip_shown || fail "the tooltip came back over the dialog"
xdotool key Escape

echo "# the keyboard is back in the add dialog once the file dialog has closed"
page_click "$main" "$cell_x" "$cell_y"
page_click "$main" 126 100          # 文件
page_click "$main" 167 82           # the path field
xdotool type --delay 30 "/etc/hostname"
page_click "$main" 268 83           # 浏览..
wait_for 10 count_is 2 || fail "the file dialog did not open"
chooser=$(windows_of Tavelo | grep -vx "$main" | head -n1)
xdotool windowactivate --sync "$chooser" key Escape
wait_for 10 count_is 1 || fail "the file dialog did not close"
# No click: Tab leads from the file field to the name field, and Enter there adds.
xdotool key Tab
xdotool type --delay 40 "zz"
xdotool key Return
node_added() { [ "$(sqlite3 "$db" "select nodeName || '|' || nodePath from rjbqhNode")" = "zz|/etc/hostname" ]; }
wait_for 10 node_added || fail "the keys after the file dialog did not arrive: $(sqlite3 "$db" 'select * from rjbqhNode')"
wait_for 10 on_board_only || fail "the board did not come back: $(pages_log | tail -1)"

echo "# addresses dragged in from another program load nothing"
cc -o "$work/drag_source" "$root/tests/e2e/drag_source.c" $(pkg-config --cflags --libs gtk+-3.0) ||
    fail "the drag source did not build"
# Drags the address from a window of another program and drops it on the board's empty part.
drag_in() {  # drag_in <uri>
    local source_pid source_window
    "$work/drag_source" "$1" &
    source_pid=$!
    pids+=("$source_pid")
    source_window=$(one_window --name '^drag source$') || fail "the drag source did not show"
    xdotool windowmove --sync "$source_window" 600 400
    eval "$(xdotool getwindowgeometry --shell "$main")"
    local drop_x=$((X + page_left + 180)) drop_y=$((Y + page_top + 300))
    xdotool mousemove --window "$source_window" 40 40 mousedown 1
    for step in 10 20 40 80 160; do
        xdotool mousemove_relative -- -"$step" -"$step"
    done
    xdotool mousemove "$drop_x" "$drop_y"
    xdotool mousemove $((drop_x + 5)) $((drop_y + 5))
    xdotool mouseup 1
    left_board() { [ "$(pages_log | tail -1)" != "page tavelo://app/HTML/200" ]; }
    ! wait_for 3 left_board || fail "the drop of $1 loaded: $(pages_log | tail -1)"
    kill "$source_pid"
    wait_for 5 gone "$source_pid" || fail "the drag source did not end"
}
drag_in "tavelo://app/ICON/128"
drag_in "file:///etc/hostname"
kill -0 "$app" || fail "the program ended"
echo "ok"
