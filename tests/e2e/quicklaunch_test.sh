#!/usr/bin/env bash
# The quick-launch board in the real program: a target whose file is gone and one whose address
# is not an address each say so in a message box naming the target, and the program goes on.
# Usage: tests/e2e/quicklaunch_test.sh <build-dir>   (DISPLAY set)
source "$(dirname "$0")/lib.sh" "${1:-build}"
shots=${TAVELO_ARTIFACTS:-$build/artifacts}
mkdir -p "$shots"
start_openbox

log="$work/program.log"
TAVELO_REPORT_PAGES=1 TAVELO_REPORT_MESSAGES=1 "$root/scripts/tavelo-launch" >"$log" 2>&1 &
pids+=($!)
wait_for 20 count_is 2 || fail_showing quicklaunch-e2e "the window and the welcome message did not both appear"
dialog=$(one_window --name "$message_title") || fail "no single welcome message window"
xdotool windowactivate --sync "$dialog" key Return
wait_for 10 count_is 1 || fail "the welcome message did not close on Return"
main=$(one_window --class Tavelo) || fail "no single program window"

# The first start made the tables; the board reads them when it is shown.
sqlite3 "$db" "insert into rjbqhItem(itemName) values('Tools');
    insert into rjbqhNode(itemID,nodeName,nodePath) values(1,'gone','$work/gone/report.pdf');
    insert into rjbqhNode(itemID,nodeName,nodePath) values(1,'badsite','http://exa mple.org/')"

page_shown() { [ "$(grep '^page ' "$log" | tail -n1)" = "page tavelo://app/HTML/$1" ]; }
xdotool mousemove --window "$main" 17 12 click 1
menu_open() { xdotool search --onlyvisible --classname '^tavelo$' 2>/dev/null | wc -l | grep -qv '^1$'; }
wait_for 5 menu_open || fail "the system menu did not open"
xdotool key q
wait_for 10 page_shown 200 || fail_showing quicklaunch-e2e "the menu did not show the quick-launch board"

messages() { grep '^message ' "$log" | cut -c9- || true; }
said() { messages | grep -qxF "$1"; }
# A click on a target of the grid's one row below one tab row: two targets and the add cell
# share the page's 355 pixels.
for row in "1|无法打开“gone”：文件或文件夹不存在" "2|无法打开“badsite”：网址无效"; do
    column=${row%%|*}
    expected=${row#*|}
    wait_for 10 count_is 1 || fail "a message box is still open"
    page_click "$main" $((118 * column - 59)) 48
    wait_for 10 said "$expected" || fail_showing quicklaunch-e2e "no message \"$expected\": $(messages)"
    box=$(one_window --name "$message_title") || fail "no message box on screen for $expected"
    [ "$column" = 2 ] || scrot -o "$shots/quicklaunch-e2e-missing.png" >/dev/null 2>&1 || true
    xdotool windowactivate --sync "$box" key Return
done
wait_for 10 count_is 1 || fail "the last message box did not close"
[ "$(messages | wc -l)" = 3 ] || fail "messages were: $(messages)"
echo "ok - a target that cannot be opened is named with the reason"
