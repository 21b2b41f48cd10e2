#!/usr/bin/env bash
# Runs every page test suite (tests/pages/*.test.js) in the real web engine, then the font suite
# (fonts.test.js) once with each Chinese font alone. DISPLAY must be set.
# Usage: tests/pages/run.sh <build-dir> [suite.test.js...]
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
shift || true
runner="$build/tests/pages/tavelo_pagetest"
if [ ! -x "$runner" ]; then
    echo "no page test runner at $runner (build first)" >&2
    echo "0 passed, 1 failed"
    exit 1
fi
export TAVELO_ARTIFACTS=${TAVELO_ARTIFACTS:-$build/artifacts}
if [ $# -gt 0 ]; then
    exec "$runner" "$here/fixtures" "$@"
fi

passed=0
failed=0
status=0
# Runs the runner with the given arguments, echoing its lines and adding up its last line.
run() {
    local out rc line
    out=$("$@" 2>&1)
    rc=$?
    echo "$out" | grep -vE '^[0-9]+ passed, [0-9]+ failed$'
    line=$(echo "$out" | grep -E '^[0-9]+ passed, [0-9]+ failed$' | tail -n1)
    if [ -n "$line" ]; then
        passed=$((passed + $(echo "$line" | cut -d' ' -f1)))
        failed=$((failed + $(echo "$line" | cut -d' ' -f3)))
    else
        failed=$((failed + 1))
    fi
    [ "$rc" -eq 0 ] || status=1
}

[ -n "${PAGE_FONTS:-}" ] || run "$runner" "$here/fixtures" "$here"/*.test.js

# Each Chinese font as the only one fontconfig offers (a folder of links to its files) beside
# DejaVu, which fontconfig itself brings along and which draws the digits Droid Sans Fallback
# lacks; with the system's rendering settings. PAGE_FONTS picks some of them.
fonts=(noto:/usr/share/fonts/opentype/noto/NotoSansCJK-*
       wqy:/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
       droid:/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf)
conf_dir=$(mktemp -d)
trap 'rm -rf "$conf_dir"' EXIT
for entry in "${fonts[@]}"; do
    name=${entry%%:*}
    case " ${PAGE_FONTS:-noto wqy droid} " in *" $name "*) ;; *) continue ;; esac
    glob=${entry#*:}
    if ! compgen -G "$glob" > /dev/null; then
        echo "# fonts.test.js ($name)"
        echo "not ok - the font $glob is installed (scripts/deps.sh installs it)"
        failed=$((failed + 1))
        status=1
        continue
    fi
    mkdir -p "$conf_dir/$name"
    ln -s $glob /usr/share/fonts/truetype/dejavu/DejaVuSans*.ttf "$conf_dir/$name/"
    cat > "$conf_dir/$name.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
  <dir>$conf_dir/$name</dir>
  <cachedir>$conf_dir/cache</cachedir>
</fontconfig>
CONF
    echo "# with the font $name alone"
    FONTCONFIG_FILE="$conf_dir/$name.conf" TAVELO_PAGE_FONT=$name \
        run "$runner" "$here/fixtures" "$here/fonts.test.js"
done
echo "$passed passed, $failed failed"
exit $status
