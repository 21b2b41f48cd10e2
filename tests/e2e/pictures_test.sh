#!/usr/bin/env bash
# The picture show in the real program under a window manager: chosen from the system menu, it
# fits the whole window, frame and all, to an 800 x 600 picture in the data folder's tpx, keeping
# the window's top-left corner; a 40 x 30 picture comes on show at twice its size in the middle of
# a window as narrow as the toolbar allows, and the toolbar is where it was; the calendar chosen
# next gets the window's full size back.
# Screenshots go to $TAVELO_ARTIFACTS as pictures-e2e-*.png.
# Usage: tests/e2e/pictures_test.sh <build-dir>   (DISPLAY set)
source "$(dirname "$0")/lib.sh" "${1:-build}"
artifacts=${TAVELO_ARTIFACTS:-$build/artifacts}
mkdir -p "$artifacts"

start_openbox

mkdir -p "$XDG_DATA_HOME/tavelo/tpx"
cp "$root/tests/pages/fixtures/pictures/800x600.png" "$XDG_DATA_HOME/tavelo/tpx/landscape.png"
cp "$root/tests/pages/fixtures/pictures/40x30.png" "$XDG_DATA_HOME/tavelo/tpx/tiny.png"

pages_log="$work/pages.log"
export TAVELO_REPORT_PAGES=1
"$root/scripts/tavelo-launch" >"$pages_log" 2>&1 &
pids+=($!)
wait_for 20 count_is 2 || fail "the window and the welcome message did not both appear"
dialog=$(one_window --name "$message_title") || fail "no single welcome message window"
xdotool windowactivate --sync "$dialog" key Return
wait_for 10 count_is 1 || fail "the welcome message did not close on Return"
main=$(one_window --class Tavelo) || fail "no single program window"

page_shown() { [ "$(grep '^page ' "$pages_log" | tail -n1)" = "page tavelo://app/HTML/$1" ]; }
geometry() { eval "$(xdotool getwindowgeometry --shell "$main")"; }
size_is() { geometry; [ "$WIDTH x $HEIGHT" = "$1" ]; }
menu_page() {  # menu_page <key> <page>
    xdotool mousemove --window "$main" 17 12 click 1
    menu_open() { xdotool search --onlyvisible --classname '^tavelo$' 2>/dev/null | wc -l | grep -qv '^1$'; }
    wait_for 5 menu_open || fail "the system menu did not open"
    xdotool key "$1"
    wait_for 10 page_shown "$2" || fail "the menu entry $1 did not load page $2"
}

wait_for 10 size_is "363 x 519" || fail "the window starts at $WIDTH x $HEIGHT, not 363 x 519"
left=$X
top=$Y
# Each picture stays 10 seconds, so only the toolbar moves the show on here.
sqlite3 "$XDG_DATA_HOME/tavelo/taveloDB.db" \
    "insert or replace into parameter(name,parameter1,parameter2) values('tpx','10','name')"

echo "# the picture show fits the window to 800 x 600: a 355 x 266 view inside the frame"
menu_page p 103
wait_for 10 size_is "363 x 295" || fail "the fitted window is $WIDTH x $HEIGHT, not 363 x 295"
[ "$X,$Y" = "$left,$top" ] || fail "the fit moved the window from $left,$top to $X,$Y"
# The reveal has ended when two opposite corners of the view show the picture: the sky at the top
# left, the dark hill at the bottom right.
near() {  # near <R,G,B> <R,G,B>: each channel within 24
    local IFS=,
    local -a a=($1) b=($2)
    for i in 0 1 2; do
        local d=$((a[i] - b[i]))
        [ "${d#-}" -le 24 ] || return 1
    done
}
window_shot="$work/window.png"
whole_picture() {
    scrot -o -a "$X,$Y,$WIDTH,$HEIGHT" "$window_shot" >/dev/null 2>&1 || return 1
    near "$(python3 "$root/tests/e2e/pixels.py" "$window_shot" rgb 8 29)" "90,160,224" &&
        near "$(python3 "$root/tests/e2e/pixels.py" "$window_shot" rgb 354 286)" "43,90,53"
}
wait_for 10 whole_picture || fail "the picture did not fill the view inside the frame"
cp "$window_shot" "$artifacts/pictures-e2e-landscape.png"

echo "# pause and play on the toolbar bring the tiny picture: at twice its size, centred, the toolbar in place"
play_button() { page_click "$main" 131 25; sleep 0.3; }  # 暂停/播放, 6 pixels in from the view's corner
play_button
play_button
wait_for 10 size_is "168 x 89" || fail "the window for the tiny picture is $WIDTH x $HEIGHT, not 168 x 89"
[ "$X,$Y" = "$left,$top" ] || fail "the fit moved the window from $left,$top to $X,$Y"
xdotool mousemove 0 0
# The picture's red edge at its left, its yellow middle, and the light background beside it.
tiny_shown() {
    scrot -o -a "$X,$Y,$WIDTH,$HEIGHT" "$window_shot" >/dev/null 2>&1 || return 1
    near "$(python3 "$root/tests/e2e/pixels.py" "$window_shot" rgb 44 75)" "200,30,30" &&
        near "$(python3 "$root/tests/e2e/pixels.py" "$window_shot" rgb 84 77)" "250,220,60" &&
        near "$(python3 "$root/tests/e2e/pixels.py" "$window_shot" rgb 154 77)" "238,243,249" &&
        near "$(python3 "$root/tests/e2e/pixels.py" "$window_shot" rgb 30 77)" "238,243,249"
}
wait_for 10 tiny_shown || fail "the tiny picture is not shown at 80 x 60 in the middle of the view"
cp "$window_shot" "$artifacts/pictures-e2e-tiny.png"
# The same place on the screen is still the toolbar's play button.
play_button
play_button
wait_for 10 size_is "363 x 295" || fail "the toolbar was not where it had been: the window stays $WIDTH x $HEIGHT"

echo "# the calendar gets the full size back"
menu_page l 187
wait_for 10 size_is "363 x 519" || fail "the calendar's window is $WIDTH x $HEIGHT, not 363 x 519"
[ "$X,$Y" = "$left,$top" ] || fail "the window moved from $left,$top to $X,$Y"
