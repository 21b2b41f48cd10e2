#!/usr/bin/env bash
# A note being typed when the session ends (SIGTERM) is kept as a draft: the next start offers
# it over the calendar, 继续编辑 opens the note dialog on its day with the text, and saving it
# stores the note as typed; 放弃 lets it go for good, and an offer left unanswered keeps it. A
# damaged draft file is passed over calmly.
# Usage: tests/e2e/drafts_test.sh <build-dir>   (DISPLAY set)
source "$(dirname "$0")/lib.sh" "${1:-build}"
# The program and the script agree on the day.
export TZ=UTC

log="$work/program.log"
fail() { fail_showing drafts "$@"; }
start_openbox

draft="$XDG_DATA_HOME/tavelo/drafts.json"
today=$(date +%Y-%m-%d)
# The calendar tells its month once it has drawn it; an offer comes before that.
drawn() { grep -q '^month ' "$log"; }
drafts_kept() { grep -c '^draft kept' "$log" || true; }
draft_has() { [ -f "$draft" ] && grep -qF "$1" "$draft"; }
no_draft() { [ ! -e "$draft" ]; }
rows() { sqlite3 -separator '|' "$db" "select type, printf('%g', cont), remark, time from shzl order by id"; }
rows_are() { [ "$(rows)" = "$1" ]; }
at() { page_click "$main" "$1" "$2"; sleep 0.3; }
keys() { xdotool key --delay 40 "$@"; sleep 0.2; }
# The note dialog's white text area covers the middle of the list.
text_area_shown() { [ "$(count_pixels 255,255,255 80 150 150 100)" -gt 14000 ]; }
end_with_sigterm() {
    kill -TERM "$app"
    wait_for 1 gone "$app" || fail "the program still ran a second after SIGTERM"
    wait "$app" 2>/dev/null || true
}
# Starts the program on a kept draft and answers the offer with a key press.
answer_offer() {  # answer_offer <expected start of the question> <keys...>
    local question=$1
    shift
    start_reporting
    wait_for 20 has_message "$question" || fail "no offer of the draft: $(messages)"
    wait_for 10 count_is 2 || fail "the window and the offer did not both appear"
    local box
    box=$(one_window --name "$message_title") || fail "the offer is not on screen"
    xdotool windowactivate --sync "$box" key --delay 100 "$@"
    wait_for 10 count_is 1 || fail "the offer did not close"
    main=$(one_window --class Tavelo) || fail "no single program window"
}
# Opens today's list from the calendar.
open_today() {  # open_today <pages 176 shown before>
    xdotool windowactivate --sync "$main"
    xdotool key Return
    wait_for 10 more_pages 176 "$1" || fail "today's entries did not open"
}
# Opens the note dialog on the list and types the lines into its text area.
type_note() {  # type_note <line...>
    at 230 12                        # 记事
    wait_for 5 text_area_shown || fail "the note dialog did not open"
    at 178 218
    local kept first=1
    kept=$(drafts_kept)
    for line in "$@"; do
        [ -n "$first" ] || xdotool key Return
        first=
        xdotool type --delay 20 "$line"
    done
    local last=${!#}
    wait_for 5 draft_has "${last//\"/\\\"}" || fail "the typed text was not kept as a draft"
    [ "$(drafts_kept)" -gt "$kept" ] || fail "the page did not report its draft"
}

echo "# a damaged draft file is passed over: first use, no offer"
mkdir -p "$(dirname "$draft")"
printf '{"kind":"sb","text":"半截' > "$draft"
start_reporting
wait_for 20 has_message "欢迎" || fail "no welcome: $(messages)"
wait_for 10 count_is 2 || fail "the window and the welcome did not both appear"
box=$(one_window --name "$message_title") || fail "no single welcome message window"
xdotool windowactivate --sync "$box" key Return
wait_for 10 count_is 1 || fail "the welcome did not close"
main=$(one_window --class Tavelo) || fail "no single program window"
wait_for 10 drawn || fail "the calendar was not drawn"
[ "$(messages | grep -c .)" = 1 ] || fail "more than the welcome was said: $(messages)"

echo "# a note typed when the session ends is kept"
open_today 0
type_note "first line" "second <b>line</b> & \"more\""
end_with_sigterm
draft_has 'first line\nsecond <b>line</b> & \"more\"' || fail "the draft file lost the note: $(cat "$draft")"

echo "# the next start offers it; 继续编辑 opens it on its day, and it is saved as typed"
answer_offer '上次有未保存的记事：“first line second <b…”，是否继续编辑？' Return
wait_for 20 more_pages 176 0 || fail "the note's day did not open"
wait_for 5 text_area_shown || fail "the note dialog did not open with the draft"
at 178 218
keys Tab Return                  # 添加
wait_for 5 rows_are "sb|0|first line
second <b>line</b> & \"more\"|$today 00:00" || fail "the note was not stored as typed: $(rows)"
wait_for 5 no_draft || fail "the saved note's draft was kept: $(cat "$draft")"

echo "# a draft given up with 放弃 is gone, and the next start offers nothing"
wait_for 10 more_pages 176 1 || fail "the list did not come back after the save"
type_note "not wanted"
end_with_sigterm
echo "# the session ending while the offer is up leaves the draft for the next start"
start_reporting
wait_for 20 has_message '上次有未保存的记事：“not wanted”' || fail "no offer of the draft: $(messages)"
end_with_sigterm
draft_has "not wanted" || fail "the draft went with the unanswered offer"
answer_offer '上次有未保存的记事：“not wanted”' Tab Return
wait_for 5 no_draft || fail "放弃 left the draft behind: $(cat "$draft")"
end_with_sigterm
start_reporting
wait_for 20 count_is 1 || fail "the window did not come alone"
wait_for 10 drawn || fail "the calendar was not drawn"
[ -z "$(messages)" ] || fail "something was offered after 放弃: $(messages)"
end_with_sigterm
echo "drafts: all cases passed"
