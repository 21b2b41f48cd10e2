#!/bin/bash
# Runs `tavelo cal`, `agenda`, `add` and `ledger` as a person does in a terminal: the real executable, no
# display, a real SQLite file under a throwaway HOME, the clock's zone pinned and every date given.
# Usage: commands_test.sh <build dir>
set -u
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
expected="$root/tests/cli/expected"
tavelo="$build/app/gtk/tavelo"
work=$(mktemp -d)
mounted=()
trap 'for m in "${mounted[@]}"; do umount "$m"; done; rm -rf "$work"' EXIT

export HOME="$work/home" TZ=Asia/Shanghai LC_ALL=C.UTF-8
unset XDG_DATA_HOME DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME"
db="$HOME/.local/share/tavelo/taveloDB.db"

passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAIL: $*"; }

# run NAME STATUS COMMAND...: runs the command, keeps its output in $out and $err, and checks
# its exit status.
run() {
    local name=$1 status=$2
    shift 2
    "$@" >"$work/out" 2>"$work/err"
    local got=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
    if [ "$got" -ne "$status" ]; then
        fail "$name: exit $got, expected $status; stderr: $err"
        return 1
    fi
    return 0
}

# same NAME FILE: the last output is exactly the expected file's.
same() {
    if diff -u "$expected/$2" "$work/out" >"$work/diff"; then pass; else fail "$1 differs:"; cat "$work/diff"; fi
}

rows() { sqlite3 "$1" "select count(*) from shzl"; }

# --- cal: grids and days of three months, one of them the lunar table's last, one with 休 and 班 --
for month in 2027-09 2100-12 2026-10; do
    run "cal $month" 0 "$tavelo" cal "$month" && same "cal $month" "cal-$month.txt"
    run "cal $month --json" 0 "$tavelo" cal "$month" --json && same "cal $month --json" "cal-$month.jsonl"
done
run "cal 2027-09 --json (mid-autumn)" 0 "$tavelo" cal --json 2027-09
if grep -qxF '{"date":"2027-09-15","lunar":"八月十五","lunarYear":2027,"lunarMonth":8,"lunarDay":15,"leap":false,"term":"","festivals":["中秋节"]}' "$work/out"; then
    pass
else
    fail "cal --json has no mid-autumn line for 2027-09-15"
fi
# Years imported beside the database are marked too; a kept file that cannot be read is said
# and the built-in years still serve.
mkdir -p "$work/imported"
printf '{"years": {"2027": {"休": {"2027-10-01": "国庆节"}, "班": {"2027-09-26": "国庆节"}}}}' >"$work/imported/holidays.json"
run "cal 2027-10 --json with an imported year" 0 "$tavelo" cal 2027-10 --json --db "$work/imported"
if grep -q '^{"date":"2027-10-01",.*"holiday":"休","holidayName":"国庆节"}$' "$work/out" &&
   [ "$(grep -c '"holiday"' "$work/out")" = 1 ]; then pass; else fail "cal --json does not mark the imported 2027-10-01 alone: $out"; fi
printf '{ broken' >"$work/imported/holidays.json"
run "cal with an unreadable holidays.json" 0 "$tavelo" cal 2026-10 --db "$work/imported/taveloDB.db" && same "cal 2026-10 beside an unreadable holidays.json" "cal-2026-10.txt"
[ "$err" = "已导入的放假安排 holidays.json 无法读取：第 1 行：不是有效的 JSON，只用内置的放假安排。" ] && pass || fail "unreadable holidays.json told as: $err"
# No display is needed and neither the toolkit nor the web engine is loaded.
LD_DEBUG=files "$tavelo" cal 2027-09 >/dev/null 2>"$work/loaded"
if grep -qE 'file=lib(gtk|gdk|webkit|javascriptcoregtk|X11)' "$work/loaded"; then
    fail "cal loaded $(grep -oE 'file=lib(gtk|gdk|webkit|javascriptcoregtk|X11)[^ ]*' "$work/loaded" | sort -u | tr '\n' ' ')"
elif ! grep -q 'file=libsqlite3' "$work/loaded"; then
    fail "LD_DEBUG told nothing of the libraries loaded"
else
    pass
fi
# A file is no concern of cal's: none is made, none is needed.
run "cal without a file" 0 "$tavelo" cal 2027-09 --db "$work/nowhere/taveloDB.db" && [ ! -e "$work/nowhere" ] && pass
# Piped, the grid has no escape codes; on a terminal today's cell is shown in reverse video.
run "cal of this month, piped" 0 "$tavelo" cal
if grep -q $'\x1b' "$work/out"; then fail "piped cal holds escape codes"; else pass; fi
script -qec "$tavelo cal" /dev/null >"$work/tty" 2>&1
if grep -q $'\x1b\\[7m'"$(date +%-d)"$'\x1b\\[0m' "$work/tty"; then pass; else fail "cal on a terminal does not mark today: $(cat -v "$work/tty")"; fi

# --- agenda: a missing file is an empty agenda and is not made ----------------------------------
run "agenda without a file" 0 "$tavelo" agenda --from 2027-09-01 --days 30 &&
    [ "$out" = "2027-09-01 至 2027-09-30 没有记事、记账或提醒。" ] && [ ! -e "$db" ] && pass ||
    fail "agenda without a file: '$out'"
run "agenda --json without a file" 0 "$tavelo" agenda --from 2027-09-01 --json && [ -z "$out" ] && pass

# --- add: each kind, through the checks of the dialogs ----------------------------------------
add() { run "add $*" 0 "$tavelo" add "$@" && [[ "$out" =~ ^[0-9]+$ ]] && pass || fail "add $*: '$out'"; }
add note --at "2027-09-02 09:30" 交房租
add ledger --at "2027-09-02 12:15" --amount -35.5 午饭
add ledger --at "2027-09-03 18:00" --amount 1200 稿费
add reminder --at "2027-09-04 07:00" "带 伞"
add reminder --at "2027-09-01 20:00" --repeat "FREQ=WEEKLY;BYDAY=WE" 倒垃圾
add reminder --at "2027-09-15 08:00" --repeat "FREQ=YEARLY;RSCALE=CHINESE;BYMONTH=8;BYMONTHDAY=15" 妈妈生日
run "add --json" 0 "$tavelo" add note --json --at "2027-09-20 10:00" -- "-减号开头的文字" &&
    [[ "$out" =~ ^\{\"id\":[0-9]+\}$ ]] && pass || fail "add --json: '$out'"
[ "$(rows "$db")" = 7 ] && pass || fail "7 rows expected, $(rows "$db") stored"
[ ! -e "$HOME/.local/share/tavelo/backups" ] && pass || fail "a terminal command made backups"

run "agenda of September" 0 "$tavelo" agenda --from 2027-09-01 --days 30 && same "agenda" agenda-2027-09.txt
run "agenda of September --json" 0 "$tavelo" agenda --from 2027-09-01 --days 30 --json &&
    same "agenda --json" agenda-2027-09.jsonl

# The lunar birthday falls once in 2028, on the fifteenth of the eighth lunar month.
run "lunar birthday" 0 "$tavelo" agenda --from 2028-01-01 --days 366 --json
birthday=$(grep -F '妈妈生日' "$work/out")
if [ "$(grep -cF '妈妈生日' "$work/out")" = 1 ] &&
    [[ "$birthday" == *'"date":"2028-10-03","time":"08:00","kind":"reminder","text":"妈妈生日","lunar":"八月十五","repeat":"'*RSCALE=CHINESE* ]]; then
    pass
else
    fail "lunar birthday in 2028: $birthday"
fi

# --- ledger: a year's months from the page tests' fixture, as the year page shows them ----------
fixtures="$root/tests/pages/fixtures"
run "ledger without a file" 0 "$tavelo" ledger 2026 --db "$work/noledger/taveloDB.db" &&
    [ "$(tail -n1 <<<"$out" | tr -s ' ')" = "全年 0 0 0 0" ] && [ ! -e "$work/noledger" ] && pass ||
    fail "ledger without a file: '$out'"
mkdir -p "$work/ledger"
run "ledger file" 0 "$tavelo" add note --db "$work/ledger" --at "2027-06-01 08:00" first &&
    sqlite3 "$work/ledger/taveloDB.db" <"$fixtures/ledger-year.sql" && pass
run "ledger 2026" 0 "$tavelo" ledger 2026 --db "$work/ledger" && same "ledger 2026" ledger-2026.txt
run "ledger 2026 --json" 0 "$tavelo" ledger --json 2026 --db "$work/ledger/taveloDB.db" &&
    if diff -u "$fixtures/ledger-2026.jsonl" "$work/out" >"$work/diff"; then pass; else fail "ledger --json differs:"; cat "$work/diff"; fi
run "ledger of this year" 0 "$tavelo" ledger --db "$work/ledger" && [[ "$out" == "$(date +%Y)年账目"* ]] && pass ||
    fail "ledger of this year: '$out'"
# --- search: the agenda's forms, newest first, with the ledger of what was found --------------------
run "search 午" 0 "$tavelo" search 午 && same "search 午" search-wu.txt
run "search by an amount of either sign" 0 "$tavelo" search 35.5 --json && same "search 35.5 --json" search-35.5.jsonl
run "search for a spending" 0 "$tavelo" search -35.5 && [[ "$out" == *"记账 -35.5 午饭"* ]] && pass ||
    fail "search -35.5: '$out'"
run "search in either case, across words" 0 "$tavelo" search 带 伞 && [[ "$out" == *"提醒 带 伞"* ]] && pass ||
    fail "search 带 伞: '$out'"
run "search finding nothing" 0 "$tavelo" search "%_'" &&
    [ "$out" = "没有找到含“%_'”的记事、记账或提醒。" ] && pass || fail "search %_': '$out'"
run "search --json finding nothing" 0 "$tavelo" search --json 没有 && [ -z "$out" ] && pass
# The sqlite3 shell writes straight into the file, in its code page; the next search sees it.
codepage() { printf '%s' "$1" | iconv -f UTF-8 -t GB18030 | od -An -tx1 | tr -d ' \n'; }
sqlite3 "$db" "update shzl set remark=CAST(X'$(codepage '晚饭 Dinner')' AS TEXT) where id=2"
run "search after the shell's write" 0 "$tavelo" search DINNER --json &&
    [[ "$out" == *'"id":2,'*'"text":"晚饭 Dinner"'* ]] && pass || fail "search after the shell's write: '$out'"
run "search for the old text" 0 "$tavelo" search 午饭 --json && [ -z "$out" ] && pass || fail "old text still found: '$out'"
sqlite3 "$db" "update shzl set remark=CAST(X'$(codepage '午饭')' AS TEXT) where id=2"
run "search for a repeating reminder" 0 "$tavelo" search 垃圾 &&
    [[ "$out" == *"提醒 倒垃圾（每周三）"* ]] && pass || fail "search 垃圾: '$out'"
run "search without a file" 0 "$tavelo" search x --db "$work/nowhere/taveloDB.db" &&
    [ ! -e "$work/nowhere" ] && pass || fail "search without a file: '$out'"

# --- bad usage: one line on stderr, exit 2, nothing written --------------------------------------
before=$(sha256sum "$db")
while IFS='|' read -r name words; do
    eval "set -- $words"
    if run "$name" 2 "$tavelo" "$@"; then
        lines=$(printf '%s\n' "$err" | wc -l)
        if [ -z "$out" ] && [ "$lines" = 1 ] && [[ "$err" == tavelo:* ]]; then pass; else
            fail "$name: stdout '$out', stderr '$err'"
        fi
    fi
done <<'CASES'
unknown command|frobnicate
unknown option|agenda --weeks 2
option of another command|cal --days 3
bad month|cal 2027-13
two months|cal 2027-09 2027-10
bad day|agenda --from 2027-02-30
days not a number|agenda --days seven
no days|agenda --days 0
value missing|agenda --from
flag given a value|cal --json=yes
option given twice|agenda --days 3 --days 4
unknown kind|add memo --at "2027-09-01 08:00" x
no kind|add
time missing|add note 买菜
bad time|add note --at "2027-09-01 25:00" 买菜
time without minutes|add note --at 2027-09-01 买菜
missing text|add note --at "2027-09-01 08:00"
ledger without amount|add ledger --at "2027-09-01 08:00" 午饭
amount not a number|add ledger --at "2027-09-01 08:00" --amount abc 午饭
amount with three decimals|add ledger --at "2027-09-01 08:00" --amount 1.005 午饭
amount with two points|add ledger --at "2027-09-01 08:00" --amount 1.2.3 午饭
amount too large|add ledger --at "2027-09-01 08:00" --amount -1000000000 午饭
amount of a sign alone|add ledger --at "2027-09-01 08:00" --amount - 午饭
amount on a note|add note --at "2027-09-01 08:00" --amount 5 买菜
db of another name|agenda --db /tmp/other.db
year of two digits|ledger 26
two years|ledger 2026 2027
year zero|ledger 0000
option of another command on ledger|ledger --days 3
search without text|search
search of blanks|search "  "
export without a file|export
export of another kind|export ledger.xlsx
export of a bare extension|export .csv
export of two files|export a.csv b.csv
export of a bad day|export a.csv --from 2027-02-30
export ending before it starts|export a.csv --from 2027-09-02 --to 2027-09-01
backup into two folders|backup a b
CASES
[ "$(sha256sum "$db")" = "$before" ] && pass || fail "bad usage changed the file"
run "--help" 0 "$tavelo" --help && [[ "$out" == 用法* ]] && pass || fail "--help: '$out'"
run "agenda --help" 0 "$tavelo" agenda --help && [[ "$out" == 用法* ]] && pass || fail "agenda --help"
# The version needs no display either: tavelo hands it to the terminal program, not the window.
for word in --version -V; do
    run "$word" 0 "$tavelo" "$word" && [[ "$out" =~ ^tavelo\ [0-9]+\.[0-9]+$ ]] && [ -z "$err" ] && pass ||
        fail "$word: '$out' '$err'"
done

# --- failures: the reason on stderr, exit 1, nothing half-written ------------------------------
run "refused rule" 1 "$tavelo" add reminder --at "2027-09-01 08:00" --repeat "FREQ=SOMETIMES" 喝水 &&
    [ -n "$err" ] && [ -z "$out" ] && pass
[ "$(sha256sum "$db")" = "$before" ] && pass || fail "a refused rule changed the file"
mkdir -p "$work/junk"
head -c 8192 /dev/urandom >"$work/junk/taveloDB.db"
cp "$work/junk/taveloDB.db" "$work/junk.copy"
run "unreadable file" 1 "$tavelo" agenda --from 2027-09-01 --db "$work/junk" && [ -n "$err" ] && pass
cmp -s "$work/junk/taveloDB.db" "$work/junk.copy" && pass || fail "agenda changed an unreadable file"

# --- export and backup: the ledger as CSV, copies of the file, and no half file on failure --------
cd "$work" || exit 1
run "export csv" 0 "$tavelo" export 账目.csv --from 2027-09-01 --to 2027-09-30 &&
    [ "$out" = "已导出 2 条记账到 $work/账目.csv，合计 1164.5" ] && pass || fail "export csv said: '$out'"
printf '\xef\xbb\xbf日期,时间,金额,内容\r\n2027-09-02,12:15,-35.5,午饭\r\n2027-09-03,18:00,1200,稿费\r\n合计,,1164.5,2 条\r\n' >"$work/expected.csv"
cmp -s "$work/expected.csv" "$work/账目.csv" && pass || fail "exported CSV: $(od -c "$work/账目.csv" | head -5)"
run "export csv --json" 0 "$tavelo" export "$work/Sept.CSV" --to 2027-09-02 --json &&
    [ "$out" = '{"file":"'"$work"'/Sept.CSV","ledger":1,"total":"-35.5"}' ] && pass || fail "export --json: '$out'"
run "export into a missing folder" 1 "$tavelo" export "$work/missing/a.csv" &&
    [ "$err" = "tavelo: 文件夹不存在" ] && [ ! -e "$work/missing" ] && pass || fail "export into a missing folder: '$err'"
run "backup" 0 "$tavelo" backup &&
    [[ "$out" =~ ^已备份到\ $HOME/.local/share/tavelo/backups/taveloDB-[0-9-]{17}\.db（记事\ 2\ 条，记账\ 2\ 条，提醒\ 3\ 条）$ ]] &&
    pass || fail "backup said: '$out'"
mkdir -p "$work/usb"
run "backup into a folder --json" 0 "$tavelo" backup "$work/usb" --json &&
    [[ "$out" =~ ^\{\"file\":\"$work/usb/taveloDB-[0-9-]{17}\.db\",\"notes\":2,\"ledger\":2,\"reminders\":3\}$ ]] &&
    [ "$(rows "$work"/usb/taveloDB-*.db)" = 7 ] && pass || fail "backup --json said: '$out'"
run "backup into a missing folder" 1 "$tavelo" backup "$work/nowhere" && [ -n "$err" ] && pass
ls -A "$work/usb" | grep -qv '^taveloDB-[0-9-]*\.db$' && fail "a backup left a passing file: $(ls -A "$work/usb")" || pass

# --- export and import of iCalendar files: into an empty folder and back, all or nothing --------
run "export ics" 0 "$tavelo" export "$work/all.ics" --json &&
    [[ "$out" == '{"file":"'"$work/all.ics"'",'*'"reminders":'* ]] && [ "$(head -c 15 "$work/all.ics")" = "BEGIN:VCALENDAR" ] &&
    pass || fail "export ics: '$out'"
mkdir -p "$work/fresh"
run "import without --yes" 1 "$tavelo" import "$work/all.ics" --db "$work/fresh" </dev/null &&
    [[ "$out" == 提醒* ]] && [[ "$err" == *"--yes"* ]] && [ "$(rows "$work/fresh/taveloDB.db")" = 0 ] && pass ||
    fail "import without --yes: '$out' '$err'"
run "import --yes" 0 "$tavelo" import "$work/all.ics" --db "$work/fresh" --yes &&
    [ "$(rows "$work/fresh/taveloDB.db")" = "$(rows "$db")" ] && pass || fail "import --yes: '$out'"
run "import again" 0 "$tavelo" import "$work/all.ics" --db "$work/fresh" --yes --json &&
    [[ "$out" == *'"added":0'*'"added":0'*'"added":0'* ]] && [ "$(rows "$work/fresh/taveloDB.db")" = "$(rows "$db")" ] &&
    pass || fail "a second import added entries: '$out'"
printf 'date,amount\n2027-09-01,5\n' >"$work/not.ics"
run "import of no calendar" 1 "$tavelo" import "$work/not.ics" --db "$work/fresh" --yes &&
    [[ "$err" == *iCalendar* ]] && pass
run "export to a missing folder" 1 "$tavelo" export "$work/missing/all.ics" && [[ "$err" == *文件夹不存在* ]] &&
    [ ! -e "$work/missing" ] && pass
run "export without a file" 2 "$tavelo" export && pass
run "export to .txt" 2 "$tavelo" export "$work/all.txt" && pass
run "lunar dates out of range" 2 "$tavelo" export "$work/l.ics" --lunar-dates 0 && pass

# --- a full disk and a read-only folder: each says why, and nothing is left behind ---------------
small="$work/small"
mkdir -p "$small"
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=256k,mode=755 tmpfs "$small"; then
    mounted+=("$small")
    head -c 1M /dev/zero >"$small/filler" 2>/dev/null
    for target in all.ics ledger.csv; do
        run "export $target onto a full disk" 1 "$tavelo" export "$small/$target" && [[ "$err" == *磁盘已满* ]] && pass ||
            fail "export $target onto a full disk: '$err'"
    done
    run "backup onto a full disk" 1 "$tavelo" backup "$small" && [[ "$err" == *磁盘已满* ]] && pass ||
        fail "backup onto a full disk: '$err'"
    [ "$(ls -A "$small")" = filler ] && pass || fail "a full disk kept passing files: $(ls -A "$small")"
    rm "$small/filler"
    mount -o remount,ro "$small"
    for target in all.ics ledger.csv; do
        run "export $target into a read-only folder" 1 "$tavelo" export "$small/$target" &&
            [[ "$err" == *只读* ]] && pass || fail "export $target into a read-only folder: '$err'"
    done
    [ -z "$(ls -A "$small")" ] && pass || fail "a read-only folder gained files: $(ls -A "$small")"
else
    echo "# full and read-only disks: skipped, it needs root for a tmpfs"
fi

# --- install: the prefix's program and launcher from another folder ----------------------------
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "install: $(cat "$work/install.log")"
mkdir -p "$work/elsewhere/mine" && cd "$work/elsewhere" || exit 1
run "installed agenda" 0 "$prefix/bin/tavelo" agenda --from 2027-09-01 --days 30 && same "installed agenda" agenda-2027-09.txt
# With no command the installed tavelo hands over to the window program in libexec, which here,
# with no display, says it needs one.
run "installed window" 1 "$prefix/bin/tavelo" && [[ "$err" == *"no X display"* ]] && pass ||
    fail "installed tavelo did not reach the window program: '$err'"
# Through the launcher a relative --db stays relative to where the command was given.
run "launcher add" 0 "$prefix/bin/tavelo-launch" add note --at "2027-09-05 10:00" --db mine 借书
run "launcher agenda" 0 "$prefix/bin/tavelo-launch" agenda --from 2027-09-05 --days 1 --db mine/taveloDB.db &&
    [[ "$out" == "2027-09-05 周日 八月初五 10:00 记事 借书" ]] && pass || fail "launcher agenda: '$out'"
[ "$(rows "$db")" = 7 ] && pass || fail "the launcher wrote to the data folder"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
