#!/bin/bash
# Times `tavelo sync` against a real Radicale on loopback: the first sync of COUNT entries into an
# empty calendar, the first sync of a second data folder from that full calendar, and a sync when
# nothing changed; prints each with the processor time of ours and the most memory it held.
# Usage: bench/sync/run.sh <build dir> [count]   (needs radicale, gnome-keyring, dbus-run-session)
set -eu
build=$(cd "$1" && pwd)
count=${2:-10000}
if [ -z "${TAVELO_SYNC_BENCH_BUS:-}" ]; then
    exec env TAVELO_SYNC_BENCH_BUS=1 dbus-run-session -- "$0" "$@"
fi
tavelo="$build/app/gtk/tavelo"
work=$(mktemp -d)
radicale_pid=
trap '[ -n "$radicale_pid" ] && kill "$radicale_pid" 2>/dev/null; rm -rf "$work"' EXIT
export HOME="$work/home" TZ=Asia/Shanghai LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME" "$work/a" "$work/b"
eval "$(printf 'keyring' | gnome-keyring-daemon --unlock --components=secrets)" >/dev/null

source "$(dirname "$0")/../../tests/support/servers.sh"
radicale_configure "$work/server"
url=$radicale_url
radicale_start

"$tavelo" add note --db "$work/a" --at "2027-06-01 08:00" first >/dev/null
sqlite3 "$work/a/taveloDB.db" <<SQL
insert into shzl(time,type,cont,remark)
  with recursive n(i) as (select 1 union all select i + 1 from n where i < $count - 1)
  select date('2027-06-01', '-' || (i % 3650) || ' days') || printf(' %02d:%02d', i % 24, i % 60),
         case i % 2 when 0 then 'sb' else 'tx' end, 0, '记录 ' || i from n;
SQL
for folder in a b; do
    printf 'secret\n' | "$tavelo" sync --setup "$url" user --password-stdin --db "$work/$folder" >/dev/null
done

# timed NAME COMMAND...: wall time, our processor time and peak memory of one run.
timed() {
    local name=$1 start end
    shift
    start=$(date +%s%N)
    /usr/bin/time -f '%M %U %S' -o "$work/rss" "$@" >"$work/out"
    end=$(date +%s%N)
    read -r rss user system <"$work/rss"
    # The processor time of ours beside the whole: the rest is the server's and the network's.
    printf '%-44s %8.0f ms (ours %4.0f ms CPU), peak memory %.0f MB: %s\n' "$name" "$(((end - start) / 1000000))" \
        "$(echo "($user + $system) * 1000" | bc)" "$((rss / 1024))" "$(cat "$work/out")"
}
timed "first sync of $count entries (to empty)" "$tavelo" sync --db "$work/a" --json
timed "first sync from the full calendar" "$tavelo" sync --db "$work/b" --json
for i in 1 2 3; do
    timed "sync with nothing changed ($i)" "$tavelo" sync --db "$work/b" --json
done
"$tavelo" add note --db "$work/a" --at "2027-06-02 08:00" "一条新的" >/dev/null
timed "a change sent" "$tavelo" sync --db "$work/a" --json
timed "the change received on the other" "$tavelo" sync --db "$work/b" --json
