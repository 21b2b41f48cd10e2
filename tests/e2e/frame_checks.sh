#!/usr/bin/env bash
# Drives the real program's own frame and its place on the desktop under one window manager, with
# real pointer and key events: no frame of the window manager's, the frame's lines, the window
# kept below, sticky, off the task bar and in view while the desktop is shown, the caption text
# active and inactive, the hovered close button, maximize and restore, the system menu's pages,
# the about button, a drag on the caption, a note typed while attached, keys reaching the page
# again once a message box has closed, and one stored position at close. Screenshots go to $TAVELO_ARTIFACTS as frame-<wm>-*.png.
# Usage: tests/e2e/frame_checks.sh <build-dir> <openbox|xfwm4>   (DISPLAY set)
source "$(dirname "$0")/lib.sh" "${1:-build}"
wm=${2:-openbox}
artifacts=${TAVELO_ARTIFACTS:-$build/artifacts}
mkdir -p "$artifacts"

case "$wm" in
    openbox)
        start_openbox
        ;;
    xfwm4)
        # Xfwm4 reads its settings over a session bus of its own, ended with the script.
        bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
        pids+=("$(echo "$bus" | sed -n 2p)")
        DBUS_SESSION_BUS_ADDRESS=$(echo "$bus" | sed -n 1p) \
            xfwm4 --replace --sm-client-disable >/dev/null 2>&1 &
        pids+=($!)
        ;;
    *) fail "unknown window manager $wm" ;;
esac
# Ready when the window manager named on the root window is the one started here.
wm_ready() { wmctrl -m 2>/dev/null | grep -qi "^Name: $wm"; }
wait_for 20 wm_ready || fail "$wm did not start"

pages_log="$work/pages.log"
: >"$pages_log"
export TAVELO_REPORT_PAGES=1
export TAVELO_REPORT_MESSAGES=1
start_program() {
    "$root/scripts/tavelo-launch" >>"$pages_log" 2>&1 &
    app=$!
    pids+=($app)
}
pos() { sqlite3 "$db" "select parameter1 || ',' || parameter2 from parameter where name='pos'"; }
page_shown() { [ "$(grep '^page ' "$pages_log" | tail -n1)" = "page tavelo://app/HTML/$1" ]; }
state() { xprop -id "$main" _NET_WM_STATE _NET_WM_DESKTOP; }
geometry() { eval "$(xdotool getwindowgeometry --shell "$main")"; }
# Saves the window as it looks now.
snap() {
    geometry
    scrot -o -a "$X,$Y,$WIDTH,$HEIGHT" "$artifacts/frame-$wm-$1.png" >/dev/null 2>&1 ||
        fail "no screenshot $1"
}
# Points in window coordinates; the buttons from the right edge, as the frame lays them out.
click_at() { xdotool mousemove --window "$main" "$1" "$2" click 1; }
close_x() { geometry; echo $((WIDTH - 16)); }
maximize_x() { geometry; echo $((WIDTH - 40)); }
about_x() { geometry; echo $((WIDTH - 64)); }
# Pixels of an exact colour in the caption text's place.
caption_pixels() {
    shoot
    geometry
    python3 "$root/tests/e2e/pixels.py" "$shot" count "$1" $((X + 86)) $((Y + 3)) 150 20
}
close_hovered() { [ "$(window_red_in_close)" -gt 40 ]; }
window_red_in_close() {
    shoot
    geometry
    python3 "$root/tests/e2e/pixels.py" "$shot" count 224,67,67 $((X + WIDTH - 28)) $((Y + 2)) 24 22
}

echo "# [$wm] first start: the welcome message, then the frame"
start_program
wait_for 20 count_is 2 || fail "the window and the welcome message did not both appear"
dialog=$(one_window --name "$message_title") || fail "no single welcome message window"
xdotool windowactivate --sync "$dialog" key Return
wait_for 10 count_is 1 || fail "the welcome message did not close"
main=$(one_window --class Tavelo) || fail "no single program window"
wait_for 10 page_shown 187 || fail "the calendar was not loaded"

geometry
[ "$WIDTH,$HEIGHT" = "363,519" ] || fail "the window is $WIDTH x $HEIGHT, not the pages' 355 x 490 in the frame"
extents=$(xprop -id "$main" _NET_FRAME_EXTENTS | sed -n 's/.* = //p')
[ -z "$extents" ] || [ "$extents" = "0, 0, 0, 0" ] || fail "the window manager framed the window: $extents"
[ "$(xprop -id "$main" WM_NAME | sed -n 's/.* = //p')" = '"Tavelo"' ] || fail "the window is not titled Tavelo"
icons=$(xprop -id "$main" _NET_WM_ICON)
[[ "$icons" == *"Icon (128 x 128)"* ]] || fail "the window has no icon of its own"
for point in "0 100:153,187,232" "1 100:240,245,250" "$((WIDTH - 1)) 300:153,187,232" \
             "$((WIDTH - 2)) 300:240,245,250" "200 $((HEIGHT - 1)):153,187,232" "200 0:153,187,232"; do
    got=$(window_pixel "$main" ${point%%:*})
    [ "$got" = "${point##*:}" ] || fail "frame pixel at ${point%%:*} is $got, not ${point##*:}"
done
state | grep -q _NET_WM_STATE_BELOW || fail "the window is not kept below: $(state)"
state | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "the window is on the task bar: $(state)"
state | grep -q _NET_WM_STATE_SKIP_PAGER || fail "the window is on the pager: $(state)"
state | grep -Eq '_NET_WM_STATE_STICKY|_NET_WM_DESKTOP\(CARDINAL\) = 4294967295' ||
    fail "the window is not on every workspace: $(state)"

echo "# [$wm] active and inactive caption"
# A click on the caption makes the window active, as for a person.
click_at 200 12
active() { [ "$(xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p')" = "$(printf '0x%x' "$main")" ]; }
wait_for 5 active || fail "the window did not become active"
# One solid dark blue, no white copy with a dark edge around it.
navy() { [ "$(caption_pixels 26,68,128)" -gt 20 ] && [ "$(caption_pixels 255,255,255)" = 0 ]; }
wait_for 5 navy || fail "the active caption text is not solid RGB 26,68,128"
snap active
xmessage -geometry +700+600 "another window" &
other=$!
pids+=($other)
wait_for 10 eval '! active' || xdotool search --sync --onlyvisible --class Xmessage windowactivate 2>/dev/null
green() { [ "$(caption_pixels 18,93,9)" -gt 20 ] && [ "$(caption_pixels 26,68,128)" = 0 ]; }
wait_for 10 green || fail "the inactive caption text is not RGB 18,93,9"
snap inactive
kill "$other"

echo "# [$wm] the close button's hover picture comes and goes"
# The pointer travels along the caption to the button, as a hand moves it.
xdotool mousemove --window "$main" 200 12
for x in 240 280 320 $(close_x); do xdotool mousemove --window "$main" "$x" 12; done
wait_for 5 close_hovered || fail "the close button did not show its hover picture"
# The tooltip is a second small window of the program's.
second_window() { xdotool search --onlyvisible --classname '^tavelo$' 2>/dev/null | wc -l | grep -qv '^1$'; }
wait_for 5 second_window || fail "the close button's tooltip did not show"
snap close-hovered
xdotool mousemove --window "$main" 200 12
wait_for 5 eval '! close_hovered' || fail "the close button kept its hover picture on the caption"

echo "# [$wm] maximize and restore"
screen_w=$(xdpyinfo | sed -n 's/.*dimensions: *\([0-9]*\)x.*/\1/p')
click_at "$(maximize_x)" 12
maximized() { geometry; [ "$WIDTH" = "$screen_w" ]; }
wait_for 10 maximized || fail "the window was not maximised ($WIDTH wide)"
xdotool mousemove --window "$main" 200 12
sleep 0.3
snap maximized
click_at "$(maximize_x)" 12
restored() { geometry; [ "$WIDTH,$HEIGHT" = "363,519" ]; }
wait_for 10 restored || fail "the window was not restored ($WIDTH x $HEIGHT)"

echo "# [$wm] the system menu leads to every page"
for entry in "q:200" "p:103" "l:187"; do
    click_at 17 12
    wait_for 5 second_window || fail "the system menu did not open"
    [ "$entry" != "q:200" ] || snap system-menu
    xdotool key "${entry%%:*}"
    wait_for 10 page_shown "${entry##*:}" || fail "the menu entry ${entry%%:*} did not load page ${entry##*:}"
done

echo "# [$wm] the about button loads the about page"
click_at "$(about_x)" 12
wait_for 10 page_shown 213 || fail "the about button did not load page 213"
click_at 17 12
wait_for 5 second_window || fail "the system menu did not open"
xdotool key l
wait_for 10 page_shown 187 || fail "the calendar did not come back"

echo "# [$wm] a drag on the caption moves the window"
geometry
x0=$X
y0=$Y
xdotool mousemove --window "$main" 150 12 mousedown 1
for step in 1 2 3 4 5 6; do xdotool mousemove_relative -- 20 12; done
xdotool mouseup 1
moved() { geometry; [ "$X" -ge $((x0 + 100)) ] && [ "$Y" -ge $((y0 + 50)) ]; }
wait_for 10 moved || fail "the drag did not move the window ($x0,$y0 -> $X,$Y)"

echo "# [$wm] the window stays in view while the desktop is shown"
wmctrl -k on
showing() { xprop -root _NET_SHOWING_DESKTOP | grep -q ' = 1'; }
wait_for 10 showing || fail "$wm did not show the desktop"
viewable() { xwininfo -id "$main" | grep -q IsViewable; }
wait_for 5 viewable || fail "the window was hidden with the desktop shown"
xdotool sleep 0.5
viewable || fail "the window was hidden with the desktop shown"

echo "# [$wm] a note typed while on the desktop reaches the database"
page_click "$main" 230 12          # 记事 (the toolbar ends with 提醒)
note_open() { [ "$(count_pixels ink 60 190 240 60)" -gt 0 ] || true; }
xdotool sleep 0.6
page_click "$main" 178 218         # the text area
xdotool sleep 0.3
xdotool type --delay 30 "on the desktop"
xdotool key --delay 40 Tab Return  # 添加
stored() { [ "$(sqlite3 "$db" "select remark from shzl")" = "on the desktop" ]; }
wait_for 10 stored || fail "the note typed while attached was not stored: $(sqlite3 "$db" 'select * from shzl')"
wmctrl -k off

echo "# [$wm] the keyboard is back in the page once a message box has closed"
page_click "$main" 275 13          # 记账
wait_for 5 eval '[ "$(count_pixels 255,255,255 60 200 240 100)" -gt 10000 ]' ||
    fail "the ledger dialog did not open"
page_click "$main" 106 156         # the amount field
asked() { grep -q '^message 请输入金额' "$pages_log"; }
xdotool key Return                 # 添加 with no amount
wait_for 10 asked || fail "no message for the missing amount"
wait_for 10 count_is 2 || fail "the message box did not appear"
dialog=$(one_window --name "$message_title") || fail "no single message window"
xdotool windowactivate --sync "$dialog" key Return
wait_for 10 count_is 1 || fail "the message box did not close"
# No click: the keys go where the keyboard was before the box.
xdotool type --delay 40 "42"
xdotool key Return
ledger() { [ "$(sqlite3 "$db" "select cont from shzl where type='jz'")" = 42 ]; }
wait_for 10 ledger || fail "the amount typed after the message did not arrive: $(sqlite3 "$db" 'select * from shzl')"

echo "# [$wm] the close button ends the program and stores the place once"
geometry
place="$X,$Y"
click_at "$(close_x)" 12
wait_for 10 gone "$app" || fail "the close button did not end the program"
[ "$(sqlite3 "$db" "select count(*) from parameter where name='pos'")" = 1 ] || fail "the position is not stored once"
[ "$(pos)" = "${place%,*}.00000000,${place#*,}.00000000" ] || fail "stored $(pos), the window was at $place"
echo "frame checks passed under $wm"
