#!/usr/bin/env bash
# The real program fires its reminders through a real notification service on a session bus of
# the script's own (a small recorder, notify_recorder.py): what fell due while the program was not
# running comes once, together, at start; a reminder due in the next minute comes at its time with
# its text exactly as stored (quotes, markup, emoji, Chinese); a click on it opens that day's list;
# a later start announces only what fell due since. A daily reminder comes once for each day, ahead
# by its notice; 稍后提醒 brings it back (after one minute here, TAVELO_SNOOZE_MINUTES) in the same
# run and after a restart, 知道了 lets it go. A reminder sqlite3 writes from outside comes at its
# time, and the calendar on show draws it. Without the service a box shows in the window.
# Usage: tests/e2e/reminders_test.sh <build-dir>   (DISPLAY set)
source "$(dirname "$0")/lib.sh" "${1:-build}"

# The texts are stored as the program stores them, in the database's code page.
stored() { printf "CAST(X'%s' AS TEXT)" "$(printf '%s' "$1" | iconv -f UTF-8 -t GB18030 | od -An -tx1 | tr -d ' \n')"; }
minute() { date -d "@$(($1 * 60))" '+%Y-%m-%d %H:%M'; }
now_minute() { echo $(($(date +%s) / 60)); }
add_reminder() { sqlite3 "$db" "insert into shzl(time,type,cont,remark) values('$(minute "$1")','tx',0,$(stored "$2"))"; }
notices="$work/notices.jsonl"
: >"$notices"
count_notices() { [ "$(wc -l <"$notices")" = "$1" ]; }
# One field of the n-th notification received.
notice() { /usr/bin/python3 -c 'import json,sys; print(json.loads(open(sys.argv[1]).read().splitlines()[int(sys.argv[2])-1])[sys.argv[3]])' "$notices" "$1" "$2"; }
pages_log="$work/pages.log"
export TAVELO_REPORT_PAGES=1
start_program() {
    "$root/scripts/tavelo-launch" >>"$pages_log" 2>&1 &
    app=$!
    pids+=($app)
    wait_for 20 count_is "${1:-1}" || fail "the program windows did not appear"
}
stop_program() { kill "$app"; wait_for 10 gone "$app" || fail "the program did not end"; }

bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
pids+=("$(echo "$bus" | sed -n 2p)")
export DBUS_SESSION_BUS_ADDRESS=$(echo "$bus" | sed -n 1p)
start_openbox
/usr/bin/python3 "$root/tests/e2e/notify_recorder.py" "$notices" &
recorder=$!
pids+=($recorder)
owned() { gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner org.freedesktop.Notifications | grep -q true; }
wait_for 10 owned || fail "the recorder did not take the notifications name"

# A database as an earlier run left it: a place (no welcome), a mark ten minutes back, two
# reminders since, one in the next minute. Started early enough in a minute that the next one
# is still ahead once the program runs.
seconds_left() { [ $(($(date +%s) % 60)) -le 45 ]; }
wait_for 61 seconds_left || fail "the clock did not reach the start of a minute"
now=$(now_minute)
due=$((now + 1))
exact="He said \"hi\" & <b>bold</b> 'x' \\ 🍵 开会"
mkdir -p "$(dirname "$db")"
sqlite3 "$db" "CREATE TABLE [parameter] ([name] NVARCHAR(20) NOT NULL,[parameter1] NVARCHAR(20),[parameter2] NVARCHAR(20),PRIMARY KEY ([name] ASC));
CREATE TABLE [shzl] ([id] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,[time] DATETIME NOT NULL, [type] NVARCHAR(10) NOT NULL, [cont] INT64(20), [remark] NVARCHAR(500));
insert into parameter values('pos','100.00000000','100.00000000');
insert into parameter values('txmark','$(minute $((now - 10)))','');"
add_reminder $((now - 5)) "missed <one>"
add_reminder $((now - 4)) "错过的 two"
add_reminder $((now - 20)) "announced before"
add_reminder "$due" "$exact"

echo "# missed reminders come once, together, at start"
start_program
wait_for 10 count_notices 1 || fail "no notification of the missed reminders"
[ "$(notice 1 summary)" = "2 条提醒已过时" ] || fail "missed summary: $(notice 1 summary)"
[ "$(notice 1 body)" = "$(minute $((now - 5)))  missed <one>
$(minute $((now - 4)))  错过的 two" ] || fail "missed body: $(notice 1 body)"
[ "$(notice 1 app)" = Tavelo ] && [ "$(notice 1 image)" = True ] || fail "no program name or icon"
# The desktop groups the notices under the installed desktop file and shows its icon.
[ "$(notice 1 desktop_entry)" = org.tavelo.Tavelo ] && [ "$(notice 1 icon)" = org.tavelo.Tavelo ] ||
    fail "notices name desktop entry '$(notice 1 desktop_entry)' and icon '$(notice 1 icon)'"
[ "$(notice 1 actions)" = "['default', '打开', 'snooze', '稍后提醒', 'dismiss', '知道了']" ] ||
    fail "actions: $(notice 1 actions)"

echo "# the next minute's reminder comes at its time with its exact text"
wait_for 75 count_notices 2 || fail "the reminder did not fire at its time"
[ "$(notice 2 summary)" = "提醒 $(minute "$due")" ] || fail "summary: $(notice 2 summary)"
[ "$(notice 2 body)" = "$exact" ] || fail "the text was not shown as stored: $(notice 2 body)"
[ "$(notice 2 tags)" = False ] || fail "the text was read as markup"
early=$(/usr/bin/python3 -c "print(int($(notice 2 at) < $due * 60))")
[ "$early" = 0 ] || fail "the reminder fired before its minute"

echo "# a click on it opens that day's list"
: >"$pages_log"
kill -USR1 "$recorder"
shows_entries() { grep -q '^page tavelo://app/HTML/176' "$pages_log"; }
wait_for 10 shows_entries || fail "the click did not open the entries page: $(cat "$pages_log")"

echo "# a later start announces only what fell due since"
stop_program
add_reminder $((due + 1)) "while away"
next_minute() { [ "$(now_minute)" -gt "$due" ]; }
wait_for 75 next_minute || fail "the clock did not move on"
start_program
wait_for 10 count_notices 3 || fail "the reminder missed while away was not announced"
[ "$(notice 3 summary)" = "提醒 $(minute $((due + 1)))" ] && [ "$(notice 3 body)" = "while away" ] ||
    fail "earlier reminders came again: $(notice 3 summary) / $(notice 3 body)"
stop_program

echo "# after a run with the clock a day fast, reminders still come; one shown early does not again"
wait_for 61 seconds_left || fail "the clock did not reach the start of a minute"
now=$(now_minute)
# The schedule counts minutes of the wall clock's own date and time.
wall_minute() { echo $(($(date -u -d "$(minute "$1")" +%s) / 60)); }
add_reminder $((now + 1)) "shown a day early"
early=$(sqlite3 "$db" "select max(id) from shzl")
add_reminder $((now + 1)) "after the clock was set right"
sqlite3 "$db" "update parameter set parameter1='$(minute $((now + 1440)))',
    parameter2='[[$early,$(wall_minute $((now + 1)))]]' where name='txmark'"
start_program
wait_for 75 count_notices 4 || fail "the reminder after a fast clock's mark did not fire"
[ "$(notice 4 summary)" = "提醒 $(minute $((now + 1)))" ] && [ "$(notice 4 body)" = "after the clock was set right" ] ||
    fail "after a fast clock: $(notice 4 summary) / $(notice 4 body)"
[ "$(sqlite3 "$db" "select parameter1 from parameter where name='txmark'")" \< "$(minute $((now + 3)))" ] ||
    fail "the mark stayed ahead: $(sqlite3 "$db" "select * from parameter where name='txmark'")"
stop_program

echo "# a daily reminder comes once for each day, a minute ahead of its time"
export TAVELO_SNOOZE_MINUTES=1
# Earlier reminders are gone, so what comes is the daily one's alone.
sqlite3 "$db" "delete from shzl where type='tx'"
wait_for 61 seconds_left || fail "the clock did not reach the start of a minute"
now=$(now_minute)
occurrence=$((now + 2))
sqlite3 "$db" "insert into shzl(time,type,cont,remark) values('$(minute $((occurrence - 3 * 1440)))','tx',0,$(stored "每日站会 <x>"));
insert into shzlRepeat(id,rule,advance,exceptions) values(last_insert_rowid(),'FREQ=DAILY',1,'');
update parameter set parameter1='$(minute $((now - 2 * 1440 - 5)))', parameter2='' where name='txmark'"
start_program
wait_for 10 count_notices 5 || fail "the daily reminder's missed days were not announced"
[ "$(notice 5 summary)" = "2 条提醒已过时" ] && [ "$(notice 5 body)" = "$(minute $((occurrence - 2 * 1440)))  每日站会 <x>
$(minute $((occurrence - 1440)))  每日站会 <x>" ] || fail "missed days: $(notice 5 summary) / $(notice 5 body)"
wait_for 75 count_notices 6 || fail "today's occurrence was not announced ahead of it"
[ "$(notice 6 summary)" = "提醒 $(minute "$occurrence")（1 分钟后）" ] && [ "$(notice 6 body)" = "每日站会 <x>" ] ||
    fail "ahead: $(notice 6 summary) / $(notice 6 body)"
not_before() { /usr/bin/python3 -c "import sys; sys.exit(0 if $(notice "$1" at) >= $2 else 1)"; }
not_before 6 $(((occurrence - 1) * 60)) || fail "the notice came before its minute"

echo "# 稍后提醒 brings it back, in the same run and after a restart; 知道了 lets it go"
choose() { echo "$1" >"$notices.action"; kill -USR2 "$recorder"; }
closed() { grep -qx "$1" "$notices.closed" 2>/dev/null; }
snoozed_at=$(date +%s)
choose snooze
wait_for 5 closed 6 || fail "the notification put off was not closed"
wait_for 75 count_notices 7 || fail "the reminder put off did not come back"
[ "$(notice 7 summary)" = "提醒 $(minute "$occurrence")" ] && [ "$(notice 7 body)" = "每日站会 <x>" ] ||
    fail "back: $(notice 7 summary) / $(notice 7 body)"
not_before 7 $(((snoozed_at / 60 + 1) * 60)) || fail "the reminder came back before its snooze was over"
choose snooze
kept() { [ -n "$(sqlite3 "$db" "select parameter1 from parameter where name='txsnooze'")" ]; }
wait_for 5 kept || fail "the reminder put off was not kept"
stop_program
start_program
wait_for 75 count_notices 8 || fail "the reminder put off did not come back after a restart"
[ "$(notice 8 summary)" = "提醒 $(minute "$occurrence")" ] && [ "$(notice 8 body)" = "每日站会 <x>" ] ||
    fail "back after a restart: $(notice 8 summary) / $(notice 8 body)"
choose dismiss
wait_for 5 closed 8 || fail "知道了 did not close the notification"
dropped() { [ -z "$(sqlite3 "$db" "select parameter1 from parameter where name='txsnooze'")" ]; }
wait_for 5 dropped || fail "the reminder that came back is still kept as put off"

echo "# a reminder sqlite3 writes from outside comes at its time, and the calendar draws it"
# This service shows no actions: the notification is the plain one.
kill -HUP "$recorder"
wait_for 61 seconds_left || fail "the clock did not reach the start of a minute"
now=$(now_minute)
: >"$pages_log"
month_shown=$(date -d "@$(((now + 1) * 60))" '+%Y-%-m')
add_reminder $((now + 1)) "外面写的"
written_at=$(date +%s%N)
redrawn() { grep -q "^redraw $month_shown\$" "$pages_log" && seen_at=$(date +%s%N); }
wait_for 10 redrawn || fail "the calendar did not draw the reminder written outside: $(cat "$pages_log")"
echo "# the calendar was drawn again $(((seen_at - written_at) / 1000000)) ms after the write"
wait_for 75 count_notices 9 || fail "the reminder written outside did not fire"
[ "$(notice 9 summary)" = "提醒 $(minute $((now + 1)))" ] && [ "$(notice 9 body)" = "外面写的" ] ||
    fail "outside: $(notice 9 summary) / $(notice 9 body)"
[ "$(notice 9 actions)" = "['default', '打开']" ] || fail "actions without the capability: $(notice 9 actions)"
/usr/bin/python3 -c "import sys; sys.exit(0 if $(notice 9 at) < ($now + 1) * 60 + 5 else 1)" ||
    fail "the reminder written outside came late: $(notice 9 at)"
stop_program

echo "# without a notification service the reminder shows in a box over the window"
kill "$recorder"
unowned() { ! owned; }
wait_for 10 unowned || fail "the recorder did not give up the name"
sqlite3 "$db" "update parameter set parameter1='$(minute $((due - 30)))', parameter2='' where name='txmark'"
start_program 2
box=$(one_window --name '^Tavelo 提醒$') || fail "no reminder box in the window"
kill -0 "$app" || fail "the program ended"
xdotool windowactivate --sync "$box" key Return
box_gone() { [ -z "$(xdotool search --onlyvisible --name '^Tavelo 提醒$' 2>/dev/null)" ]; }
wait_for 10 box_gone || fail "the reminder box did not close on Return"
kill -0 "$app" || fail "the program ended when the box closed"
count_notices 9 || fail "a notification was sent with no service"
echo "reminders: all checks passed"
