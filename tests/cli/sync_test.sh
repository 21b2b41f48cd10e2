#!/bin/bash
# `tavelo sync` as a person runs it in a terminal: two data folders of ours set up against a real
# Radicale server of the distribution, the password kept in a real GNOME Keyring on a session bus
# of the test's own, entries going both ways, and the failures a person meets told in words.
# Usage: sync_test.sh <build dir>
set -u
build=$(cd "$1" && pwd)
if [ -z "${TAVELO_SYNC_TEST_BUS:-}" ]; then
    exec env TAVELO_SYNC_TEST_BUS=1 dbus-run-session -- "$0" "$@"
fi
tavelo="$build/app/gtk/tavelo"
work=$(mktemp -d)
radicale_pid=
trap '[ -n "$radicale_pid" ] && kill "$radicale_pid" 2>/dev/null; [ -n "${tls_pid:-}" ] && kill "$tls_pid" 2>/dev/null; rm -rf "$work"' EXIT

export HOME="$work/home" TZ=Asia/Shanghai LC_ALL=C.UTF-8
unset XDG_DATA_HOME DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME" "$work/a" "$work/b"
eval "$(printf 'keyring' | gnome-keyring-daemon --unlock --components=secrets)"

passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAIL: $*"; }

# run NAME STATUS [INPUT] -- COMMAND...: runs the command with INPUT on its standard input and
# keeps its output in $out and $err.
run() {
    local name=$1 status=$2 input=$3
    shift 4
    printf '%s' "$input" | "$@" >"$work/out" 2>"$work/err"
    local got=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
    if [ "$got" -ne "$status" ]; then
        fail "$name: exit $got, expected $status; stdout: $out; stderr: $err"
        return 1
    fi
    return 0
}

source "$(dirname "$0")/../support/servers.sh"
radicale_configure "$work/server"
url=$radicale_url
radicale_start || exit 1

agenda() { "$tavelo" agenda --db "$1" --from 2026-12-01 --days 400; }

"$tavelo" add note --db "$work/a" --at "2026-12-14 09:00" '记事, "引号"' >/dev/null
"$tavelo" add reminder --db "$work/a" --at "2027-09-15 08:00" --repeat "FREQ=YEARLY;RSCALE=CHINESE;BYMONTH=8;BYMONTHDAY=15" 中秋 >/dev/null
"$tavelo" add ledger --db "$work/a" --at "2026-12-16 12:00" --amount -35.5 午饭 >/dev/null

# --- setting up: the calendar made once, the password in the keyring and nowhere on disk --------
run "setup a" 0 "secret" -- "$tavelo" sync --setup "$url" user --password-stdin --db "$work/a" &&
    [[ "$out" == "已设置同步：$url 上的日历“Tavelo”" ]] && pass || fail "setup a said: '$out' '$err'"
run "setup b" 0 "secret" -- "$tavelo" sync --setup "$url" user --password-stdin --db "$work/b" --json &&
    [ "$out" = '{"url":"'"$url"'","user":"user","calendar":"Tavelo","ledger":true}' ] && pass || fail "setup b said: '$out'"
[ "$(find "$radicale_folder/collections" -name .Radicale.props | xargs grep -l Tavelo | wc -l)" = 1 ] && pass ||
    fail "the calendar was made more than once"
grep -rqa secret "$work/a" "$work/b" "$HOME" --exclude-dir=keyrings && fail "the password is on disk" || pass

# --- entries go both ways ------------------------------------------------------------------------
run "sync a" 0 "" -- "$tavelo" sync --db "$work/a" --json &&
    [ "$out" = '{"sent":3,"received":0,"removedThere":0,"removedHere":0,"conflicts":0}' ] && pass || fail "sync a: '$out'"
run "sync b" 0 "" -- "$tavelo" sync --db "$work/b" &&
    [ "$out" = "已同步：发送 0 条，接收 3 条，服务器上删除 0 条，本机删除 0 条" ] && pass || fail "sync b: '$out'"
[ "$(agenda "$work/b")" = "$(agenda "$work/a")" ] && [ -n "$(agenda "$work/a")" ] && pass ||
    fail "the agendas differ: $(diff <(agenda "$work/a") <(agenda "$work/b"))"
"$tavelo" add note --db "$work/b" --at "2026-12-20 10:00" "从 b 来" >/dev/null
run "sync b again" 0 "" -- "$tavelo" sync --db "$work/b" --json && [[ "$out" == '{"sent":1,'* ]] && pass || fail "sync b again: '$out'"
run "sync a again" 0 "" -- "$tavelo" sync --db "$work/a" --json && [[ "$out" == *'"received":1,'* ]] && pass ||
    fail "sync a again: '$out'"
[ "$(agenda "$work/b")" = "$(agenda "$work/a")" ] && pass || fail "the agendas differ after b's note"

# --- a peer no one here wrote: vdirsyncer keeps khal's folder in step with the same calendar ------
"$tavelo" add reminder --db "$work/a" --at "2026-12-18 15:00" 开会 >/dev/null
run "sync a for the peer" 0 "" -- "$tavelo" sync --db "$work/a" && pass
calendar=$(grep -l Tavelo "$radicale_folder"/collections/collection-root/user/*/.Radicale.props | xargs dirname | xargs basename)
mkdir -p "$work/vdir" "$work/vdirsyncer"
cat >"$work/vdirsyncer.conf" <<CONF
[general]
status_path = "$work/vdirsyncer/status/"
[pair tavelo]
a = "local"
b = "server"
collections = ["$calendar"]
[storage local]
type = "filesystem"
path = "$work/vdir/"
fileext = ".ics"
[storage server]
type = "caldav"
url = "$url"
username = "user"
password = "secret"
CONF
khal_configure "$work/khal.conf" "$work/vdir/$calendar"
peer_sync() {
    { yes | vdirsyncer -c "$work/vdirsyncer.conf" discover && vdirsyncer -c "$work/vdirsyncer.conf" sync; } >"$work/vdirsyncer.log" 2>&1 ||
        fail "vdirsyncer: $(tail -5 "$work/vdirsyncer.log")"
}
peer_sync
listed=$(khal -c "$work/khal.conf" list 2026-12-18 1d --format "{start} {title}" 2>&1 | grep '^2026')
[ "$listed" = "2026-12-18 15:00 开会" ] && pass || fail "khal list shows: '$listed'"
khal -c "$work/khal.conf" new -a tavelo --alarms 15m 2026-12-19 10:00 11:00 看牙 >"$work/khal.log" 2>&1 ||
    fail "khal new: $(cat "$work/khal.log")"
peer_sync
run "sync b from the peer" 0 "" -- "$tavelo" sync --db "$work/b" --json && [[ "$out" == *'"received":2,'* ]] && pass ||
    fail "sync b from the peer: '$out'"
got=$("$tavelo" agenda --db "$work/b" --from 2026-12-19 --days 1 --json)
# A reminder at its time, announced 15 minutes before as khal's alarm says.
[[ "$got" == '{"id":'*',"date":"2026-12-19","time":"10:00","kind":"reminder","text":"看牙","lunar":"十一月十一"}' ]] &&
    [ "$(sqlite3 "$work/b/taveloDB.db" "select r.advance from shzl s join shzlRepeat r on r.id=s.id where s.time='2026-12-19 10:00'")" = 15 ] &&
    pass || fail "khal's event came in as: '$got'"

# --- what a person meets: a wrong password, a server that is down, usage -------------------------
run "wrong password" 1 "hunter2" -- "$tavelo" sync --db "$work/a" --password-stdin &&
    [ "$err" = "tavelo: 用户名或密码不对" ] && pass || fail "wrong password said: '$err'"
kill "$radicale_pid"
wait "$radicale_pid" 2>/dev/null
radicale_pid=
run "server down" 1 "" -- "$tavelo" sync --db "$work/a" && [[ "$err" == "tavelo: 无法连接服务器"* ]] && pass ||
    fail "server down said: '$err'"
radicale_start || exit 1
run "setup without a password" 2 "" -- "$tavelo" sync --setup "$url" user --db "$work/a" && pass
run "setup of a missing calendar" 1 "secret" -- "$tavelo" sync --setup "$url" user --password-stdin --calendar 工作 --db "$work/a" &&
    [[ "$err" == *"没有名为“工作”的日历（有：Tavelo）"* ]] && pass || fail "missing calendar said: '$err'"

# --- off: every entry stays, and sync says it is not set up --------------------------------------
before=$(agenda "$work/a")
run "off" 0 "" -- "$tavelo" sync --off --db "$work/a" && [ "$(agenda "$work/a")" = "$before" ] && pass || fail "off: '$out'"
run "sync when off" 1 "" -- "$tavelo" sync --db "$work/a" && [[ "$err" == *"还没有设置同步"* ]] && pass

# --- a server whose own certificate no authority vouches for: refused with the fingerprint to
# compare, then trusted by it (the certificate names "localhost", the address is 127.0.0.1) -------
kill "$radicale_pid"
radicale_configure "$work/tls" tls
radicale_start || exit 1
mkdir -p "$work/c"
"$tavelo" add note --db "$work/c" --at "2026-12-20 09:00" 自签证书 >/dev/null
run "untrusted certificate" 1 "secret" -- "$tavelo" sync --setup "$radicale_url" user --password-stdin --db "$work/c" &&
    [[ "$err" == *"服务器的证书不受信任（SHA-256 指纹 $radicale_fingerprint）"*"--trust $radicale_fingerprint"* ]] &&
    pass || fail "an untrusted certificate said: '$err'"
run "trusted by its fingerprint" 0 "secret" -- "$tavelo" sync --setup "$radicale_url" user --password-stdin \
    --trust "$(echo "$radicale_fingerprint" | tr -d : | tr A-F a-f)" --db "$work/c" && pass
run "sync with the trusted certificate" 0 "" -- "$tavelo" sync --db "$work/c" && [[ "$out" == "已同步：发送 1 条"* ]] &&
    pass || fail "sync over the trusted certificate said: '$out'"
run "trust only with setup" 2 "" -- "$tavelo" sync --trust "$radicale_fingerprint" --db "$work/c" && pass

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
