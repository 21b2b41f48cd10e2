# Shared set-up of the end-to-end scripts: a fresh data folder for the program, the build's
# executable first on PATH, cleanup of everything started, and small waiting helpers.
# Usage: source "$(dirname "$0")/lib.sh" "<build-dir>"
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
export XDG_DATA_HOME="$work/data"
# No accessibility bus is started for the program: it would outlive the script.
export NO_AT_BRIDGE=1
export PATH="$build/app/gtk:$PATH"
db="$XDG_DATA_HOME/tavelo/taveloDB.db"
pids=()
# Everything started is ended, and waited for, before the data folder goes: a program still
# closing would write its position into the folder while it is removed.
cleanup() {
    local status=$?
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${pids[@]}"; do
        for _ in $(seq 50); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$p" 2>/dev/null || true
        wait "$p" 2>/dev/null || true
    done
    rm -rf "$work" || true
    exit "$status"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
# A failure of a script that keeps the program's output in $log: it also leaves the screen as
# build/artifacts/<name>-failure.png and shows what the program said last.
fail_showing() {  # fail_showing <name> <message...>
    local name=$1
    shift
    echo "FAIL: $*" >&2
    mkdir -p "$build/artifacts"
    scrot -o "$build/artifacts/$name-failure.png" >/dev/null 2>&1 || true
    [ ! -s "${log:-}" ] || tail -20 "$log" | sed 's/^/# program: /' >&2
    exit 1
}
# The program's windows by their X class.
windows_of() { xdotool search --onlyvisible --class "$1" 2>/dev/null || true; }
wait_for() {  # wait_for <seconds> <command...>
    local limit=$1; shift
    for _ in $(seq $((limit * 10))); do
        if "$@"; then return 0; fi
        sleep 0.1
    done
    return 1
}
count_is() { [ "$(windows_of Tavelo | wc -l)" = "$1" ]; }
# Prints the one visible window that matches the search once two searches a moment apart agree:
# a search made while another window is being destroyed can end on an X error and find nothing.
# Usage: one_window <xdotool search options...>
one_window() {
    local a b
    for _ in $(seq 50); do
        a=$(xdotool search --onlyvisible "$@" 2>/dev/null || true)
        sleep 0.1
        b=$(xdotool search --onlyvisible "$@" 2>/dev/null || true)
        if [ -n "$a" ] && [ "$a" = "$b" ] && [ "$(printf '%s\n' "$a" | wc -l)" = 1 ]; then
            echo "$a"
            return 0
        fi
    done
    return 1
}
gone() { ! kill -0 "$1" 2>/dev/null; }
# The program started with its reports of pages and messages written to $log (the script names
# it); its pid is $app. What it reported is read back with the helpers after it.
start_reporting() {
    : > "$log"
    TAVELO_REPORT_MESSAGES=1 TAVELO_REPORT_PAGES=1 "$root/scripts/tavelo-launch" >"$log" 2>&1 &
    app=$!
    pids+=("$app")
}
messages() { grep '^message ' "$log" | cut -c9- || true; }
has_message() { messages | grep -qF "$1"; }
pages_shown() { grep -c "^page tavelo://app/HTML/$1\$" "$log" || true; }
more_pages() { [ "$(pages_shown "$1")" -gt "$2" ]; }  # more_pages <page> <than>
# The welcome and other messages are titled apart from the program's window, which is "Tavelo".
message_title='^Tavelo .+'
# The pages fill the window inside its frame: the title bar above, thin borders around.
page_left=4
page_top=25
# A real pointer click at a point of the pages, in page coordinates.
page_click() {  # page_click <window> <x> <y>
    xdotool mousemove --window "$1" $((page_left + $2)) $((page_top + $3)) click 1
}
shot="$work/shot.png"
shoot() { rm -f "$shot"; scrot -o "$shot" >/dev/null 2>&1; }
# The colour R,G,B of a point of a window, from a fresh screenshot.
window_pixel() {  # window_pixel <window> <x> <y>
    shoot
    eval "$(xdotool getwindowgeometry --shell "$1")"
    python3 "$root/tests/e2e/pixels.py" "$shot" rgb $((X + $2)) $((Y + $3))
}
# Counts the pixels of a colour class (red, green, ink, or an exact R,G,B) inside a rectangle of
# the pages of the window $main, from a fresh screenshot.
count_pixels() {  # count_pixels <class> <x> <y> <w> <h>
    shoot
    eval "$(xdotool getwindowgeometry --shell "$main")"
    python3 "$root/tests/e2e/pixels.py" "$shot" count "$1" $((X + page_left + $2)) \
        $((Y + page_top + $3)) "$4" "$5"
}
# Gives the data folder a stored place, so no welcome stands in front of the calendar.
store_place() {
    mkdir -p "$XDG_DATA_HOME/tavelo"
    sqlite3 "$db" "CREATE TABLE [parameter] ([name] NVARCHAR(20) NOT NULL,[parameter1] NVARCHAR(20),[parameter2] NVARCHAR(20),PRIMARY KEY ([name] ASC));
                   INSERT INTO parameter VALUES('pos','60.00000000','60.00000000');"
}
# Starts Openbox and the reporting program, and waits for its one window, $main, to show the
# calendar and be the active window.
start_on_calendar() {
    start_openbox
    start_reporting
    wait_for 20 count_is 1 || fail "the program's window did not come"
    main=$(one_window --class Tavelo) || fail "no single program window"
    wait_for 20 eval '[ "$(pages_shown 187)" -gt 0 ]' || fail "the calendar did not load"
    xdotool windowactivate --sync "$main"
}
# Starts Openbox for the script and waits until it manages the screen.
# The scripts share one display: an earlier script's window manager may still be going, and the
# root window may still name the check window of one that has gone, so openbox replaces whatever
# runs and is ready when a live Openbox check window is named that is not the one still alive
# before it started (a gone one's id may come back, as the server reuses a gone client's ids).
start_openbox() {
    local before attempt openbox
    before=$(live_check_window || true)
    # An Openbox that could not open the display (the shared server refused a connection for a
    # moment) ends at once; it is started again, and what it said is kept for a failure.
    for attempt in 1 2 3; do
        openbox --replace --sm-disable >>"$work/openbox.log" 2>&1 &
        openbox=$!
        pids+=($openbox)
        wait_for 30 openbox_up "$openbox" "$before" && openbox_ready "$before" && return 0
        kill -0 "$openbox" 2>/dev/null && break
    done
    fail "openbox did not start ($(kill -0 "$openbox" 2>/dev/null && echo running || echo ended" after $attempt tries");" \
         "root check window $(xprop -root _NET_SUPPORTING_WM_CHECK 2>&1); before: '$before';" \
         "the display: $(xdpyinfo 2>&1 | head -n1)): $(tail -n3 "$work/openbox.log")"
}
# Ready, or ended without managing the screen.
openbox_up() {  # openbox_up <pid> <live check window before it started>
    openbox_ready "$2" || ! kill -0 "$1" 2>/dev/null
}
live_check_window() {  # prints the root window's check window when it exists and names Openbox
    local id
    id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*') || return 1
    xprop -id "$id" _NET_WM_NAME 2>/dev/null | grep -q Openbox && echo "$id"
}
openbox_ready() {  # openbox_ready <live check window before it started>
    local id
    id=$(live_check_window) && [ "$id" != "$1" ]
}
# Today's cell on the calendar page, in page coordinates: seven columns of 50 pixels; the day
# rows start at 79 and share the height above the month's ledger line. Sets cell_x (the
# centre), cell_top and cell_h.
today_cell() {
    local first length slot lines
    first=$(date -d "$(date +%Y-%m-01)" +%w)
    length=$(date -d "$(date +%Y-%m-01) +1 month -1 day" +%d)
    slot=$((first + 10#$(date +%d) - 1))
    lines=$([ $((first + 10#$length)) -gt 35 ] && echo 6 || echo 5)
    cell_h=$(((490 - 89 - 18) / lines))
    cell_x=$((26 + 50 * (slot % 7)))
    cell_top=$((79 + (slot / 7) * (cell_h + 1)))
}
