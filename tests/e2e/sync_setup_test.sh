#!/usr/bin/env bash
# Setting sync up in the window, as a person does on a desktop without a keyring, against a server
# whose own certificate no authority vouches for: the sync page shows the certificate's
# fingerprint and trusts it when asked; with no Secret Service the password is asked at each
# start instead of kept; entries come in; an entry changed on both sides is told once.
# A real Radicale server over TLS and a session bus with no Secret Service on it.
# Usage: tests/e2e/sync_setup_test.sh <build-dir>   (DISPLAY set)
source "$(dirname "$0")/lib.sh" "${1:-build}"

log="$work/program.log"
fail() { fail_showing sync-setup "$@"; }
artifacts=${TAVELO_ARTIFACTS:-$build/artifacts}
mkdir -p "$artifacts"
export HOME="$work/home"
mkdir -p "$HOME" "$work/other"

# A session bus that can start no service, so no keyring comes up on demand.
cat >"$work/bus.conf" <<'CONF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
CONF
bus=$(dbus-daemon --config-file="$work/bus.conf" --fork --print-address=1 --print-pid=1)
pids+=("$(echo "$bus" | sed -n 2p)")
export DBUS_SESSION_BUS_ADDRESS=$(echo "$bus" | sed -n 1p)

source "$root/tests/support/servers.sh"
radicale_configure "$work/server" tls
radicale_start || fail "radicale did not start"
pids+=("$radicale_pid")

# Another machine, synced through the same server with the password given each time.
other() { printf 'secret\n' | tavelo sync --db "$work/other" --password-stdin >/dev/null || fail "sync of the other folder"; }
tavelo add note --db "$work/other" --at "$(date +%Y-%m-%d) 09:00" "from the other" >/dev/null
printf 'secret\n' | tavelo sync --setup "$radicale_url" user --password-stdin --trust "$radicale_fingerprint" \
    --db "$work/other" >/dev/null 2>&1 || fail "setup of the other folder"
other
arrived() { [ "$(sqlite3 -cmd '.timeout 5000' "$db" "select count(*) from shzl")" = "$1" ]; }
# Boxes of the sync page, found by their background colours.
box_shown() { [ "$(count_pixels "$1" 0 200 355 290)" -gt 400 ]; }  # box_shown <R,G,B>
certificate_box=255,251,232
calendar_box=246,249,253

store_place
start_on_calendar
echo "# the system menu opens the sync page"
xdotool mousemove --window "$main" 17 12 click 1
wait_for 5 count_is 2 || fail "the system menu did not open"
xdotool key t
wait_for 10 eval '[ "$(pages_shown 218)" -gt 0 ]' || fail "the sync page did not open"

echo "# the server's certificate is shown with its fingerprint, and trusted when asked"
page_click "$main" 190 148
xdotool type --delay 20 "$radicale_url"
xdotool key Tab
xdotool type --delay 20 user
xdotool key Tab
xdotool type --delay 20 secret
xdotool key Return
wait_for 20 box_shown "$certificate_box" || fail "no certificate was offered"
scrot -o "$artifacts/sync-setup-certificate.png" >/dev/null 2>&1 || true
# From the password field: the check box, 查找日历, then 信任此证书.
xdotool key Tab Tab Tab Return
wait_for 20 box_shown "$calendar_box" || fail "the calendars were not listed"
scrot -o "$artifacts/sync-setup-calendars.png" >/dev/null 2>&1 || true

echo "# without a keyring, the password is asked at each start instead; the first sync follows"
failure_box=255,245,245
xdotool key Return
wait_for 20 box_shown "$failure_box" || fail "no word that the password cannot be kept"
arrived 0 || fail "set up although the password could not be kept"
scrot -o "$artifacts/sync-setup-no-keyring.png" >/dev/null 2>&1 || true
xdotool key Return
wait_for 30 arrived 1 || fail "the other folder's entry did not arrive"
[ "$(sqlite3 "$db" "select parameter1 from parameter where name='syncAskPassword'")" = 1 ] || fail "not set to ask"
grep -rq secret "$XDG_DATA_HOME/tavelo" && fail "the password was written into the data folder"
scrot -o "$artifacts/sync-setup-done.png" >/dev/null 2>&1 || true

echo "# the next start asks for the password, then syncs"
xdotool windowclose "$main" 2>/dev/null || xdotool key --window "$main" alt+F4
wait_for 20 gone "$app" || fail "the program did not end"
tavelo add reminder --db "$work/other" --at "$(date +%Y-%m-%d) 21:00" "later one" >/dev/null
other
start_reporting
wait_for 30 has_message "同步需要 user @ $radicale_url 的密码" || fail "the password was not asked: $(messages)"
box=$(one_window --name "$message_title") || fail "the question is not on screen"
xdotool windowactivate --sync "$box"
xdotool type --delay 20 secret
xdotool key Return
wait_for 30 arrived 2 || fail "the later entry did not arrive"

echo "# an entry changed on both sides is told once, and both versions are kept"
sqlite3 "$work/other/taveloDB.db" "update shzl set remark='changed there' where remark='later one'"
other
sqlite3 -cmd '.timeout 5000' "$db" "update shzl set remark='changed here' where remark='later one'"
main=$(one_window --class Tavelo) || fail "no single program window"
xdotool mousemove --window "$main" 17 12 click 1
wait_for 5 count_is 2 || fail "the system menu did not open"
xdotool key y
wait_for 30 has_message "条记录在本机和服务器上都改过" || fail "the conflict was not told: $(messages)"
[ "$(messages | grep -c 都改过)" = 1 ] || fail "told more than once"
[ "$(sqlite3 "$db" "select count(*) from shzl where remark like '%changed here' or remark='changed there'")" = 2 ] ||
    fail "not both versions kept: $(sqlite3 "$db" 'select remark from shzl')"
echo "ok"
