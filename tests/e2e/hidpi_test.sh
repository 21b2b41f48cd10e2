#!/usr/bin/env bash
# The window on a screen at scale 2 (GDK_SCALE=2): the layout of scale 1 at twice the device
# pixels, the frame's lines two device pixels of their own colour with no blend beside them, the
# caption buttons the twice-size skin's pixels one for one, also with text at a scale that is not
# whole, and the pages' pictures from their twice-size drawings. Screenshots go to
# $TAVELO_ARTIFACTS as hidpi-scale1.png, hidpi-scale2.png and hidpi-scale2-text1.25.png.
# Usage: tests/e2e/hidpi_test.sh <build-dir>
source "$(dirname "$0")/lib.sh" "${1:-build}"
artifacts=${TAVELO_ARTIFACTS:-$build/artifacts}
mkdir -p "$artifacts"
art="$build/pages/art"

# A screen of its own, large enough for the window at scale 2: the shared one is 1280x1024.
Xvfb -displayfd 5 -screen 0 2560x2048x24 -nolisten tcp 5>"$work/display" >/dev/null 2>&1 &
pids+=($!)
wait_for 20 test -s "$work/display" || fail "no screen of its own"
export DISPLAY=":$(cat "$work/display")"
start_openbox
store_place
log="$work/program.log"

# Prints a checksum of the window's pixels now.
window_sum() { geometry; scrot -o -a "$X,$Y,$WIDTH,$HEIGHT" "$work/now.png" >/dev/null 2>&1 && md5sum <"$work/now.png"; }
geometry() { eval "$(xdotool getwindowgeometry --shell "$main")"; }
# The window has stopped changing: the shot now shows the same pixels as the one before it.
settled() {
    local now
    now=$(window_sum) || return 1
    [ "$now" = "$(cat "$work/last" 2>/dev/null)" ] && return 0
    echo "$now" >"$work/last"
    return 1
}

# Each run: its name, GDK_SCALE and GDK_DPI_SCALE (text alone at a scale that is not whole).
for run in "scale1 1 1" "scale2 2 1" "scale2-text1.25 2 1.25"; do
    read -r name scale text <<<"$run"
    echo "# $name"
    GDK_SCALE=$scale GDK_DPI_SCALE=$text start_reporting
    wait_for 20 count_is 1 || fail_showing hidpi "the window did not come at $name"
    main=$(one_window --class Tavelo) || fail_showing hidpi "no single program window"
    wait_for 20 eval '[ "$(pages_shown 187)" -gt 0 ]' || fail_showing hidpi "the calendar did not load"
    # The pointer stays off the window, so no button shows its hover picture.
    xdotool mousemove 2000 1800
    geometry
    [ "$WIDTH,$HEIGHT" = "$((363 * scale)),$((519 * scale))" ] ||
        fail_showing hidpi "the window is $WIDTH x $HEIGHT device pixels at $name"
    rm -f "$work/last"
    wait_for 20 settled || fail_showing hidpi "the window kept changing at $name"
    cp "$work/now.png" "$artifacts/hidpi-$name.png"
    kill "$app"
    wait_for 20 gone "$app" || fail "the program did not end at $name"
    skin="$art/BITMAP/131.png"
    [ "$scale" = 1 ] || skin="$art/BITMAP/131@${scale}x.png"
    python3 "$root/tests/e2e/sharpness.py" frame "$artifacts/hidpi-$name.png" "$scale" "$skin" ||
        fail "the frame is not drawn sharp at $name"
done

python3 "$root/tests/e2e/sharpness.py" picture "$artifacts/hidpi-scale1.png" \
    "$artifacts/hidpi-scale2.png" "$art/PNG/185.png" "$art/PNG/185@2x.png" ||
    fail "a page picture is not drawn from its 2x drawing at scale 2"
echo "ok - the window at scale 2 is the layout of scale 1, drawn sharp"
