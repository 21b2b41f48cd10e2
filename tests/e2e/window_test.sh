#!/usr/bin/env bash
# Drives the real program as a person would, under the caller's X display with a window manager:
# a first start in an empty data folder shows the welcome message (dismissed with Return) and
# stores the first place at once; a move is stored when it rests and survives a kill; the window
# is moved and closed with its close button; a second start puts it back where it was and asks
# the desktop to show itself; a stored place showing only a corner, or off every monitor, brings
# the window fully on screen.
# Usage: tests/e2e/window_test.sh <build-dir>   (DISPLAY set)
source "$(dirname "$0")/lib.sh" "${1:-build}"

pos() { sqlite3 "$db" "select parameter1 || ',' || parameter2 from parameter where name='pos'"; }
showing_desktop() { xprop -root _NET_SHOWING_DESKTOP | sed -n 's/.* = //p'; }

# A small window manager, as on a desktop, so that placement and close requests go through it.
start_openbox

echo "# first start in an empty data folder"
log="$work/first-start.log"
TAVELO_REPORT_PAGES=1 TAVELO_REPORT_MESSAGES=1 "$root/scripts/tavelo-launch" >"$log" 2>&1 &
app=$!
pids+=($app)
wait_for 20 count_is 2 || fail "the window and the welcome message did not both appear"
[ -f "$db" ] || fail "the database was not created in the data folder"
[ -n "$(pos)" ] || fail "the first place was not stored at once"
[ "$(showing_desktop)" != 1 ] || fail "the desktop was shown on the first start"
dialog=$(one_window --name "$message_title") || fail "no single welcome message window"
# The welcome stands over the calendar already drawn: it comes once the calendar has loaded, and
# the toolbar's words show beside it.
wait_for 5 grep -q '^message 欢迎' "$log" || fail "no welcome: $(cat "$log")"
[ "$(grep -E '^(page|message) ' "$log" | head -n2 | cut -d' ' -f1 | tr '\n' ' ')" = "page message " ] ||
    fail "the welcome came before the calendar had loaded: $(cat "$log")"
main=$(one_window --name '^Tavelo$') || fail "no single program window"
[ "$(count_pixels ink 150 0 205 25)" -gt 30 ] || fail "the welcome came over an empty window"
mkdir -p "${TAVELO_ARTIFACTS:-$build/artifacts}"
cp "$shot" "${TAVELO_ARTIFACTS:-$build/artifacts}/window-welcome.png"
xdotool windowactivate --sync "$dialog" key Return
wait_for 10 count_is 1 || fail "the welcome message did not close on Return"

echo "# a move is stored once it rests, and an end without a close keeps it"
main=$(one_window --class Tavelo) || fail "no single program window"
xdotool windowmove --sync "$main" 150 120
stored_at() { [ "$(pos)" = "$1.00000000,$2.00000000" ]; }
wait_for 10 stored_at 150 120 || fail "the moved place was not stored: $(pos)"
kill -KILL "$app"
wait_for 10 gone "$app" || fail "the program did not die"
"$root/scripts/tavelo-launch" &
app=$!
pids+=($app)
wait_for 20 count_is 1 || fail "the window did not appear after a crash"
main=$(one_window --class Tavelo) || fail "no single program window"
[ "$(xdotool search --onlyvisible --name "$message_title" 2>/dev/null | wc -l)" = 0 ] ||
    fail "the welcome came back after a crash"

echo "# move, then close with the close button"
main=$(one_window --class Tavelo) || fail "no single program window"
xdotool windowmove --sync "$main" 210 140
at_place() { eval "$(xdotool getwindowgeometry --shell "$main")"; [ "$X,$Y" = "210,140" ]; }
wait_for 5 at_place || fail "the window did not move to 210,140"
xdotool mousemove --window "$main" $((WIDTH - 16)) 12 click 1
wait_for 10 gone "$app" || fail "the program did not end when its window was closed"
first=$(pos)
[ -n "$first" ] || fail "closing did not store the position"
[ "$(sqlite3 "$db" "select count(*) from parameter where name='pos'")" = 1 ] ||
    fail "the position row is not unique"
case "$first" in
    2[01][0-9].00000000,1[0-9][0-9].00000000) ;;
    *) fail "the stored position $first is not near where the window was moved (210,140)" ;;
esac

echo "# second start restores the position"
spy=$(mktemp)
xprop -root -spy _NET_SHOWING_DESKTOP >"$spy" 2>/dev/null &
pids+=($!)
desktop_was_shown() { grep -q ' = 1' "$spy"; }
"$root/scripts/tavelo-launch" &
app=$!
pids+=($app)
wait_for 20 desktop_was_shown || fail "the desktop was not asked to show itself"
sleep 0.5
[ "$(xdotool search --onlyvisible --name "$message_title" 2>/dev/null | wc -l)" = 0 ] || fail "a message box appeared"
# Showing the desktop must leave the calendar itself on it.
wait_for 10 count_is 1 || fail "the window did not stay shown on the desktop"
kill -TERM "$app"
wait_for 10 gone "$app" || fail "the program did not end on SIGTERM"
[ "$(pos)" = "$first" ] || fail "the position moved from $first to $(pos) over a start and close"

# Starts the program with a stored place and checks that it comes fully onto the screen.
placed_inside() {  # placed_inside <left> <top>
    sqlite3 "$db" "update parameter set parameter1='$1.00000000', parameter2='$2.00000000' where name='pos'"
    "$root/scripts/tavelo-launch" &
    app=$!
    pids+=($app)
    wait_for 20 count_is 1 || fail "the window did not appear"
    main=$(one_window --class Tavelo) || fail "no single program window"
    inside() {
        eval "$(xdotool getwindowgeometry --shell "$main")"
        [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1280 ] && [ $((Y + HEIGHT)) -le 1024 ]
    }
    wait_for 10 inside || fail "the window stayed at $X,$Y from the stored place $1,$2"
    kill -TERM "$app"
    wait_for 10 gone "$app" || fail "the program did not end on SIGTERM"
}

echo "# a stored place leaving only a corner on screen brings the window fully in"
placed_inside 1245 1013
echo "# a stored place off every monitor keeps the window on screen"
placed_inside -5000 -5000
case "$(pos)" in -5000*) fail "the off-screen position was stored again" ;; esac
echo "window test passed"
