#!/usr/bin/env bash
# Drives the real program on a Wayland desktop: a headless sway, which offers layer surfaces.
# A first start shows the welcome as a window sway manages and stores the first place. The
# window becomes a layer surface on the bottom layer named "desktop" at the stored place, shows
# the calendar there, takes the keyboard when clicked so a note typed into its dialog reaches the
# database, follows a drag of its title bar, comes back at the new place, opens its menu, and
# fills its monitor when maximised and goes back.
# Runs without X: the program is given no DISPLAY. Sway refuses to run as root, so a root caller
# runs it as nobody. Given an X display, it also checks that a Wayland desktop the program cannot
# use leaves it on X11, without a word.
# Usage: tests/e2e/wayland_desktop_test.sh <build-dir>
source "$(dirname "$0")/lib.sh" "${1:-build}"

for tool in sway swaymsg grim wtype wayland-scanner; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh installs it)"
done

# The pointer device sway lacks without input devices.
wayland-scanner client-header "$root/tests/e2e/wlr-virtual-pointer-unstable-v1.xml" \
    "$work/wlr-virtual-pointer-unstable-v1-client-protocol.h"
wayland-scanner private-code "$root/tests/e2e/wlr-virtual-pointer-unstable-v1.xml" "$work/virtual-pointer.c"
cc -o "$work/pointer_device" -I"$work" "$root/tests/e2e/pointer_device.c" "$work/virtual-pointer.c" \
    $(pkg-config --cflags --libs wayland-client) || fail "the pointer device did not build"

runtime="$work/runtime"
mkdir -m 0700 "$runtime"
as_user=()
if [ "$(id -u)" = 0 ]; then
    chmod 711 "$work"
    chown nobody "$runtime"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
printf 'xwayland disable\noutput HEADLESS-1 resolution 1280x1024 position 0 0\n' >"$work/sway.conf"
chmod 644 "$work/sway.conf"
x_display=${DISPLAY:-}
export XDG_RUNTIME_DIR=$runtime
unset DISPLAY WAYLAND_DISPLAY SWAYSOCK
HOME=$runtime WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    "${as_user[@]}" sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
pids+=($!)
socket_ready() { compgen -G "$runtime/wayland-*[0-9]" >/dev/null && compgen -G "$runtime/sway-ipc.*" >/dev/null; }
wait_for 20 socket_ready || fail "sway did not start: $(tail -5 "$work/sway.log")"
WAYLAND_DISPLAY=$(basename "$(compgen -G "$runtime/wayland-*[0-9]" | head -n1)")
SWAYSOCK=$(compgen -G "$runtime/sway-ipc.*" | head -n1)
export WAYLAND_DISPLAY SWAYSOCK

coproc pointer { "$work/pointer_device"; }
pids+=($pointer_PID)
read -r -t 10 ready <&"${pointer[0]}" && [ "$ready" = ready ] || fail "no virtual pointer"
# A keyboard held for the whole test: one that came and went with each typing would lose the
# first keys while the program takes up the new keyboard.
wtype -s 3600000 -k Shift_L &
pids+=($!)

# Clicks at a point of the screen.
click() {  # click <x> <y>
    swaymsg -q seat seat0 cursor set "$1" "$2"
    swaymsg -q seat seat0 cursor press button1
    swaymsg -q seat seat0 cursor release button1
}
# Screenshots of a rectangle of the screen; changed_from is true once it differs from a shot.
region() { grim -g "$1,$2 $3x$4" "$5"; }  # region <x> <y> <w> <h> <file>
changed_from() {  # changed_from <file> <x> <y> <w> <h>
    region "$2" "$3" "$4" "$5" "$work/now.png" && ! cmp -s "$1" "$work/now.png"
}
# Counts the pixels of a colour class in a rectangle of the screen.
count_in() {  # count_in <class> <x> <y> <w> <h>
    region "$2" "$3" "$4" "$5" "$work/count.png" &&
        python3 "$root/tests/e2e/pixels.py" "$work/count.png" count "$1" 0 0 "$4" "$5"
}
# Sway's empty desktop, where no surface covers it.
background=63,63,63
pos() { sqlite3 -cmd '.timeout 2000' "$db" "select cast(parameter1 as int) || ',' || cast(parameter2 as int) from parameter where name='pos'"; }
start() {
    log="$work/program-$1.log"
    WAYLAND_DEBUG=client TAVELO_REPORT_PAGES=1 "$root/scripts/tavelo-launch" >"$log" 2>&1 &
    app=$!
    pids+=($app)
    wait_for 20 grep -q '^page tavelo://app/HTML/187$' "$log" || fail_showing wayland "the calendar did not load"
}
# The calendar's days are drawn at a place, covering the desktop there, and the desktop just left
# of it is empty.
shown_at() {  # shown_at <left> <top>
    [ "$(count_in "$background" $(($1 + 4)) $(($2 + 100)) 355 300)" -lt 1000 ] &&
        [ "$(count_in ink $(($1 + 4)) $(($2 + 100)) 355 300)" -gt 300 ] &&
        [ "$(count_in "$background" $(($1 - 100)) "$2" 90 300)" = 27000 ]
}

echo "# a first start shows the welcome as a window of its own and stores the first place"
# Windows sway manages, which the layer surface is not one of.
views() { swaymsg -t get_tree | grep -c '"app_id": ' || true; }
log="$work/program-welcome.log"
TAVELO_REPORT_MESSAGES=1 "$root/scripts/tavelo-launch" >"$log" 2>&1 &
app=$!
pids+=($app)
wait_for 20 grep -q '^message 欢迎' "$log" || fail_showing wayland "no welcome: $(tail -3 "$log")"
wait_for 10 eval '[ "$(views)" = 1 ]' || fail "the welcome is not a window of its own: $(views)"
# Closed as its window's close button would.
swaymsg -q '[app_id=".*"] kill'
wait_for 10 eval '[ "$(views)" = 0 ]' || fail "the welcome did not close"
wait_for 10 eval '[ "$(pos)" = "0,0" ]' || fail "the first place was not stored: $(pos)"
kill "$app"
wait_for 10 gone "$app" || fail "the program did not end"

echo "# the window is a layer surface on the bottom layer at the stored place"
sqlite3 "$db" "update parameter set parameter1='200', parameter2='150' where name='pos'"
start first
grep -qE 'get_layer_surface\(.*, 1, "desktop"\)' "$log" ||
    fail "no bottom layer surface named desktop: $(grep -m3 -i layer "$log")"
grep -qE 'zwlr_layer_surface_v1@[0-9]+\.set_anchor\(5\)' "$log" || fail "not anchored at the top-left corner"
grep -qE 'set_margin\(150, 0, 0, 200\)' "$log" || fail "the stored place did not become margins: $(grep set_margin "$log")"
wait_for 10 shown_at 200 150 || fail "the calendar is not drawn at 200,150: $(count_in "$background" 204 250 355 300) $(count_in ink 204 250 355 300) $(count_in "$background" 100 150 90 300)"
grim "${TAVELO_ARTIFACTS:-$build/artifacts}/wayland-desktop.png" 2>/dev/null || true

echo "# a note typed into its dialog reaches the database"
today_cell
click $((200 + page_left + cell_x)) $((150 + page_top + cell_top + cell_h / 2))
wait_for 10 grep -q '^page tavelo://app/HTML/176$' "$log" || fail "the day's entries did not open"
region 260 300 250 250 "$work/before.png"
click $((200 + page_left + 230)) $((150 + page_top + 12))   # 记事
wait_for 10 changed_from "$work/before.png" 260 300 250 250 || fail "the note dialog did not open"
click $((200 + page_left + 178)) $((150 + page_top + 218))  # its text area
wtype "typed on wayland"
# The page keeps what is typed as a draft; the whole text in it means every key has arrived.
wait_for 10 grep -qF '"typed on wayland"' "$XDG_DATA_HOME/tavelo/drafts.json" ||
    fail "the typing did not reach the dialog: $(cat "$XDG_DATA_HOME/tavelo/drafts.json" 2>&1)"
click $((200 + page_left + 157)) $((150 + page_top + 413))  # 添加
notes() { sqlite3 -cmd '.timeout 2000' "$db" "select remark from shzl where type='sb'"; }
wait_for 10 eval '[ "$(notes)" = "typed on wayland" ]' || fail "the note was not stored: '$(notes)'"

echo "# a drag of the title bar moves the window, and the new place is stored"
swaymsg -q seat seat0 cursor set 350 160
swaymsg -q seat seat0 cursor press button1
# The first motion starts the drag, the next moves the window by the whole way.
for step in "10 5" "90 45"; do
    echo "move $step" >&"${pointer[1]}"
    read -r -t 5 moved <&"${pointer[0]}" || fail "the pointer did not move"
done
swaymsg -q seat seat0 cursor release button1
wait_for 10 eval '[ "$(pos)" = "300,200" ]' || fail "the dragged place was not stored: $(pos)"
# The day's entries are still open: the window covers its new place, and the strip it left is
# desktop again.
moved_there() {
    [ "$(count_in "$background" 304 300 355 300)" -lt 1000 ] &&
        [ "$(count_in "$background" 200 150 95 45)" = 4275 ]
}
wait_for 10 moved_there || fail "the window is not drawn at 300,200 after the drag"

echo "# the next start puts the window back at the new place"
kill "$app"
wait_for 10 gone "$app" || fail "the program did not end"
start second
grep -qE 'set_margin\(200, 0, 0, 300\)' "$log" || fail "the stored place did not come back: $(grep set_margin "$log")"
wait_for 10 shown_at 300 200 || fail "the calendar is not drawn at 300,200 after the restart"

echo "# the title bar's menu opens over the layer surface and goes on a click beside it"
swaymsg -q seat seat0 cursor set 400 210
swaymsg -q seat seat0 cursor press button3
swaymsg -q seat seat0 cursor release button3
wait_for 10 grep -qE 'zwlr_layer_surface_v1@[0-9]+\.get_popup' "$log" || fail "the menu did not open"
click 1100 900
wait_for 10 grep -qE 'xdg_popup@[0-9]+\.destroy' "$log" || fail "the menu did not close on a click beside it"
gone "$app" && fail "the program ended with the menu"

echo "# the maximize button fills the monitor, and a second press puts the window back"
width=$((355 + 8))
click $((300 + width - 40)) 213
wait_for 10 eval '[ "$(count_in "$background" 1000 800 200 200)" = 0 ]' || fail "the window did not fill the monitor: $(grep -E "set_size|set_margin|wl_pointer.*button" "$log" | tail -6)"
grep -qE 'set_margin\(0, 0, 0, 0\)' "$log" || fail "the maximised window is not at the monitor's corner"
click $((1280 - 40)) 13
wait_for 10 shown_at 300 200 || fail "the window did not come back to 300,200: $(grep -E "set_size|set_margin|set_anchor" "$log" | tail -6)"
[ "$(pos)" = "300,200" ] || fail "the restored place was not kept: $(pos)"

if [ -n "$x_display" ]; then
    echo "# a Wayland desktop that cannot be used leaves the window on X11, without a word"
    kill "$app"
    wait_for 10 gone "$app" || fail "the program did not end"
    log="$work/program-x11.log"
    DISPLAY=$x_display WAYLAND_DISPLAY=no-such-compositor TAVELO_REPORT_PAGES=1 TAVELO_REPORT_MESSAGES=1 \
        "$root/scripts/tavelo-launch" >"$log" 2>&1 &
    app=$!
    pids+=($app)
    export DISPLAY=$x_display
    wait_for 20 grep -q '^page tavelo://app/HTML/187$' "$log" || fail_showing wayland-x11 "the calendar did not load on X11"
    wait_for 10 count_is 1 || fail "the window did not come on X11"
    [ -z "$(messages)" ] || fail "the fallback to X11 said something: $(messages)"
fi
