#!/usr/bin/env bash
# Typing reaches the note dialog under each input method a person may have: Fcitx 5 and IBus with
# pinyin (nihao and a space become 你好), none at all, and a Chinese desktop whose XIM server is not
# running or not named (GTK would pick its XIM module, whose dead end leaves the page unable to
# draw). Each case types with real key events, sees the text drawn in the field and finds it in
# the database.
# Usage: tests/e2e/input_methods_test.sh <build-dir>   (DISPLAY set)
#        IM_CASES="fcitx5 none" picks cases.
source "$(dirname "$0")/lib.sh" "${1:-build}"

cases=${IM_CASES:-fcitx5 ibus none dead-xim named-xim unnamed-xim}
log="$work/program.log"
fail() { fail_showing input-methods "$@"; }

start_openbox

# The note's text as stored (GB18030, as hex) for the text expected in the field.
stored_hex() { printf '%s' "$1" | iconv -f UTF-8 -t GB18030 | od -An -tx1 | tr -d ' \n' | tr a-f A-F; }
note_hex() { sqlite3 "$db" "select hex(remark) from shzl where type = 'sb'" 2>/dev/null || true; }
note_is() { [ "$(note_hex)" = "$1" ]; }
page_is() { [ "$(grep '^page ' "$log" | tail -1)" = "page tavelo://app/HTML/$1" ]; }
# Waits on a condition for at most the given seconds, however long each look takes.
within() {  # within <seconds> <command...>
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.1
    done
}
# Counts the pixels of a colour class in the first line of the dialog's text area, right of
# where the caret waits in an empty field, from a screenshot of that strip alone (a whole screen
# takes seconds to read).
first_line() {  # first_line <class>
    eval "$(xdotool getwindowgeometry --shell "$main")"
    rm -f "$shot"
    scrot -o -a $((X + page_left + 62)),$((Y + page_top + 125)),160,18 "$shot" >/dev/null 2>&1
    python3 "$root/tests/e2e/pixels.py" "$shot" count "$1" 0 0 160 18
}
# The text area is white; its placeholder is light grey and typed text is dark.
dialog_shown() { [ "$(first_line 255,255,255)" -gt 1500 ]; }
placeholder_gone() { [ "$(first_line ink)" = 0 ]; }
typed_text_drawn() { [ "$(first_line ink)" -gt 8 ]; }

# Starts the program in a fresh data folder (a stored place, so no welcome) with the environment
# given, types "nihao " into a new note and saves it.
type_note() {  # type_note <case> <env assignments...>
    local name=$1
    shift
    export XDG_DATA_HOME="$work/$name"
    db="$XDG_DATA_HOME/tavelo/taveloDB.db"
    mkdir -p "$XDG_DATA_HOME/tavelo"
    sqlite3 "$db" "CREATE TABLE [parameter] ([name] NVARCHAR(20) NOT NULL,[parameter1] NVARCHAR(20),
        [parameter2] NVARCHAR(20),PRIMARY KEY ([name] ASC));
        INSERT INTO parameter VALUES('pos','60.00000000','60.00000000');"
    env -u GTK_IM_MODULE -u XMODIFIERS -u LC_ALL "$@" TAVELO_REPORT_PAGES=1 \
        "$root/scripts/tavelo-launch" >"$log" 2>&1 &
    app=$!
    pids+=("$app")
    wait_for 20 page_is 187 || fail "$name: the calendar did not load"
    main=$(one_window --class Tavelo) || fail "$name: no single program window"
    xdotool windowactivate --sync "$main"
    today_cell
    page_click "$main" "$cell_x" $((cell_top + cell_h / 2))
    wait_for 10 page_is 176 || fail "$name: today's entries did not open"
    # 记事 on the toolbar until its dialog shows the placeholder, then into the text area.
    click_note() { page_click "$main" 230 12; within 2 dialog_shown; }
    within 10 click_note || fail "$name: the note dialog did not open"
    page_click "$main" 178 218
    within 5 placeholder_gone || fail "$name: the placeholder stayed in the clicked text area"
    xdotool type --delay 60 "nihao "
    within 10 typed_text_drawn || fail "$name: the typed text is not drawn"
    xdotool key --delay 60 Tab Return
}

# Ends the program of the case and waits until it is gone.
end_program() {
    kill "$app" 2>/dev/null || true
    wait_for 10 gone "$app" || fail "the program did not end"
}

# A session bus and a home of the case's own for an input-method server, which the program finds
# through them; ended with the server, so the cases after it find none running.
server_home() {  # server_home <case>
    export HOME="$work/home-$1" XDG_CONFIG_HOME="$work/home-$1/.config"
    export XDG_CACHE_HOME="$work/home-$1/.cache" GSETTINGS_BACKEND=memory
    mkdir -p "$XDG_CONFIG_HOME"
    { read -r DBUS_SESSION_BUS_ADDRESS; read -r bus; } < <(dbus-daemon --session --fork \
        --print-address=1 --print-pid=1)
    export DBUS_SESSION_BUS_ADDRESS
    pids+=("$bus")
}
end_server() {
    kill "$server" "$bus"
    wait_for 10 gone "$server" || fail "the input-method server did not end"
    unset DBUS_SESSION_BUS_ADDRESS
    server=""
}
server=""
# Fcitx 5, its profile making pinyin the active input method of every field.
start_fcitx5() {  # start_fcitx5 <case>
    server_home "$1"
    mkdir -p "$XDG_CONFIG_HOME/fcitx5"
    printf '%s\n' '[Groups/0]' 'Name=Default' 'Default Layout=us' 'DefaultIM=pinyin' '' \
        '[Groups/0/Items/0]' 'Name=keyboard-us' 'Layout=' '' '[Groups/0/Items/1]' 'Name=pinyin' \
        'Layout=' '' '[GroupOrder]' '0=Default' >"$XDG_CONFIG_HOME/fcitx5/profile"
    printf '%s\n' '[Behavior]' 'ActiveByDefault=True' 'ShareInputState=All' \
        >"$XDG_CONFIG_HOME/fcitx5/config"
    fcitx5 --disable=wayland,waylandim,notificationitem,kimpanel >"$work/fcitx5.log" 2>&1 &
    server=$!
    pids+=("$server")
    fcitx_pinyin() { [ "$(fcitx5-remote 2>/dev/null)" = 2 ]; }
    wait_for 20 fcitx_pinyin || fail "fcitx5 did not come up: $(tail -5 "$work/fcitx5.log")"
}

for c in $cases; do
    echo "# $c"
    case $c in
    fcitx5)
        start_fcitx5 "$c"
        type_note "$c" LANG=zh_CN.UTF-8 GTK_IM_MODULE=fcitx XMODIFIERS=@im=fcitx
        want=你好
        ;;
    unnamed-xim)
        # Fcitx 5 serves XIM too, but with no server named the X library never asks it.
        start_fcitx5 "$c"
        type_note "$c" LANG=zh_CN.UTF-8 GTK_IM_MODULE=xim
        want="nihao "
        ;;
    ibus)
        server_home "$c"
        ibus-daemon --xim --panel=disable --emoji-extension=disable >"$work/ibus.log" 2>&1 &
        server=$!
        pids+=("$server")
        ibus_up() { ibus list-engine >/dev/null 2>&1; }
        wait_for 20 ibus_up || fail "ibus-daemon did not come up: $(tail -5 "$work/ibus.log")"
        # The engine is taken once the daemon has read its components, so it is asked until then;
        # the command's status is not the answer (it fails on storing the choice for the next start).
        ibus_pinyin() {
            ibus engine libpinyin >/dev/null 2>&1 || true
            [ "$(ibus engine 2>/dev/null)" = libpinyin ]
        }
        wait_for 10 ibus_pinyin || fail "ibus did not take the pinyin engine"
        type_note "$c" LANG=zh_CN.UTF-8 GTK_IM_MODULE=ibus XMODIFIERS=@im=ibus
        want=你好
        ;;
    none) type_note "$c" LANG=C.UTF-8; want="nihao " ;;
    dead-xim) type_note "$c" LANG=zh_CN.UTF-8 XMODIFIERS=@im=fcitx; want="nihao " ;;
    named-xim) type_note "$c" LANG=zh_CN.UTF-8 GTK_IM_MODULE=xim XMODIFIERS=@im=fcitx; want="nihao " ;;
    *) fail "unknown case $c" ;;
    esac
    wait_for 10 note_is "$(stored_hex "$want")" || fail "$c: the note holds '$(note_hex)', not '$want'"
    end_program
    [ -z "$server" ] || end_server
done
echo "input methods test passed"
