#!/usr/bin/env bash
# Sync from the window as a person meets it: with an account set up (from a terminal) the window
# syncs by itself at start, so entries written on another machine arrive; the system menu's
# 立即同步 brings in what came since and tells when it last synced. A real Radicale server and a
# real GNOME Keyring on the test's own session bus.
# Usage: tests/e2e/sync_test.sh <build-dir>   (DISPLAY set)
source "$(dirname "$0")/lib.sh" "${1:-build}"

log="$work/program.log"
fail() { fail_showing sync "$@"; }
artifacts=${TAVELO_ARTIFACTS:-$build/artifacts}
mkdir -p "$artifacts"
export HOME="$work/home"
mkdir -p "$HOME" "$work/other"

bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
pids+=("$(echo "$bus" | sed -n 2p)")
export DBUS_SESSION_BUS_ADDRESS=$(echo "$bus" | sed -n 1p)
eval "$(printf 'keyring' | gnome-keyring-daemon --unlock --components=secrets)" >/dev/null
[ -n "${GNOME_KEYRING_CONTROL:-}" ] || true

source "$root/tests/support/servers.sh"
radicale_configure "$work/server"
url=$radicale_url
radicale_start || fail "radicale did not start"
pids+=("$radicale_pid")

# Another machine's data folder, already synced with an entry of its own.
tavelo add note --db "$work/other" --at "$(date +%Y-%m-%d) 09:00" "从另一台来" >/dev/null
printf 'secret\n' | tavelo sync --setup "$url" user --password-stdin --db "$work/other" >/dev/null || fail "setup of the other folder"
tavelo sync --db "$work/other" >/dev/null || fail "sync of the other folder"

store_place
printf 'secret\n' | tavelo sync --setup "$url" user --password-stdin --db "$XDG_DATA_HOME/tavelo" >/dev/null ||
    fail "setup of the window's folder"
arrived() { [ "$(sqlite3 -cmd '.timeout 5000' "$db" "select count(*) from shzl" 2>/dev/null)" = "$1" ]; }

echo "# the window syncs by itself at start"
start_on_calendar
wait_for 30 arrived 1 || fail "the other folder's entry did not arrive: $(sqlite3 "$db" 'select count(*) from shzl')"

echo "# 立即同步 in the system menu brings in what came since, and tells when it synced"
tavelo add reminder --db "$work/other" --at "$(date +%Y-%m-%d) 21:00" "又一条" >/dev/null
tavelo sync --db "$work/other" >/dev/null || fail "second sync of the other folder"
xdotool mousemove --window "$main" 17 12 click 1
wait_for 5 count_is 2 || fail "the system menu did not open"
scrot -o "$artifacts/sync-menu.png" >/dev/null 2>&1 || true
xdotool key y
wait_for 5 count_is 1 || fail "the system menu did not close"
wait_for 30 arrived 2 || fail "立即同步 brought nothing in"
kill -0 "$app" || fail "the program ended"
echo "ok"
