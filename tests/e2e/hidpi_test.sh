#!/usr/bin/env bash
# The window on a screen at scale 2 (GDK_SCALE=2): the layout of scale 1 at twice the device
# pixels, the frame's lines two device pixels of their own colour with no blend beside them, the
# caption buttons the twice-size skin's pixels one for one, and the pages' pictures from their
# twice-size drawings. Screenshots go to $TAVELO_ARTIFACTS as hidpi-scale1.png and
# hidpi-scale2.png.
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

for scale in 1 2; do
    echo "# at scale $scale"
    GDK_SCALE=$scale start_reporting
    wait_for 20 count_is 1 || fail_showing hidpi "the window did not come at scale $scale"
    main=$(one_window --class Tavelo) || fail_showing hidpi "no single program window"
    wait_for 20 eval '[ "$(pages_shown 187)" -gt 0 ]' || fail_showing hidpi "the calendar did not load"
    # The pointer stays off the window, so no button shows its hover picture.
    xdotool mousemove 2000 1800
    geometry
    [ "$WIDTH,$HEIGHT" = "$((363 * scale)),$((519 * scale))" ] ||
        fail_showing hidpi "the window is $WIDTH x $HEIGHT device pixels at scale $scale"
    rm -f "$work/last"
    wait_for 20 settled || fail_showing hidpi "the window kept changing at scale $scale"
    cp "$work/now.png" "$artifacts/hidpi-scale$scale.png"
    kill "$app"
    wait_for 20 gone "$app" || fail "the program did not end at scale $scale"
done

python3 "$root/tests/e2e/sharpness.py" "$artifacts/hidpi-scale1.png" "$artifacts/hidpi-scale2.png" \
    "$art/BITMAP/131.png" "$art/BITMAP/131@2x.png" "$art/PNG/185.png" "$art/PNG/185@2x.png" ||
    fail "the window is not drawn sharp at scale 2"
echo "ok - the window at scale 2 is the layout of scale 1, drawn sharp"
