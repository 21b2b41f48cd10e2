#!/usr/bin/env bash
# The system menu's 开机启动 as a person uses it: ticking it writes the autostart entry, which
# names a launcher that exists; an entry removed by hand shows unticked the next time the menu
# opens (choosing the item writes it again rather than removing it); choosing it once more
# removes it. A second start on the same data folder brings the running window forward, says
# nothing and opens no second window.
# Usage: tests/e2e/login_start_test.sh <build-dir>   (DISPLAY set)
source "$(dirname "$0")/lib.sh" "${1:-build}"

log="$work/program.log"
fail() { fail_showing login-start "$@"; }
artifacts=${TAVELO_ARTIFACTS:-$build/artifacts}
mkdir -p "$artifacts"
export HOME="$work/home"
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME"
entry="$XDG_CONFIG_HOME/autostart/org.tavelo.Tavelo.desktop"

bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
pids+=("$(echo "$bus" | sed -n 2p)")
export DBUS_SESSION_BUS_ADDRESS=$(echo "$bus" | sed -n 1p)

store_place
start_on_calendar

# choose_login_start <shot> [windows]: the system menu's 开机启动 (its access key S), the menu
# shown as login-start-menu-<shot>.png; the program has `windows` windows after (1 unless a
# message comes).
choose_login_start() {
    xdotool mousemove --window "$main" 17 12 click 1
    wait_for 5 count_is 2 || fail "the system menu did not open"
    scrot -o "$artifacts/login-start-menu-$1.png" >/dev/null 2>&1 || true
    xdotool key s
    wait_for 5 count_is "${2:-1}" || fail "the system menu did not close"
}

echo "# ticking 开机启动 writes a valid autostart entry"
choose_login_start unticked
wait_for 10 test -f "$entry" || fail "no autostart entry was written at $entry"
problems=$(desktop-file-validate "$entry" 2>&1) || fail "the entry is not valid: $problems"
[ -z "$problems" ] || fail "the validator objects: $problems"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
launcher=${exec_line#\"}
launcher=${launcher%\"}
[ -x "$launcher" ] || fail "the entry's Exec ($exec_line) is not an executable program"
[ "$(sed -n 's/^Path=//p' "$entry")" = "$(cd "$XDG_DATA_HOME/tavelo" && pwd -P)" ] ||
    fail "the entry does not start in the data folder: $(grep '^Path=' "$entry")"

# quiet_second_start <command...>: the command ends at once, successfully and silently, and
# leaves the one window there was.
quiet_second_start() {
    local started=$SECONDS rc=0 output
    output=$(timeout 20 "$@" 2>&1) || rc=$?
    [ "$rc" = 0 ] || fail "the second start ($*) ended with $rc: $output"
    [ $((SECONDS - started)) -le 5 ] || fail "the second start took $((SECONDS - started)) s"
    [ -z "$output" ] || fail "the second start said: $output"
    count_is 1 || fail "there are $(windows_of Tavelo | wc -l) program windows"
}

echo "# the entry's command, run in its folder as a login runs it, reaches the running window"
(cd "$(sed -n 's/^Path=//p' "$entry")" && quiet_second_start "$launcher")

echo "# an entry removed by hand shows unticked: choosing the item writes it again"
rm "$entry"
choose_login_start removed
wait_for 10 test -f "$entry" || fail "the item still counted as ticked after the entry was removed"

echo "# choosing the ticked item removes the entry"
choose_login_start ticked
wait_for 10 eval '[ ! -e "$entry" ]' || fail "the autostart entry was not removed"
[ -z "$(messages)" ] || fail "a message came: $(messages)"

echo "# an entry that cannot be written is told in words"
mkdir -p "$entry/held"
choose_login_start blocked 2
wait_for 10 has_message "开机启动未能设置" || fail "no refusal told: $(messages)"
xdotool key Return
wait_for 10 count_is 1 || fail "the message did not close"
[ -d "$entry/held" ] || fail "the folder in the entry's place was touched"

echo "# a second start on the same data folder brings the running window forward"
xmessage -name cover "another window" &
pids+=($!)
wait_for 10 eval '[ -n "$(xdotool search --onlyvisible --name "^cover$" 2>/dev/null)" ]' ||
    fail "the covering window did not come"
cover=$(xdotool search --onlyvisible --name "^cover$" | head -1)
xdotool windowactivate --sync "$cover"
[ "$(xdotool getactivewindow)" != "$main" ] || fail "the program's window is still the active one"
quiet_second_start "$root/scripts/tavelo-launch"
wait_for 10 eval '[ "$(xdotool getactivewindow)" = "$main" ]' ||
    fail "the running window was not brought forward"
scrot -o "$artifacts/login-start-second-start.png" >/dev/null 2>&1 || true
kill -0 "$app" || fail "the first program ended"
echo "ok"
