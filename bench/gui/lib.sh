# Shared helpers of the window benchmarks: a program's whole process tree (WebKit's web and
# network processes included) and what that tree holds of memory and has spent of CPU.
# Usage: source "$(dirname "$0")/lib.sh"   (sets root, the checkout)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# The process and all its descendants.
tree() {
    local pids=("$1") i=0 child
    while [ $i -lt ${#pids[@]} ]; do
        for child in $(grep -l "^PPid:[[:space:]]*${pids[$i]}\$" /proc/[0-9]*/status 2>/dev/null |
                       cut -d/ -f3); do
            pids+=("$child")
        done
        i=$((i + 1))
    done
    echo "${pids[@]}"
}
# KiB of one field of smaps_rollup (Pss, Rss) summed over a process tree.
smaps_sum() {  # smaps_sum <field> <pid>
    local total=0 p v
    for p in $(tree "$2"); do
        v=$(awk -v f="$1:" '$1 == f {print $2}' "/proc/$p/smaps_rollup" 2>/dev/null || true)
        total=$((total + ${v:-0}))
    done
    echo "$total"
}
# Proportional set size, so pages shared between the processes count once.
pss() { smaps_sum Pss "$1"; }
rss() { smaps_sum Rss "$1"; }
# Clock ticks of CPU (user and system, with those of children already reaped) over a process
# tree; the command's name is cut off first, as it may hold spaces.
cpu_ticks() {
    local total=0 p v
    for p in $(tree "$1"); do
        v=$(sed 's/^.*) //' "/proc/$p/stat" 2>/dev/null | awk '{print $12 + $13 + $14 + $15}' ||
            true)
        total=$((total + ${v:-0}))
    done
    echo "$total"
}
# The times each thread of a process tree went to sleep and was woken (voluntary context
# switches), one "tid count" line per thread: threads come and go, so two readings are compared
# thread by thread (woken_between).
thread_wakeups() {
    local p t
    for p in $(tree "$1"); do
        for t in /proc/"$p"/task/*; do
            awk -v tid="${t##*/}" '/^voluntary_ctxt_switches:/ {print tid, $2}' "$t/status" \
                2>/dev/null || true
        done
    done
}
# Wake-ups between two readings of thread_wakeups: threads started since count in full.
woken_between() {  # woken_between <first file> <second file>
    awk 'NR == FNR {before[$1] = $2; next} {n += $2 - before[$1]} END {print n + 0}' "$1" "$2"
}

# KiB of proportional set size once it has stopped moving: four readings a quarter of a second
# apart within 1% of each other (or the last after 15 s).
settled_pss() {
    local last=0 now=0 calm=0
    for _ in $(seq 60); do
        sleep 0.25
        now=$(pss "$1")
        if [ "$last" -gt 0 ] && [ $(( (now > last ? now - last : last - now) * 100 )) -le "$last" ]; then
            calm=$((calm + 1))
            [ "$calm" -ge 3 ] && break
        else
            calm=0
        fi
        last=$now
    done
    echo "$now"
}
wait_for() {  # wait_for <seconds> <command...>
    local until=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$until" ] || return 1
        sleep 0.1
    done
}
# Runs the calling script again on its own virtual screen, unless it already runs on one.
# Usage: own_screen "$0" "$@"
own_screen() {
    if [ -z "${TAVELO_BENCH_SCREEN:-}" ]; then
        TAVELO_BENCH_SCREEN=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
    fi
}
# A throwaway home and data folder (with a stored place, so no welcome stands in front of the
# calendar), Openbox, and the program started on its calendar with its page reports in
# $work/app.log; its pid is $app. Everything started is ended when the script exits.
start_program_on_calendar() {
    local build=$1
    work=$(mktemp -d)
    export XDG_DATA_HOME="$work/data" HOME="$work/home" NO_AT_BRIDGE=1
    mkdir -p "$XDG_DATA_HOME/tavelo" "$HOME"
    pids=()
    trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
          for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
          rm -rf "$work"' EXIT
    sqlite3 "$XDG_DATA_HOME/tavelo/taveloDB.db" "CREATE TABLE [parameter] ([name] NVARCHAR(20) NOT NULL,[parameter1] NVARCHAR(20),[parameter2] NVARCHAR(20),PRIMARY KEY ([name] ASC));
        INSERT INTO parameter VALUES('pos','60.00000000','60.00000000');"
    openbox --sm-disable >/dev/null 2>&1 &
    pids+=($!)
    wait_for 20 eval 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
        { echo "openbox did not start" >&2; exit 1; }
    TAVELO_BIN="$build/app/gtk/tavelo" TAVELO_REPORT_PAGES=1 "$root/scripts/tavelo-launch" \
        >"$work/app.log" 2>&1 &
    app=$!
    pids+=("$app")
    wait_for 60 grep -q '^page tavelo://app/HTML/187$' "$work/app.log" ||
        { echo "the calendar did not load" >&2; exit 1; }
    # The one visible window of its class, once two searches a moment apart agree.
    local a b
    main=
    for _ in $(seq 100); do
        a=$(xdotool search --onlyvisible --class Tavelo 2>/dev/null || true)
        sleep 0.1
        b=$(xdotool search --onlyvisible --class Tavelo 2>/dev/null || true)
        if [ -n "$a" ] && [ "$a" = "$b" ] && [ "$(printf '%s\n' "$a" | wc -l)" = 1 ]; then
            main=$a
            break
        fi
    done
    [ -n "$main" ] || { echo "no single window of the program: $b" >&2; exit 1; }
}
