#!/bin/bash
# Builds the Debian package with `cpack -G DEB`, checks its control fields and the libraries
# dpkg-shlibdeps found, installs it with apt-get as a person does, runs the installed terminal
# commands, starts the installed window through its desktop file under a virtual display with a
# throwaway HOME, then removes the package and checks that nothing of it is left. The package is
# removed however the script ends.
# Needs root (it installs into /usr); as another user it says so and exits 77 (skipped).
# Usage: deb_test.sh <build dir> <application id> <version>
set -u
build=$(cd "$1" && pwd)
id=$2
version=$3

if [ "$(id -u)" != 0 ]; then
    echo "SKIP: installing the package needs root"
    exit 77
fi
# The window needs a display; without one the whole script runs again under its own Xvfb.
if [ -z "${DISPLAY:-}" ]; then
    command -v xvfb-run >/dev/null || { echo "FAIL: xvfb-run is not installed"; exit 1; }
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
for tool in cpack dpkg-shlibdeps dpkg-deb apt-get xdotool xprop scrot desktop-file-validate; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/deps.sh installs it)"; exit 1; }
done

# Another checkout's run of this script would install and remove the same package.
exec 9>/tmp/tavelo-deb-test.lock
flock -w 600 9 || { echo "FAIL: another package test held the lock for 10 minutes"; exit 1; }
installed() { dpkg-query -W -f='${Status}' tavelo 2>/dev/null | grep -q " installed$"; }
# Known to dpkg in any state, half installed or with files left included.
present() {
    local state
    state=$(dpkg-query -W -f='${db:Status-Status}' tavelo 2>/dev/null)
    [ -n "$state" ] && [ "$state" != not-installed ]
}
if present; then
    echo "SKIP: a tavelo package is installed on this machine already; it is left alone"
    exit 77
fi

work=$(mktemp -d)
app=""
we_installed=0
cleanup() {
    local status=$?
    if [ -n "$app" ] && kill -0 "$app" 2>/dev/null; then
        kill -KILL "$app" 2>/dev/null
        wait "$app" 2>/dev/null
    fi
    if [ "$we_installed" = 1 ] && present; then
        dpkg --purge tavelo >/dev/null 2>&1 || echo "FAIL: the package could not be removed; run dpkg --purge tavelo"
    fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAIL: $*"; }
# A failure after which nothing else can be checked.
stop() {
    echo "FAIL: $*"
    echo "# pass $passed"
    echo "# fail $((failed + 1))"
    exit 1
}
wait_for() {  # wait_for <seconds> <command...>
    local limit=$1
    shift
    for _ in $(seq $((limit * 10))); do
        if "$@"; then return 0; fi
        sleep 0.1
    done
    return 1
}

# --- the package -----------------------------------------------------------------------------
(cd "$build" && cpack -G DEB -B "$work/package") >"$work/cpack.log" 2>&1 ||
    stop "cpack -G DEB: $(tail -20 "$work/cpack.log")"
deb="$work/package/tavelo_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || stop "no $(basename "$deb") in: $(ls "$work/package")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tavelo ] && pass || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] && pass || fail "Version: $(field Version), expected $version"
[ -n "$(field Maintainer)" ] && [ -n "$(field Section)" ] && [ -n "$(field Homepage)" ] && pass ||
    fail "Maintainer, Section or Homepage missing: $(dpkg-deb -f "$deb")"
depends=$(field Depends)
for library in libc6 libstdc++6 libgtk-3-0 libwebkit2gtk-4.1-0 libsqlite3-0 libical3; do
    [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] && pass ||
        fail "Depends lacks $library: $depends"
done
contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for path in ./usr/bin/tavelo ./usr/bin/tavelo-launch ./usr/libexec/tavelo/tavelo-window \
    ./usr/libexec/tavelo/tavelo-terminal "./usr/share/applications/$id.desktop" \
    "./usr/share/icons/hicolor/scalable/apps/$id.svg" "./usr/share/metainfo/$id.metainfo.xml"; do
    grep -qxF "$path" <<<"$contents" && pass || fail "the package lacks $path"
done
# Nothing from the build folder or the default prefix slips in.
if grep -qE '^\./usr/local/|/work/' <<<"$contents"; then fail "stray paths: $contents"; else pass; fi

# --- installed ---------------------------------------------------------------------------------
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    -o DPkg::Lock::Timeout=300 "$deb" >"$work/apt.log" 2>&1
status=$?
we_installed=1
[ $status -eq 0 ] && installed || stop "apt-get install: $(tail -20 "$work/apt.log")"
pass

export HOME="$work/home" TZ=Asia/Shanghai NO_AT_BRIDGE=1
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME TAVELO_BIN
mkdir -p "$HOME"
said=$(/usr/bin/tavelo --version 2>&1)
[ "$said" = "tavelo $version" ] && pass || fail "tavelo --version said '$said'"
said=$(/usr/bin/tavelo -V 2>&1)
[ "$said" = "tavelo $version" ] && pass || fail "tavelo -V said '$said'"
said=$(/usr/bin/tavelo --help 2>&1)
[[ $said == 用法* && $said == *"tavelo backup"* && $said == *--version* ]] && pass ||
    fail "tavelo --help said '$said'"
said=$(/usr/bin/tavelo-launch --version 2>&1)
[ "$said" = "tavelo $version" ] && pass || fail "tavelo-launch --version said '$said'"
# A terminal command on the installed programs makes the database in the default data folder.
said=$(/usr/bin/tavelo add note --at "2027-09-15 09:00" 赏月 2>&1)
[ "$said" = 1 ] && [ -f "$HOME/.local/share/tavelo/taveloDB.db" ] && pass ||
    fail "tavelo add said '$said'"
desktop="/usr/share/applications/$id.desktop"
for path in "$desktop" "/usr/share/icons/hicolor/scalable/apps/$id.svg" \
    "/usr/share/metainfo/$id.metainfo.xml"; do
    [ -f "$path" ] && pass || fail "$path was not installed"
done
said=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$said" ] && pass || fail "installed desktop file: $said"

# --- the window, started as the desktop starts it ---------------------------------------------
command=$(sed -n 's/^Exec=//p' "$desktop" | head -n1)
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop" | head -n1)
# The desktop runs Exec through PATH, which here must find the installed launcher.
[ "$(command -v "${command%% *}")" = "/usr/bin/${command%% *}" ] ||
    stop "Exec=$command does not run the installed launcher"
(cd / && exec $command) >"$work/window.log" 2>&1 &
app=$!
# The program's window, and the welcome message that comes over it once the calendar has loaded.
window=$(timeout 60 xdotool search --sync --all --onlyvisible --pid "$app" --name '^Tavelo$' 2>/dev/null | head -n1)
[ -n "$window" ] || stop "the installed program showed no window: $(tail -20 "$work/window.log")"
pass
welcome() { [ -n "$(xdotool search --all --onlyvisible --pid "$app" --name '^Tavelo .+' 2>/dev/null)" ]; }
wait_for 60 welcome && pass || fail "the calendar did not load: $(tail -20 "$work/window.log")"
# The window comes from the installed program, with the class its desktop file names.
window_pid=$(xprop -id "$window" _NET_WM_PID | sed -n 's/.* = //p')
[ "$(readlink "/proc/$window_pid/exe")" = /usr/libexec/tavelo/tavelo-window ] && pass ||
    fail "the window is not the installed program's: $(readlink "/proc/$window_pid/exe")"
[[ $(xprop -id "$window" WM_CLASS) == *"\"$wm_class\""* ]] && pass ||
    fail "WM_CLASS $(xprop -id "$window" WM_CLASS) does not match StartupWMClass=$wm_class"
if [ -n "${TAVELO_ARTIFACTS:-}" ]; then
    mkdir -p "$TAVELO_ARTIFACTS"
    scrot -o "$TAVELO_ARTIFACTS/installed-package.png" >/dev/null 2>&1 && pass ||
        fail "no screenshot"
fi
# Ending the session ends the program cleanly, even with the welcome up.
kill -TERM "$app"
ended() { ! kill -0 "$app" 2>/dev/null; }
wait_for 30 ended && pass || fail "the installed program did not end on SIGTERM"
wait "$app" 2>/dev/null
app=""

# --- removed -----------------------------------------------------------------------------------
dpkg -r tavelo >"$work/remove.log" 2>&1 && ! present && pass ||
    fail "dpkg -r tavelo: $(cat "$work/remove.log")"
for path in /usr/bin/tavelo /usr/bin/tavelo-launch /usr/libexec/tavelo "$desktop" \
    "/usr/share/icons/hicolor/scalable/apps/$id.svg" "/usr/share/metainfo/$id.metainfo.xml"; do
    [ ! -e "$path" ] && pass || fail "$path is left after removal"
done

echo "# pass $passed"
echo "# fail $failed"
[ "$failed" = 0 ]
