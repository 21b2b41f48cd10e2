#!/usr/bin/env bash
# Everything leaves and comes back as a person does it: the system menu's 导入与导出, 导出… with
# the native file dialog, then a fresh data folder where the same page reads the file, shows what
# it holds and takes it in on 导入. Both folders then hold the same entries and give the same
# agenda.
# Usage: tests/e2e/exchange_test.sh <build-dir>   (DISPLAY set)
source "$(dirname "$0")/lib.sh" "${1:-build}"

log="$work/program.log"
fail() { fail_showing exchange "$@"; }
tavelo() { "$build/app/gtk/tavelo" "$@"; }
today=$(date +%Y-%m-%d)
tomorrow=$(date -d tomorrow +%Y-%m-%d)

# A data folder with a stored place, so no welcome comes.
new_folder() {
    export XDG_DATA_HOME="$1"
    db="$XDG_DATA_HOME/tavelo/taveloDB.db"
    mkdir -p "$XDG_DATA_HOME/tavelo"
    sqlite3 "$db" "CREATE TABLE [parameter] ([name] NVARCHAR(20) NOT NULL,[parameter1] NVARCHAR(20),[parameter2] NVARCHAR(20),PRIMARY KEY ([name] ASC));
                   INSERT INTO parameter VALUES('pos','60.00000000','60.00000000');"
}
rows() { sqlite3 -separator '|' "$1" "select time, type, cont, remark from shzl order by time, type"; }
# The agenda without the entries' numbers, which a second file gives in its own order.
agenda() { tavelo agenda --from "$today" --days 14 --json --db "$1" | sed 's/"id":[0-9]*,//'; }

new_folder "$work/first"
first_db=$db
tavelo add note --at "$today 08:00" --db "$db" '早会 <b>议程</b>, "引号"; a\b' >/dev/null
tavelo add ledger --at "$today 12:00" --amount -35.5 --db "$db" '午饭' >/dev/null
tavelo add reminder --at "$tomorrow 09:30" --repeat 'FREQ=WEEKLY' --db "$db" '周会' >/dev/null
[ "$(sqlite3 "$db" 'select count(*) from shzl')" = 3 ] || fail "the seed entries were not added"

start_openbox
# The system menu's 导入与导出 opens its page.
open_exchange() {
    start_reporting
    wait_for 20 count_is 1 || fail "the program's window did not come"
    main=$(one_window --class Tavelo) || fail "no single program window"
    wait_for 20 eval '[ "$(pages_shown 187)" -gt 0 ]' || fail "the calendar did not load"
    xdotool windowactivate --sync "$main"
    xdotool mousemove --window "$main" 17 12 click 1
    wait_for 5 count_is 2 || fail "the system menu did not open"
    xdotool key e
    wait_for 10 eval '[ "$(pages_shown 217)" -gt 0 ]' || fail "the import and export page did not load"
}
dialog_open() { windows_of Tavelo | xargs -r -n1 xdotool getwindowname 2>/dev/null | grep -qx "$1"; }
# choose <title> <path>: types the path into the file dialog of that title and takes it.
choose() {
    wait_for 10 dialog_open "$1" || fail "the dialog $1 did not open"
    xdotool key ctrl+l
    xdotool type --delay 20 "$2"
    for _ in 1 2 3; do
        dialog_open "$1" || break
        xdotool key Return
        wait_for 1 eval "! dialog_open '$1'" || true
    done
    ! dialog_open "$1" || fail "the dialog $1 stayed open"
}
close_program() {
    kill -TERM "$app"
    wait_for 10 gone "$app" || fail "the program did not end"
}

echo "# everything is exported to a file chosen in the dialog"
open_exchange
page_click "$main" 34 270                       # 导出…
# The offered name keeps its extension when another is typed over it.
choose "导出为 iCalendar 文件" "$work/all"
wait_for 20 test -s "$work/all.ics" || fail "no file was written"
grep -q "BEGIN:VCALENDAR" "$work/all.ics" || fail "the file is no iCalendar file"
close_program

echo "# a fresh data folder reads it, shows what it holds and takes it in on 导入"
new_folder "$work/second"
open_exchange
page_click "$main" 44 360                       # 选择文件…
choose "导入 iCalendar 文件" "$work/all.ics"
# What the file holds is shown first, in its pale box, and nothing is written until the person
# says so.
count() { sqlite3 "$db" 'select count(*) from shzl'; }
wait_for 20 eval '[ "$(count_pixels 246,249,253 0 360 355 130)" -gt 2000 ]' ||
    fail "what the file holds was not shown"
[ "$(count)" = 0 ] || fail "the file was written before it was confirmed"
page_click "$main" 32 462                       # 导入
wait_for 20 eval '[ "$(count)" = 3 ]' || fail "the entries did not come in: $(rows "$db")"
[ "$(rows "$db")" = "$(rows "$first_db")" ] ||
    fail "the entries differ: $(rows "$db") against $(rows "$first_db")"
[ "$(agenda "$db")" = "$(agenda "$first_db")" ] || fail "the agendas differ"
close_program
echo "ok"
