#!/usr/bin/env bash
# The process that draws the pages dies (killed with SIGKILL, as the out-of-memory killer does)
# while the calendar shows another month and while a note dialog is typed in: the same page comes
# back (the calendar on its month, the dialog with what was typed), a one-line notice says what
# happened and no message box interrupts. A process that keeps dying is no longer restarted, and
# a message says so. SIGTERM ends the program within a second while the first-use welcome or any
# other message is up.
# Usage: tests/e2e/webprocess_test.sh <build-dir>   (DISPLAY set)
source "$(dirname "$0")/lib.sh" "${1:-build}"

log="$work/program.log"
# What the program reported is shown when a case fails.
fail() { echo "FAIL: $*" >&2; sed 's/^/  | /' "$log" >&2 || true; exit 1; }
start_openbox

last_month() { grep '^month ' "$log" | tail -n1 | cut -c7-; }
month_is() { [ "$(last_month)" = "$1" ]; }
deaths() { grep -c '^page-process-died ' "$log" || true; }
more_deaths() { [ "$(deaths)" -gt "$1" ]; }
notices() { grep -c '^notice ' "$log" || true; }
more_notices() { [ "$(notices)" -gt "$1" ]; }
# The note dialog's white text area covers the middle of the list.
text_area_shown() { [ "$(count_pixels 255,255,255 80 150 150 100)" -gt 14000 ]; }
# The notice's pale yellow line along the foot of the pages.
notice_shown() { [ "$(count_pixels 255,248,220 0 470 355 20)" -gt 2000 ]; }
# The process drawing the pages: a WebKitWebProcess somewhere below the program.
web_process() {
    local queue=("$app") p child
    while [ ${#queue[@]} -gt 0 ]; do
        p=${queue[0]}
        queue=("${queue[@]:1}")
        for child in $(pgrep -P "$p" 2>/dev/null || true); do
            if [ "$(cat "/proc/$child/comm" 2>/dev/null)" = WebKitWebProces ]; then
                echo "$child"
                return 0
            fi
            queue+=("$child")
        done
    done
    return 1
}
new_web_process() { local p; p=$(web_process) && [ "$p" != "$1" ]; }
at() { page_click "$main" "$1" "$2"; sleep 0.3; }
end_with_sigterm() {  # end_with_sigterm <what is on show>
    kill -TERM "$app"
    wait_for 1 gone "$app" || fail "the program still ran a second after SIGTERM with $1"
    wait "$app" 2>/dev/null || true
}

echo "# SIGTERM while the first-use welcome is up"
start_reporting
wait_for 20 count_is 2 || fail "the window and the welcome did not both appear"
wait_for 5 has_message "欢迎" || fail "no welcome: $(messages)"
end_with_sigterm "the welcome up"
[ -n "$(sqlite3 "$db" "select parameter1 from parameter where name='pos'")" ] ||
    fail "the position was not stored"

echo "# the page process dies while the calendar shows another month"
start_reporting
wait_for 20 count_is 1 || fail "the window did not come alone"
main=$(one_window --class Tavelo) || fail "no single program window"
wait_for 20 more_pages 187 0 || fail "the calendar did not load"
xdotool windowactivate --sync "$main"
this_month=$(date +%Y-%-m)
wait_for 10 month_is "$this_month" || fail "the calendar did not tell its month: $(last_month)"
xdotool key Next
xdotool key Next
shown=$(date -d "$(date +%Y-%m-15) +2 months" +%Y-%-m)
wait_for 10 month_is "$shown" || fail "Page Down did not move to $shown: $(last_month)"
old=$(web_process) || fail "no web process below the program"
kill -KILL "$old"
wait_for 10 more_deaths 0 || fail "the program was not told that the page process died"
wait_for 20 more_pages 187 1 || fail "the calendar was not loaded again"
wait_for 10 new_web_process "$old" || fail "no new page process"
wait_for 10 more_notices 0 || fail "no notice was shown"
wait_for 10 month_is "$shown" || fail "the calendar came back on $(last_month), not on $shown"
wait_for 10 notice_shown || fail "the notice is not on the page"
grep -q '^notice 页面进程意外退出，已重新载入。' "$log" || fail "the notice said: $(grep '^notice' "$log")"
[ -z "$(messages)" ] || fail "a message box interrupted: $(messages)"
count_is 1 || fail "the window is not alone"

echo "# the page process dies while a note dialog is typed in: it comes back with the text"
xdotool key Prior Prior
wait_for 10 month_is "$this_month" || fail "Page Up did not come back to $this_month"
xdotool key Return
wait_for 10 more_pages 176 0 || fail "today's entries did not open"
at 230 12                        # 记事
wait_for 5 text_area_shown || fail "the note dialog did not open"
at 178 218
xdotool type --delay 20 "typed before the crash"
draft_kept() { grep -qF "typed before the crash" "$XDG_DATA_HOME/tavelo/drafts.json" 2>/dev/null; }
wait_for 5 draft_kept || fail "the typed text was not kept as a draft"
old=$(web_process) || fail "no web process below the program"
kill -KILL "$old"
wait_for 10 more_deaths 1 || fail "the program was not told that the page process died"
wait_for 20 more_pages 176 1 || fail "the entries list was not loaded again"
wait_for 10 more_notices 1 || fail "no notice was shown"
grep '^notice ' "$log" | tail -n1 | grep -q '未保存的输入已恢复' ||
    fail "the notice does not say that typed text was kept: $(grep '^notice' "$log" | tail -n1)"
wait_for 5 text_area_shown || fail "the note dialog did not come back"
[ -z "$(messages)" ] || fail "a message box interrupted: $(messages)"
# What the dialog came back with is what was typed: added, it is the day's note.
at 178 218
xdotool key --delay 40 Tab Return    # 添加
notes() { sqlite3 "$db" "select remark from shzl where type='sb'"; }
notes_are() { [ "$(notes)" = "$1" ]; }
wait_for 5 notes_are "typed before the crash" || fail "the note saved from the dialog was: $(notes)"
wait_for 20 more_pages 176 2 || fail "the list did not come back after the save"

echo "# a page process that keeps dying is not restarted for ever"
# Each process is killed once it has loaded the page: the engine itself cannot survive a process
# killed before it has said who it is.
stopped="页面进程接连意外退出"
reloaded_or_stopped() { has_message "$stopped" || more_pages 176 "$loaded"; }
for _ in 1 2 3 4; do
    loaded=$(pages_shown 176)
    old=$(web_process) || fail "no web process below the program"
    before=$(deaths)
    kill -KILL "$old"
    wait_for 10 more_deaths "$before" || fail "the program was not told of a death"
    wait_for 20 reloaded_or_stopped || fail "the list was neither loaded again nor given up"
    has_message "$stopped" && break
done
wait_for 10 has_message "$stopped" || fail "no message said the reloading stopped: $(messages)"
one_window --name "$message_title" >/dev/null || fail "the message is not on screen"
count_is 2 || fail "the window did not stay beside the message"

echo "# SIGTERM while a message box is up"
end_with_sigterm "a message up"
echo "webprocess: all cases passed"
