#!/bin/bash
# Our iCalendar files against programs no one here wrote: python3-icalendar parses an export and
# finds the same events, journals, alarms, times and texts; khal imports it and lists the
# reminders at their times; a file python3-icalendar writes (zones with daylight saving, a to-do,
# an all-day event, a rule with a removed date) comes in at the right local times.
# Usage: peers_test.sh <build dir>
set -u
build=$(cd "$1" && pwd)
tavelo="$build/app/gtk/tavelo"
python=/usr/bin/python3
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" TZ=Asia/Shanghai LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"

passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAIL: $*"; }

if ! "$python" -c "import icalendar" 2>/dev/null || ! command -v khal >/dev/null; then
    echo "FAIL: python3-icalendar and khal are needed (scripts/deps.sh installs them)"
    exit 1
fi

# --- a seeded file exported ---------------------------------------------------------------------
add() { "$tavelo" add "$@" >/dev/null || fail "add $*"; }
add reminder --at "2027-09-01 08:00" '喝水, 别忘了; "一杯" \ 😀'
add reminder --at "2027-09-04 07:00" --repeat "FREQ=DAILY;COUNT=3" 跑步
add note --at "2027-09-02 09:30" '<b>记事</b>'
add ledger --at "2027-09-03 12:00" --amount -35.5 午饭
"$tavelo" export "$work/all.ics" >/dev/null || fail "export"

# (a) python3-icalendar reads it whole.
"$python" - "$work/all.ics" <<'PY' && pass || fail "python3-icalendar found something else"
import sys, icalendar
cal = icalendar.Calendar.from_ical(open(sys.argv[1], "rb").read())
events = [c for c in cal.walk("VEVENT")]
journals = [c for c in cal.walk("VJOURNAL")]
alarms = [c for c in cal.walk("VALARM")]
got = sorted((str(c["SUMMARY"]), c.decoded("DTSTART").strftime("%Y-%m-%d %H:%M"), str(c.get("RRULE", "") and c["RRULE"].to_ical().decode())) for c in events)
want = sorted([('喝水, 别忘了; "一杯" \\ 😀', "2027-09-01 08:00", ""), ("跑步", "2027-09-04 07:00", "FREQ=DAILY;COUNT=3")])
assert got == want, got
assert len(alarms) == 2 and all(str(a["ACTION"]) == "DISPLAY" for a in alarms), alarms
kinds = sorted((str(j["SUMMARY"]), j.decoded("DTSTART").strftime("%Y-%m-%d %H:%M"), str(j.get("X-TAVELO-AMOUNT", ""))) for j in journals)
assert kinds == [("-35.5 午饭", "2027-09-03 12:00", "-35.5"), ("<b>记事</b>", "2027-09-02 09:30", "")], kinds
for c in events + journals:
    assert c.get("UID") and c.get("DTSTAMP"), c
assert str(cal["VERSION"]) == "2.0" and cal.get("PRODID")
PY

# (b) khal imports it and lists the reminders at their times.
mkdir -p "$work/khal/cal"
source "$(dirname "$0")/../support/servers.sh"
khal_configure "$work/khal.conf" "$work/khal/cal"
khal -c "$work/khal.conf" import --batch -a tavelo "$work/all.ics" >"$work/khal.log" 2>&1 || fail "khal import: $(cat "$work/khal.log")"
listed=$(khal -c "$work/khal.conf" list 2027-09-01 10d --format "{start} {title}" 2>&1 | grep '^2027')
expected='2027-09-01 08:00 喝水, 别忘了; "一杯" \ 😀
2027-09-04 07:00 跑步
2027-09-05 07:00 跑步
2027-09-06 07:00 跑步'
[ "$listed" = "$expected" ] && pass || fail "khal list shows:
$listed"

# (c) a file python3-icalendar writes comes in at the right local times.
"$python" - "$work/peer.ics" <<'PY' || fail "python3-icalendar could not write its file"
import sys, datetime, icalendar
import pytz
ZoneInfo = pytz.timezone
cal = icalendar.Calendar()
cal.add("prodid", "-//peer//EN")
cal.add("version", "2.0")
def event(uid, summary, start, **more):
    e = icalendar.Event()
    e.add("uid", uid)
    e.add("dtstamp", datetime.datetime(2027, 1, 1, tzinfo=datetime.timezone.utc))
    e.add("summary", summary)
    e.add("dtstart", start)
    for k, v in more.items():
        e.add(k, v)
    cal.add_component(e)
    return e
event("ny-summer", "纽约, 夏天; 会议", ZoneInfo("America/New_York").localize(datetime.datetime(2027, 7, 1, 9, 0)))
event("ny-winter", "纽约冬天", ZoneInfo("America/New_York").localize(datetime.datetime(2027, 1, 15, 9, 0)))
berlin = event("berlin", "柏林提醒", ZoneInfo("Europe/Berlin").localize(datetime.datetime(2027, 7, 1, 12, 0)))
alarm = icalendar.Alarm()
alarm.add("action", "DISPLAY")
alarm.add("description", "柏林提醒")
alarm.add("trigger", datetime.timedelta(minutes=-15))
berlin.add_component(alarm)
event("utc", "UTC", datetime.datetime(2027, 3, 1, 1, 0, tzinfo=datetime.timezone.utc))
event("allday", "全天", datetime.date(2027, 3, 2))
event("weekly", "每周", datetime.datetime(2027, 3, 1, 8, 0), rrule={"freq": "weekly", "count": 3},
      exdate=datetime.datetime(2027, 3, 8, 8, 0))
todo = icalendar.Todo()
todo.add("uid", "todo")
todo.add("summary", "待办\n第二行")
todo.add("due", datetime.datetime(2027, 3, 3, 18, 0))
cal.add_component(todo)
open(sys.argv[1], "wb").write(cal.to_ical())
PY
mkdir -p "$work/peer"
"$tavelo" import "$work/peer.ics" --db "$work/peer" --yes >"$work/import.log" 2>&1 || fail "import: $(cat "$work/import.log")"
got=$("$tavelo" agenda --from 2027-01-01 --days 365 --db "$work/peer" --json | "$python" -c '
import sys, json
for line in sys.stdin:
    e = json.loads(line)
    print(e["date"], e["time"], e["kind"], e["text"].replace("\n", "/"))
')
expected='2027-01-15 22:00 note 纽约冬天
2027-03-01 08:00 note 每周
2027-03-01 09:00 note UTC
2027-03-02 00:00 note 全天
2027-03-03 18:00 reminder 待办/第二行
2027-03-15 08:00 note 每周
2027-07-01 18:00 reminder 柏林提醒
2027-07-01 21:00 note 纽约, 夏天; 会议'
[ "$got" = "$expected" ] && pass || fail "the peer's file came in as:
$got"
# Its second import adds nothing.
"$tavelo" import "$work/peer.ics" --db "$work/peer" --yes >"$work/import.log" 2>&1
[ "$(sqlite3 "$work/peer/taveloDB.db" 'select count(*) from shzl')" = 7 ] && pass || fail "a second import added entries"

# A file khal writes itself (an event in Europe/Berlin, with its own VTIMEZONE) comes in too.
mkdir -p "$work/khal2/cal" "$work/fromkhal"
sed "s|$work/khal/cal|$work/khal2/cal|" "$work/khal.conf" >"$work/khal2.conf"
sed -i 's|^default_timezone = .*|default_timezone = Europe/Berlin|' "$work/khal2.conf"
khal -c "$work/khal2.conf" new -a tavelo 2027-10-05 09:00 10:00 Europe/Berlin 'khal 写的, 会议' >"$work/khal.log" 2>&1 ||
    fail "khal new: $(cat "$work/khal.log")"
written=$(ls "$work/khal2/cal"/*.ics 2>/dev/null | head -1)
"$tavelo" import "$written" --db "$work/fromkhal" --yes >"$work/import.log" 2>&1 || fail "import of khal's file: $(cat "$work/import.log")"
got=$("$tavelo" agenda --from 2027-10-05 --days 1 --db "$work/fromkhal")
[[ "$got" == *"15:00 记事 khal 写的, 会议"* ]] && pass || fail "khal's event came in as: '$got'"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
