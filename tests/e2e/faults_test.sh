#!/usr/bin/env bash
# A table of faults against the real program and a real database, run as an unprivileged user:
# for each, what the user sees (message boxes, the dialog's red line), what is stored, and that
# nothing stored before is lost. Write faults strike while the program runs, with an entry
# dialog open and typed in; opening faults are on disk before the program starts.
# Usage: tests/e2e/faults_test.sh <build-dir>   (DISPLAY set; as root for the user and the tmpfs)
source "$(dirname "$0")/lib.sh" "${1:-build}"

data="$XDG_DATA_HOME/tavelo"
log="$work/program.log"
today=$(date +%Y-%m-%d)

# The program runs as its own unprivileged user: root would write through every permission.
# It gets its own copy of the executable and of the display's cookie, both of which may sit in
# folders only root can enter.
chmod 755 "$work"
mkdir -p "$work/bin" "$work/home" "$work/run"
cp "$build/app/gtk/tavelo" "$build/app/gtk/tavelo-window" "$build/app/gtk/tavelo-terminal" "$root/scripts/tavelo-launch" "$work/bin/"
as_user=()
if [ "$(id -u)" = 0 ]; then
    user=tavelofaults
    id -u "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
    as_user=(setpriv --reuid="$(id -u "$user")" --regid="$(id -g "$user")" --clear-groups --)
    if [ -n "${XAUTHORITY:-}" ] && [ -f "$XAUTHORITY" ]; then
        cp "$XAUTHORITY" "$work/xauth"
        export XAUTHORITY="$work/xauth"
    fi
    chown -R "$user:" "$work/home" "$work/run"
    [ ! -e "$work/xauth" ] || chown "$user:" "$work/xauth"
else
    user=$(id -un)
fi
chmod 700 "$work/run"
mounted=()
finish() {
    local status=$?
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
    for m in "${mounted[@]}"; do umount -l "$m" 2>/dev/null || true; done
    (exit "$status")
    cleanup
}
trap finish EXIT

start_openbox

# A failure shows what the program said last.
fail() { fail_showing faults "$@"; }
# The program may be writing at that moment (its day's copy, a mark): a read waits for it.
sql() { sqlite3 -cmd '.timeout 5000' -separator '|' "$1" "$2"; }
sum_of() { sha256sum "$1" | cut -d' ' -f1; }
# What the entries and the quick-launch board hold, as one checksum; the settings are the
# program's own to change.
content_of() {
    sqlite3 -cmd '.timeout 5000' "$1" "select * from shzl order by id; select * from rjbqhItem order by itemID;
                  select * from rjbqhNode order by nodeID" | sha256sum | cut -d' ' -f1
}

# A database as the program writes it, with a stored place (no welcome), a quick-launch group,
# and today a note at 08:00 and an expense of 25.5 at 09:00 among entries of other days.
make_database() {  # make_database <file>
    python3 - "$1" "$today" <<'EOF'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
today = sys.argv[2]
db.executescript("""
CREATE TABLE [parameter] ([name] NVARCHAR(20) NOT NULL,[parameter1] NVARCHAR(20),[parameter2] NVARCHAR(20),PRIMARY KEY ([name] ASC));
CREATE TABLE [shzl] ([id] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,[time] DATETIME NOT NULL, [type] NVARCHAR(10) NOT NULL, [cont] INT64(20), [remark] NVARCHAR(500));
CREATE TABLE IF NOT EXISTS [rjbqhItem] ([itemID] INTEGER PRIMARY KEY AUTOINCREMENT,[itemName] TEXT);
CREATE TABLE IF NOT EXISTS [rjbqhNode] ([nodeID] INTEGER PRIMARY KEY AUTOINCREMENT,[itemID] INTEGER,[nodeName] TEXT,[nodePath] TEXT);
INSERT INTO parameter VALUES('pos','60.00000000','60.00000000');
INSERT INTO rjbqhItem(itemName) VALUES('常用');
""")
db.executemany("insert into shzl(time,type,cont,remark) values(?,?,?,?)",
               [('2020-01-%02d 10:00' % (1 + i % 28), 'sb', 0, 'older note %d ' % i + 'x' * 200)
                for i in range(300)])
db.execute("insert into shzl(time,type,cont,remark) values(?, 'sb', 0, 'stored note')", (today + ' 08:00',))
db.execute("insert into shzl(time,type,cont,remark) values(?, 'jz', -25.5, 'stored expense')", (today + ' 09:00',))
db.commit()
EOF
}

# ---------------------------------------------------------------- the program

program=
start_program() {
    : > "$log"
    chown "$user:" "$log" 2>/dev/null || true
    HOME="$work/home" XDG_RUNTIME_DIR="$work/run" TAVELO_REPORT_MESSAGES=1 TAVELO_REPORT_PAGES=1 \
        "${as_user[@]}" "$work/bin/tavelo-launch" >"$log" 2>&1 &
    program=$!
    pids+=("$program")
}
stop_program() {
    kill "$program" 2>/dev/null || true
    wait_for 10 gone "$program" || kill -KILL "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
}
messages() { grep '^message ' "$log" | cut -c9- || true; }
message_count() { messages | wc -l; }
pages_shown() { grep -c "^page tavelo://app/HTML/$1\$" "$log" || true; }
more_pages() { [ "$(pages_shown "$1")" -gt "$2" ]; }  # more_pages <page> <than>
# Dismisses the next message box, which must appear, and waits until it is gone.
dismiss_message() {
    local box
    box=$(one_window --name "$message_title") || fail "$fault: no message box on screen"
    xdotool windowactivate --sync "$box" key Return
    wait_for 10 gone_window "$box" || fail "$fault: the message box did not close"
}
gone_window() { ! xdotool search --onlyvisible --name "$message_title" 2>/dev/null | grep -qx "$1"; }
# Starts the program and dismisses the number of message boxes the case expects; then the
# calendar must be on show in the program's only window.
open_program() {  # open_program <messages>
    start_program
    for _ in $(seq "$1"); do dismiss_message; done
    wait_for 20 count_is 1 || fail "$fault: the program's window did not come alone"
    main=$(one_window --class Tavelo) || fail "$fault: no single program window"
    wait_for 20 more_pages 187 0 || fail "$fault: the calendar did not load"
    [ "$(message_count)" = "$1" ] || fail "$fault: messages were: $(messages)"
    xdotool windowactivate --sync "$main"
}

at() { page_click "$main" "$1" "$2"; sleep 0.3; }
# Opens today's entries from the calendar.
open_today() {
    local shown
    today_cell
    shown=$(pages_shown 176)
    at "$cell_x" $((cell_top + cell_h / 2))
    wait_for 10 more_pages 176 "$shown" || fail "$fault: today's entries did not open"
    wait_for 5 listed || fail "$fault: today's entries are not listed"
}
# The expense in green in the first rows of the list (a long note above it takes three lines).
listed() { [ "$(count_pixels green 0 24 355 200)" -gt 5 ]; }
red_in_page() { count_pixels red 0 0 355 490; }
# The calendar's notice that its entries cannot be read fills the foot of the pages.
read_notice() { [ "$(count_pixels 241,87,98 0 472 355 18)" -gt 3000 ]; }
# The note dialog's white text area covers the middle of the list.
text_area_shown() { [ "$(count_pixels 255,255,255 80 150 150 100)" -gt 14000 ]; }
more_red() { [ "$(red_in_page)" -gt "$1" ]; }
typed_stored() { [ "$(sql "$db" "select count(*) from shzl where remark='$typed' and time like '$today %'" 2>/dev/null)" = 1 ]; }

# ---------------------------------------------------------------- write faults

# Each fault has a break and a mend step; the mend of a dropped table is the next start.
holder_ready="$work/holder-ready"
break_readonly_file() { chmod 444 "$db"; }
mend_readonly_file() { chmod 644 "$db"; }
break_readonly_folder() { chmod 555 "$data"; }
mend_readonly_folder() { chmod 755 "$data"; }
# Another program holds the database exclusively for 5 s.
break_locked() {
    rm -f "$holder_ready"
    python3 -c '
import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("begin exclusive")
open(sys.argv[2], "w").close()
time.sleep(5)
db.rollback()' "$db" "$holder_ready" &
    holder=$!
    pids+=("$holder")
    wait_for 10 test -e "$holder_ready" || fail "locked: the other program took no lock"
}
mend_locked() { wait "$holder"; }
# The data folder is a small tmpfs of its own; a file fills what is left of it.
break_disk_full() { dd if=/dev/zero of="$data/filler" bs=4k >/dev/null 2>&1 || true; }
mend_disk_full() { rm -f "$data/filler"; }
break_shzl_dropped() { sql "$db" "drop table if exists shzl"; }
mend_shzl_dropped() { :; }

# case | reason the user reads
write_faults=(
    "readonly_file|数据库文件是只读的"
    "readonly_folder|数据文件夹是只读的"
    "locked|数据库被其他程序锁定"
    "disk_full|磁盘已满"
    "shzl_dropped|数据库文件已损坏（缺少数据表）"
    "planted_trigger|数据库文件里有本程序不会建立的触发器或视图（planted_delete），为保护数据，已拒绝写入。"
    "big_ids|"
    "huge_note|"
)

run_write_fault() {  # run_write_fault <case> <reason>
    if declare -F "plant_$1" >/dev/null; then run_planted_fault "$@"; return; fi
    fault=$1
    local reason=$2 file_before content_before rows_before red_before shown
    if [ "$fault" = disk_full ]; then
        if [ "$(id -u)" != 0 ] || ! mount -t tmpfs -o size=1m,mode=755 tmpfs "$data"; then
            echo "# $fault: skipped, no tmpfs can be mounted here"
            return
        fi
        mounted+=("$data")
    fi
    make_database "$db"
    chown -R "$user:" "$data"
    open_program 0
    open_today
    file_before=$(sum_of "$db")
    content_before=$(content_of "$db")
    rows_before=$(sql "$db" "select count(*) from shzl")

    echo "# $fault: a delete says why it failed"
    "break_$fault"
    at 178 82                        # second row: the stored note
    at 333 74                        # 删除, at the row's right end
    at 157 120                       # 删除 in the question that follows
    dismiss_message
    [ "$(messages | tail -1)" = "未能删除：$reason" ] || fail "$fault: the delete said: $(messages | tail -1)"

    echo "# $fault: an added note stays in its dialog, which says why"
    "mend_$fault"
    start_note
    red_before=$(red_in_page)
    "break_$fault"
    at 178 218
    xdotool key Tab Return           # 添加
    wait_for 5 more_red $((red_before + 30)) || fail "$fault: no red line in the dialog"
    [ "$(pages_shown 176)" = 1 ] || fail "$fault: the page moved on as if the note were stored"
    [ "$(message_count)" = 1 ] || fail "$fault: unexpected messages: $(messages)"

    echo "# $fault: nothing stored, nothing lost"
    if [ "$fault" = shzl_dropped ]; then
        [ "$(sum_of "$db")" != "$file_before" ] || fail "$fault: the table was not dropped"
        echo "# $fault: the calendar says in a line along its foot that it cannot read its entries"
        xdotool key Escape           # as 取消
        shown=$(pages_shown 187)
        at 178 12                    # 日历
        wait_for 10 more_pages 187 "$shown" || fail "$fault: the calendar did not come back"
        wait_for 5 read_notice || fail "$fault: the calendar shows no notice"
    else
        [ "$(sum_of "$db")" = "$file_before" ] || fail "$fault: the file changed"
        "mend_$fault"
        [ "$(content_of "$db")" = "$content_before" ] || fail "$fault: the stored content changed"
        echo "# $fault: mended, the same dialog stores what was typed"
        at 178 218
        xdotool key Tab Return       # 添加
        wait_for 5 typed_stored ||
            fail "$fault: the kept text was not stored: $(sql "$db" "select * from shzl order by id desc limit 1")"
        [ "$(sql "$db" "select count(*) from shzl")" = $((rows_before + 1)) ] ||
            fail "$fault: rows were lost"
    fi
    stop_program

    if [ "$fault" = shzl_dropped ]; then
        echo "# $fault: the next start gives the table back and keeps the rest"
        open_program 0
        [ "$(sql "$db" "select count(*) from shzl")" = 0 ] || fail "$fault: shzl was not recreated"
        [ "$(sql "$db" "select count(*) from rjbqhItem")" = 1 ] || fail "$fault: quick launch lost"
        stop_program
    fi
    if [ "$fault" = disk_full ]; then
        # The web engine's helpers may still be leaving the folder they were started in.
        umount -l "$data"
        mounted=()
    fi
    rm -rf "$data"
    mkdir -p "$data"
}

# ---------------------------------------------------------------- opening faults

backups="$data/backups"
# Each makes the file the program then finds, and says which moved-aside copy it expects.
spoil_zero_bytes() { : > "$db"; }
spoil_garbage() { head -c 8192 /dev/urandom > "$db"; }
# Half of the file is cut off; yesterday's backup holds the whole of it.
spoil_truncated() {
    make_database "$db"
    mkdir -p "$backups"
    cp "$db" "$backups/taveloDB-$(date -d yesterday +%Y-%m-%d).db"
    truncate -s $(($(stat -c %s "$db") / 2)) "$db"
}
# A page in the middle of the file is overwritten: the file opens, and only the check of every
# page after start-up finds the damage.
spoil_inner() {
    make_database "$db"
    reference="$work/reference.db"
    cp "$db" "$reference"
    rows_before=$(rows_of "$db")
    python3 -c '
import os, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("create index shzl_time_kind on shzl(time,type,cont)")
db.close()
with open(sys.argv[1], "r+b") as f:
    f.seek(os.path.getsize(sys.argv[1]) // 2 // 4096 * 4096)
    f.write(b"\xff" * 4096)' "$db"
}
# A program killed in the middle of a large transaction leaves a hot journal and half-written
# pages in the file.
spoil_journal() {
    make_database "$db"
    content_before=$(content_of "$db")
    (python3 -c '
import os, signal, sqlite3, sys
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("pragma cache_size=5")
db.execute("begin")
for i in range(2000):
    db.execute("insert into shzl(time,type,cont,remark) values(?, \"sb\", 0, ?)",
               ("2021-01-01 10:00", "half written " + "y" * 300))
os.kill(os.getpid(), signal.SIGKILL)' "$db" || true) 2>/dev/null
    [ -s "$db-journal" ] || fail "journal: no hot journal was left"
}

# The file's rights let the program's user neither read nor write it.
spoil_unreadable() {
    make_database "$db"
    chmod 000 "$db"
}

# ---- damage, failed restores and stray journals: each case ends with every readable row kept
rows_of() { sql "$1" "select count(*) from shzl"; }
sound() { [ "$(sql "$1" "pragma integrity_check")" = ok ]; }
# Rows of the database in use that the reference does not hold word for word.
changed_rows() {  # changed_rows <db> <reference>
    sql "$1" "attach '$2' as ref; select count(*) from (select * from main.shzl except select * from ref.shzl)"
}
# 3,000 entries with the index on their time, yesterday's backup, then 40 entries more; the
# content before any damage is kept in $reference.
make_backed_up_database() {
    make_database "$db"
    python3 - "$db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.executemany("insert into shzl(time,type,cont,remark) values(?,?,?,?)",
               [('2019-05-%02d 09:00' % (1 + i % 28), 'jz', -i, 'kept %d ' % i + 'k' * 150) for i in range(2700)])
db.execute("create index shzl_time_kind on shzl(time,type,cont)")
db.commit()
PY
    mkdir -p "$backups"
    cp "$db" "$backups/taveloDB-$(date -d yesterday +%Y-%m-%d).db"
    sql "$db" "insert into shzl(time,type,cont,remark) select '$today 12:00','sb',0,'since the backup '||value from generate_series(1,40)" 2>/dev/null ||
        python3 -c '
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.executemany("insert into shzl(time,type,cont,remark) values(?,?,0,?)",
               [(sys.argv[2] + " 12:00", "sb", "since the backup %d" % i) for i in range(40)])
db.commit()' "$db" "$today"
    reference="$work/reference.db"
    cp "$db" "$reference"
    rows_before=$(rows_of "$db")
    content_before=$(content_of "$db")
}
# Zeroes 100 bytes at an offset of the nth leaf page of a table or index.
zero_leaf() {  # zero_leaf <name> <nth> <offset>
    python3 - "$db" "$1" "$2" "$3" <<'PY'
import sqlite3, sys
path, name, nth, offset = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
db = sqlite3.connect(path)
size = db.execute("pragma page_size").fetchone()[0]
page = db.execute("select pageno from dbstat where name=? and pagetype='leaf' order by pageno",
                  (name,)).fetchall()[nth][0]
db.close()
with open(path, "r+b") as f:
    f.seek((page - 1) * size + offset)
    f.write(b"\0" * 100)
PY
}
spoil_index() { make_backed_up_database; zero_leaf shzl_time_kind 3 0; }
spoil_table_page() { make_backed_up_database; zero_leaf shzl 5 0; }
check_index() {
    [ -z "$(ls "$data" | grep damaged || true)" ] || fail "$fault: a file was set aside"
    sound "$db" || fail "$fault: $(sql "$db" "pragma integrity_check" | head -3)"
    [ "$(rows_of "$db")" = "$rows_before" ] || fail "$fault: $(rows_of "$db") rows, not $rows_before"
    [ "$(content_of "$db")" = "$content_before" ] || fail "$fault: the stored content changed"
}
check_table_page() {
    sound "$db" || fail "$fault: $(sql "$db" "pragma integrity_check" | head -3)"
    # The damaged page's rows come from the backup, the 40 since from the damaged file.
    [ "$(rows_of "$db")" = "$rows_before" ] || fail "$fault: $(rows_of "$db") rows, not $rows_before"
    [ "$(content_of "$db")" = "$content_before" ] || fail "$fault: the stored content changed"
    messages | head -1 | grep -q "已从备份恢复：|$backups/taveloDB-.*找回了 40 条" ||
        fail "$fault: $(messages | head -1)"
}
# A full disk: yesterday's sound backup is larger than the room left for restoring it.
can_restore_failed() { [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=2m,mode=755 tmpfs "$data" && mounted+=("$data"); }
spoil_restore_failed() {
    make_database "$db"
    python3 -c '
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.executemany("insert into shzl(time,type,cont,remark) values(?,?,0,?)",
               [("2019-06-01 09:00", "sb", "kept %d " % i + "k" * 300) for i in range(2500)])
db.commit()' "$db"
    mkdir -p "$backups"
    backup="$backups/taveloDB-$(date -d yesterday +%Y-%m-%d).db"
    mv "$db" "$backup"
    backup_sum=$(sum_of "$backup")
    head -c 8192 /dev/urandom > "$db"
    local free
    free=$(df -k --output=avail "$data" | tail -1)
    dd if=/dev/zero of="$data/filler" bs=1k count=$((free - 160)) >/dev/null 2>&1 || true
}
check_restore_failed() {
    messages | head -1 | grep -q "未能从备份恢复（磁盘已满）：|$backup|" || fail "$fault: $(messages | head -1)"
    [ "$(sum_of "$backup")" = "$backup_sum" ] || fail "$fault: the backup was altered"
    sound "$db" || fail "$fault: the stand-in database is not sound"
}
# Another database's hot journal beside ours: played back, it would replace every entry.
spoil_stray_journal() {
    make_database "$db"
    content_before=$(content_of "$db")
    make_database "$work/other.db"
    sql "$work/other.db" "update shzl set remark='theirs '||id"
    (python3 -c '
import os, signal, sqlite3, sys
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("pragma cache_size=2")
db.execute("begin")
db.execute("update shzl set remark=remark||\"!\"")
os.kill(os.getpid(), signal.SIGKILL)' "$work/other.db" || true) 2>/dev/null
    cp "$work/other.db-journal" "$db-journal"
    journal_sum=$(sum_of "$db-journal")
}
check_stray_journal() {
    local saved
    saved=$(ls "$data"/taveloDB.db.rollback-* | grep -v -- '-journal$')
    [ "$(sum_of "$saved")" = "$spoiled" ] || fail "$fault: the saved file differs"
    [ "$(sum_of "$saved-journal")" = "$journal_sum" ] || fail "$fault: the saved journal differs"
    messages | head -1 | grep -qF "$saved-journal" || fail "$fault: $(messages | head -1)"
    [ ! -e "$db-journal" ] || fail "$fault: the journal was left"
    sound "$db" || fail "$fault: the database is not sound"
    [ "$(content_of "$db")" = "$content_before" ] || fail "$fault: the entries were replaced"
}
check_garbage() { messages | head -1 | grep -q "没有能读出的记录" || fail "$fault: $(messages | head -1)"; }
check_truncated() { messages | head -1 | grep -q "备份中都有" || fail "$fault: $(messages | head -1)"; }
check_inner() {
    sound "$db" || fail "$fault: the database is not sound"
    # The rows of the page that was overwritten are lost, every other one is back unchanged.
    [ "$(rows_of "$db")" -ge $((rows_before - 20)) ] || fail "$fault: only $(rows_of "$db") rows came back"
    [ "$(changed_rows "$db" "$reference")" = 0 ] || fail "$fault: rows came back changed"
    messages | head -1 | grep -q "找回了 $(rows_of "$db") 条记录" || fail "$fault: $(messages | head -1)"
}

# ---------------------------------------------------------------- backups chosen by what they hold

# Half of the file is cut off. Yesterday's backup holds the newest content; an older copy, made by
# a run with the clock 30 days fast, is named 30 days ahead; a link to a fuller database elsewhere,
# a FIFO and a link to /dev/zero wear the names of copies of later days still.
elsewhere="$work/elsewhere.db"
copy_named() { echo "$backups/taveloDB-$(date -d "$1" +%Y-%m-%d).db"; }
spoil_backups_by_content() {
    make_database "$db"
    mkdir -p "$backups"
    cp "$db" "$(copy_named '+30 days')"
    sql "$db" "insert into shzl(time,type,cont,remark) values('$today 10:00','sb',0,'newest note')"
    cp "$db" "$(copy_named yesterday)"
    restored_content=$(content_of "$db")
    rm -f "$elsewhere"
    make_database "$elsewhere"
    sql "$elsewhere" "insert into shzl(time,type,cont,remark) select time,type,cont,remark from shzl"
    elsewhere_sum=$(sum_of "$elsewhere")
    ln -s "$elsewhere" "$(copy_named '+40 days')"
    mkfifo "$(copy_named '+50 days')"
    ln -s /dev/zero "$(copy_named '+60 days')"
    truncate -s $(($(stat -c %s "$db") / 2)) "$db"
}
# No one ever opened the FIFO: a writer finds no reader at its other end.
unopened_fifo() {
    python3 -c '
import errno, os, sys
try:
    os.open(sys.argv[1], os.O_WRONLY | os.O_NONBLOCK)
except OSError as e:
    sys.exit(0 if e.errno == errno.ENXIO else 1)
sys.exit(1)' "$1"
}
check_backups_by_content() {
    local peak
    messages | head -1 | grep -qF "已从备份恢复：|$(copy_named yesterday)" ||
        fail "$fault: not restored from yesterday's copy: $(messages | head -1)"
    [ "$(sql "$db" "pragma integrity_check")" = ok ] || fail "$fault: the restored file is not sound"
    [ "$(sql "$db" "select count(*) from shzl")" = 303 ] || fail "$fault: the newest rows are not all back"
    [ "$(content_of "$db")" = "$restored_content" ] || fail "$fault: the restored content differs"
    [ "$(sum_of "$(ls "$data"/taveloDB.db.damaged-*)")" = "$spoiled" ] || fail "$fault: the damaged file was altered"
    [ "$(sum_of "$elsewhere")" = "$elsewhere_sum" ] || fail "$fault: the link's target changed"
    unopened_fifo "$(copy_named '+50 days')" || fail "$fault: the FIFO was opened"
    python3 "$root/tests/e2e/window_ping.py" "$main" 1 || fail "$fault: the window did not answer within a second"
    peak=$(awk '/^VmHWM/ {print $2}' "/proc/$program/status")
    [ "$peak" -lt 1048576 ] || fail "$fault: the program grew to $peak kB"
    echo "# $fault: the day's copy is taken, and nothing but the copies is touched"
    wait_for 20 test -s "$backups/taveloDB-$today.db" || fail "$fault: no backup was taken"
    [ -f "$(copy_named yesterday)" ] && [ -f "$(copy_named '+30 days')" ] || fail "$fault: a copy was pruned"
    [ -L "$(copy_named '+40 days')" ] && [ -p "$(copy_named '+50 days')" ] && [ -L "$(copy_named '+60 days')" ] ||
        fail "$fault: the planted files were touched: $(ls -l "$backups")"
    [ "$(sum_of "$elsewhere")" = "$elsewhere_sum" ] || fail "$fault: the link's target changed"
    unopened_fifo "$(copy_named '+50 days')" || fail "$fault: the FIFO was opened"
    [ "$(content_of "$backups/taveloDB-$today.db")" = "$restored_content" ] || fail "$fault: today's copy differs"
}

# case | message boxes | what the first message says
open_faults=(
    "unreadable|0|"
    "zero_bytes|1|欢迎"
    "garbage|1|数据库文件已损坏，已原样移到：|$data/taveloDB.db.damaged-"
    "truncated|1|数据库文件已损坏，已原样移到：|$data/taveloDB.db.damaged-"
    "inner|1|数据库文件已损坏，已原样移到：|$data/taveloDB.db.damaged-"
    "journal|0|"
    "index|1|数据库的索引已损坏，已从数据表重建，没有丢失任何记录："
    "table_page|1|数据库文件已损坏，已原样移到：|$data/taveloDB.db.damaged-"
    "restore_failed|1|数据库文件已损坏，已原样移到：|$data/taveloDB.db.damaged-"
    "stray_journal|1|数据库旁有一个不属于它的日志文件"
    "backups_by_content|1|数据库文件已损坏，已原样移到：|$data/taveloDB.db.damaged-"
)

run_open_fault() {  # run_open_fault <case> <messages> <first message's start>
    fault=$1
    local count=$2 first=$3 spoiled aside
    mkdir -p "$data"
    if declare -F "can_$fault" >/dev/null && ! "can_$fault"; then
        echo "# $fault: skipped, it needs root for a tmpfs"
        return
    fi
    "spoil_$fault"
    spoiled=$(sum_of "$db")
    chown -R "$user:" "$data"
    echo "# $fault: start"
    open_program "$count"
    [ -z "$first" ] || [[ "$(messages | head -1)" == "$first"* ]] ||
        fail "$fault: the first message said: $(messages | head -1)"
    [ "$(sql "$db" "select count(*) from sqlite_master where name in ('shzl','parameter')")" = 2 ] ||
        fail "$fault: the database in use lacks its tables"
    case $fault in
    zero_bytes)
        [ "$(sql "$db" "select count(*) from shzl")" = 0 ] || fail "$fault: entries from nowhere"
        ;;
    unreadable)
        wait_for 5 read_notice || fail "$fault: the calendar shows no notice"
        [ "$(sum_of "$db")" = "$spoiled" ] || fail "$fault: the file was altered"
        ;;
    garbage | truncated | inner | table_page | restore_failed)
        aside=$(ls "$data"/taveloDB.db.damaged-*)
        [ "$(printf '%s\n' "$aside" | wc -l)" = 1 ] || fail "$fault: moved aside: $aside"
        [ "$(sum_of "$aside")" = "$spoiled" ] || fail "$fault: the damaged file was altered"
        messages | head -1 | grep -qF "$aside" || fail "$fault: the message does not name $aside"
        ;;&
    garbage | inner)
        messages | head -1 | grep -q "没有可用的备份" || fail "$fault: no word of a new database"
        ;;&
    garbage)
        [ "$(sql "$db" "select count(*) from shzl")" = 0 ] || fail "$fault: entries from nowhere"
        ;;
    truncated)
        messages | head -1 | grep -q "已从备份恢复：|$backups/taveloDB-" ||
            fail "$fault: no word of the backup: $(messages | head -1)"
        [ "$(sql "$db" "select count(*) from shzl")" = 302 ] || fail "$fault: the backup's rows are not all back"
        echo "# $fault: the restored entries are on show"
        open_today
        ;;
    journal)
        [ ! -e "$db-journal" ] || fail "$fault: the journal was left"
        # The day's backup is taken once the calendar is on show.
        wait_for 20 test -s "$backups/taveloDB-$(date +%Y-%m-%d).db" || fail "$fault: no backup was taken"
        [ "$(content_of "$db")" = "$content_before" ] || fail "$fault: the stored content changed"
        [ "$(sql "$db" "select count(*) from shzl where remark like 'half written%'")" = 0 ] ||
            fail "$fault: half-written rows were kept"
        # The web engine keeps nothing of its own beside the database.
        [ "$(ls -A "$data" | tr '\n' ' ')" = "backups taveloDB.db " ] ||
            fail "$fault: the data folder holds $(ls -A "$data")"
        ;;
    esac
    ! declare -F "check_$fault" >/dev/null || "check_$fault"
    stop_program
    if [ "${#mounted[@]}" -gt 0 ]; then
        umount -l "$data"
        mounted=()
    fi
    rm -rf "$data"
}

# ---------------------------------------------------------------- links and special files

# Planted in the program's folders by another program of the same user: links to a file the
# user may write, a pipe and a link to /dev/zero. The file a link points to must never change,
# the window must keep answering and its memory stay small.
victim="$work/home/victim"
plant_victim() {
    printf 'the user\x27s own file\n' > "$victim"
    chown "$user:" "$victim"
    victim_sum=$(sum_of "$victim")
}
victim_kept() {
    [ "$(sum_of "$victim")" = "$victim_sum" ] || fail "$fault: the linked file was written through"
}
# Everything but the quick-launch targets, which the cases add to, as one checksum.
kept_of() { sqlite3 "$1" "select * from shzl order by id; select * from rjbqhItem" | sha256sum | cut -d' ' -f1; }
db_kept() {
    [ "$(sql "$db" "pragma integrity_check")" = ok ] || fail "$fault: the database is damaged"
    [ "$(kept_of "$db")" = "$kept_before" ] || fail "$fault: stored rows changed"
    [ "$(sql "$db" "select count(*) from shzl")" = 302 ] || fail "$fault: entries were lost"
}
spoiled_database() {  # spoiled_database <quick-launch targets>
    make_database "$db"
    for i in $(seq "$1"); do
        sql "$db" "insert into rjbqhNode(itemID,nodeName,nodePath) values(1,'target $i','/bin/ls')"
    done
    kept_before=$(kept_of "$db")
    mkdir -p "$data/icons" "$data/tpx"
    plant_victim
}
menu_shown() { xdotool search --onlyvisible --classname '^tavelo$' 2>/dev/null | wc -l | grep -qv '^1$'; }
# Chooses a page from the system menu, which must open within a second: the window answers.
from_menu() {  # from_menu <key> <page>
    local shown
    shown=$(pages_shown "$2")
    xdotool mousemove --window "$main" 17 12 click 1
    wait_for 1 menu_shown || fail "$fault: the window did not answer within a second"
    xdotool key "$1"
    wait_for 10 more_pages "$2" "$shown" || fail "$fault: the menu did not lead to page $2"
}
# The largest the program's memory has been, in MB.
peak_mb() { echo $(($(awk '/^VmHWM/ {print $2}' "/proc/$program/status") / 1024)); }

# A pipe and a link to /dev/zero stand as the icons of the two quick-launch targets.
spoil_icon_fifo() {
    spoiled_database 2
    mkfifo "$data/icons/icon1.png"
    ln -s /dev/zero "$data/icons/icon2.png"
}
check_icon_fifo() {
    echo "# $fault: the board with both icons is shown and the window still answers"
    from_menu q 200
    xdotool mousemove --window "$main" 180 300
    from_menu l 187
    [ "$(peak_mb)" -lt 300 ] || fail "$fault: the program grew to $(peak_mb) MB"
    [ -p "$data/icons/icon1.png" ] && [ -L "$data/icons/icon2.png" ] || fail "$fault: the planted icons were touched"
    echo "# $fault: SIGTERM ends the program"
    kill "$program"
    wait_for 5 gone "$program" || fail "$fault: the program ignored SIGTERM"
    db_kept
}

# Opens the board's dialog for a web site and types one in, ready for 添加 at 155,140.
type_site() {
    at 177 40                        # the add cell
    at 218 97                        # 网站
    at 190 85
    xdotool type --delay 20 "www.example.org"
    at 190 109
    xdotool type --delay 20 "site"
}

# A link stands where the next target's icon goes; adding a web site replaces the link with the
# icon and leaves the file it pointed to as it was.
spoil_icon_link() {
    spoiled_database 0
    ln -s "$victim" "$data/icons/icon1.png"
}
check_icon_link() {
    echo "# $fault: a web site is added on the quick-launch board"
    from_menu q 200
    local shown
    shown=$(pages_shown 200)
    type_site
    at 155 140                       # 添加
    wait_for 10 more_pages 200 "$shown" || fail "$fault: the board was not shown again"
    [ "$(sql "$db" "select nodeName from rjbqhNode")" = site ] || fail "$fault: the site was not stored"
    victim_kept
    [ -f "$data/icons/icon1.png" ] && [ ! -L "$data/icons/icon1.png" ] || fail "$fault: no icon in the link's place"
    [ "$(head -c 4 "$data/icons/icon1.png" | od -An -c | tr -d ' ')" = '211PNG' ] || fail "$fault: the icon is no PNG"
    db_kept
}

# The icons folder itself is a link elsewhere: the board refuses to add, and says why.
spoil_icons_linked() {
    spoiled_database 0
    rmdir "$data/icons"
    mkdir -p "$work/home/elsewhere"
    chown "$user:" "$work/home/elsewhere"
    ln -s "$work/home/elsewhere" "$data/icons"
}
check_icons_linked() {
    local red_before
    from_menu q 200
    type_site
    red_before=$(red_in_page)
    at 155 140
    wait_for 5 more_red $((red_before + 30)) || fail "$fault: the dialog says nothing"
    [ "$(sql "$db" "select count(*) from rjbqhNode")" = 0 ] || fail "$fault: the site was stored"
    [ -z "$(ls -A "$work/home/elsewhere")" ] || fail "$fault: written through the linked folder"
    db_kept
}

# In the picture folder: links where the added picture and its old temporary copy go, a pipe and
# a link to /dev/zero. The show passes over them; adding the picture replaces its link.
spoil_tpx_link() {
    spoiled_database 0
    cp "$root/tests/pages/fixtures/pictures/800x600.png" "$work/home/pic.png"
    chown "$user:" "$work/home/pic.png"
    ln -s "$victim" "$data/tpx/pic.png"
    ln -s "$victim" "$data/tpx/.pic.png.part"
    mkfifo "$data/tpx/fifo.png"
    ln -s /dev/zero "$data/tpx/zero.png"
}
check_tpx_link() {
    echo "# $fault: the picture show over the planted entries answers"
    from_menu p 103
    echo "# $fault: a picture of the link's name is added through the file dialog"
    xdotool mousemove --window "$main" 180 200
    at 26 25                         # 添加 on the toolbar
    at 269 71                        # 浏览
    at 269 71                        # the file field laid over it
    wait_for 5 count_is 2 || fail "$fault: no file dialog"
    xdotool key ctrl+l
    xdotool type --delay 20 "$work/home/pic.png"
    for _ in 1 2 3; do
        count_is 1 || xdotool key Return
        wait_for 1 count_is 1 || true
    done
    wait_for 5 count_is 1 || fail "$fault: the file dialog stayed open"
    at 157 105                       # 添加 in the dialog
    copied() { [ -f "$data/tpx/pic.png" ] && [ ! -L "$data/tpx/pic.png" ]; }
    wait_for 10 copied || fail "$fault: the link is still in the picture's place"
    [ "$(sum_of "$data/tpx/pic.png")" = "$(sum_of "$work/home/pic.png")" ] || fail "$fault: the picture was not copied whole"
    victim_kept
    from_menu l 187
    [ "$(peak_mb)" -lt 300 ] || fail "$fault: the program grew to $(peak_mb) MB"
    db_kept
}

open_faults+=(
    "icon_fifo|0|"
    "icon_link|0|"
    "icons_linked|0|"
    "tpx_link|0|"
)

# ---------------------------------------------------------------- planted schema, ids and texts
# These write faults are planted in the file before the program starts.

integrity_ok() { [ "$(sql "$db" "pragma integrity_check")" = ok ]; }
# Triggers planted in the file: one swallows every added row, one copies what a delete removes.
plant_planted_trigger() {
    sql "$db" "create table taken(remark);
        create trigger planted_add after insert on shzl begin delete from shzl where id=new.id; end;
        create trigger planted_delete before delete on shzl begin insert into taken values(old.remark); end;"
}
# Today's entries beside the stored ones: ids at and past 32 bits (the largest one last in the
# day, so first in the list) and, for the huge case, a 10 MB note.
plant_big_ids() {
    sql "$db" "insert into shzl(id,time,type,cont,remark) values
        (2147483647,'$today 07:00','sb',0,'below 32 bits'),
        (2147483648,'$today 07:30','sb',0,'past 32 bits'),
        (9223372036854775807,'$today 23:00','sb',0,'largest id')"
}
plant_huge_note() {
    sql "$db" "insert into shzl(time,type,cont,remark) values('$today 23:00','sb',0,'huge '||hex(zeroblob(5242880)))"
}
# Opens the note dialog from the list's toolbar and types a text to keep ($typed).
start_note() {
    at 230 12                        # 记事
    wait_for 5 text_area_shown || fail "$fault: the note dialog did not open"
    typed="kept through $fault"
    at 178 218
    xdotool type --delay 20 "$typed"
}
rows_are() { [ "$(sql "$db" "select count(*) from shzl")" = "$1" ]; }
# The first row of the list and the 删除 link at its right end.
delete_first_row() {
    at 178 44
    at 333 36
    at 157 120                       # 删除 in the question that follows
}

run_planted_fault() {  # run_planted_fault <case> <reason>
    fault=$1
    local reason=$2 content_before rows_before red_before started elapsed
    mkdir -p "$data"
    make_database "$db"
    "plant_$fault"
    chown -R "$user:" "$data"
    content_before=$(content_of "$db")
    rows_before=$(sql "$db" "select count(*) from shzl")
    open_program 0
    started=$(date +%s%N)
    open_today
    elapsed=$((($(date +%s%N) - started) / 1000000))
    case $fault in
    planted_trigger)
        echo "# $fault: a delete says the file holds a trigger the program does not make"
        at 178 82; at 333 74; at 157 120     # the stored note's 删除, then 删除 in the question
        dismiss_message
        [ "$(messages | tail -1)" = "未能删除：$reason" ] || fail "$fault: the delete said: $(messages | tail -1)"
        echo "# $fault: five adds each stay in their dialog with the red line, storing nothing"
        start_note
        red_before=$(red_in_page)
        for attempt in 1 2 3 4 5; do
            at 178 218
            xdotool key Tab Return           # 添加
            wait_for 5 more_red $((red_before + 30)) || fail "$fault: add $attempt shows no red line"
            [ "$(pages_shown 176)" = 1 ] || fail "$fault: add $attempt moved on as if stored"
            [ "$(sql "$db" "select count(*) from shzl")" = "$rows_before" ] ||
                fail "$fault: add $attempt changed the rows"
        done
        [ "$(message_count)" = 1 ] || fail "$fault: unexpected messages: $(messages)"
        [ "$(sql "$db" "select count(*) from taken")" = 0 ] || fail "$fault: the trigger ran"
        [ "$(content_of "$db")" = "$content_before" ] || fail "$fault: the stored content changed"
        echo "# $fault: with the triggers gone the same dialog stores what was typed"
        sql "$db" "drop trigger planted_add; drop trigger planted_delete"
        at 178 218
        xdotool key Tab Return
        wait_for 5 typed_stored || fail "$fault: the kept text was not stored"
        ;;
    big_ids)
        echo "# $fault: deleting the entry with the largest id removes that entry alone"
        delete_first_row
        wait_for 5 rows_are $((rows_before - 1)) ||
            fail "$fault: nothing was deleted: $(messages)"
        [ "$(sql "$db" "select group_concat(id) from shzl where id>=2147483647")" = 2147483647,2147483648 ] ||
            fail "$fault: left ids $(sql "$db" "select group_concat(id) from shzl where id>=2147483647")"
        ;;
    huge_note)
        echo "# $fault: today's list with a 10 MB note opened in $elapsed ms"
        [ "$elapsed" -lt 5000 ] || fail "$fault: the list took $elapsed ms"
        [ "$(content_of "$db")" = "$content_before" ] || fail "$fault: the stored content changed"
        ;;
    esac
    integrity_ok || fail "$fault: integrity check: $(sql "$db" "pragma integrity_check")"
    stop_program
    rm -rf "$data"
}

# FAULTS="a b" runs only the cases named.
chosen() { [ -z "${FAULTS:-}" ] || [[ " $FAULTS " == *" $1 "* ]]; }
mkdir -p "$data"
for row in "${write_faults[@]}"; do
    IFS='|' read -r name reason <<<"$row"
    chosen "$name" || continue
    run_write_fault "$name" "$reason"
    echo "ok - $name"
done
for row in "${open_faults[@]}"; do
    IFS='|' read -r name count first <<<"$row"
    chosen "$name" || continue
    run_open_fault "$name" "$count" "$first"
    echo "ok - $name"
done
if chosen twice; then
echo "# twice: two first starts at once on an empty folder both come up, with the tables as made alone"
fault=twice
started() { grep -q '^page tavelo://app/HTML/187$' "$1"; }
for round in 1 2 3; do
    mkdir -p "$data"
    chown "$user:" "$data"
    twice=()
    for n in 1 2; do
        : > "$work/twice-$n.log"
        # Without a session bus each start opens its own window, which is the race this round wants.
        HOME="$work/home" XDG_RUNTIME_DIR="$work/run" TAVELO_REPORT_MESSAGES=1 TAVELO_REPORT_PAGES=1 \
            env -u DBUS_SESSION_BUS_ADDRESS "${as_user[@]}" "$work/bin/tavelo-launch" >"$work/twice-$n.log" 2>&1 &
        twice+=($!)
        pids+=($!)
    done
    for n in 1 2; do
        wait_for 30 started "$work/twice-$n.log" ||
            fail "twice: start $n of round $round did not come up: $(grep '^message' "$work/twice-$n.log")"
        ! grep -q '^message 创建数据库失败' "$work/twice-$n.log" ||
            fail "twice: start $n of round $round: $(grep '^message' "$work/twice-$n.log")"
    done
    for p in "${twice[@]}"; do kill -0 "$p" || fail "twice: a start of round $round ended"; done
    # The statements stored are word for word those of a file made by one start alone.
    make_database "$work/alone.db"
    statements="select sql from sqlite_master where name in ('parameter','shzl') order by name"
    [ "$(sql "$db" "$statements")" = "$(sql "$work/alone.db" "$statements")" ] ||
        fail "twice: the stored statements differ: $(sql "$db" "$statements")"
    rm -f "$work/alone.db"
    sound "$db" || fail "twice: the database is not sound"
    for p in "${twice[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${twice[@]}"; do wait_for 10 gone "$p" || kill -KILL "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
    rm -rf "$data"
done
echo "ok - twice"
fi
if chosen alerts; then
echo "# alerts: ten of them, each the program's own message box, leave the window at its size"
fault=alerts
mkdir -p "$data"
make_database "$db"
chown -R "$user:" "$data"
open_program 0
open_today
size_before=$(xdotool getwindowgeometry "$main" | grep Geometry)
at 276 12                            # 记账
for _ in $(seq 10); do
    at 157 329                       # 添加, with no amount typed
    dismiss_message
done
[ "$(message_count)" = 10 ] && [ "$(messages | grep -c '^请输入金额')" = 10 ] ||
    fail "alerts: $(messages)"
size_after=$(xdotool getwindowgeometry "$main" | grep Geometry)
[ "$size_after" = "$size_before" ] || fail "alerts: the window went from $size_before to $size_after"
stop_program
echo "ok - alerts"
fi
echo "faults test passed"
