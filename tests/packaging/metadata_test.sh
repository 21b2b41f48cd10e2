#!/bin/bash
# Checks the desktop file and the AppStream metadata as software centres read them: the
# distribution's validators (desktop-file-validate, appstreamcli validate --no-net) accept them
# without an error or a warning, and both name the program by the same id and version as the build.
# Usage: metadata_test.sh <packaging folder> <application id> <version>
set -u
folder=$1
id=$2
version=$3
desktop="$folder/$id.desktop"
metainfo="$folder/$id.metainfo.xml"
icon="$folder/$id.svg"

passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAIL: $*"; }

# A missing validator is a failure: a check that quietly does not run proves nothing.
for tool in desktop-file-validate appstreamcli rsvg-convert python3; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/deps.sh installs it)"; exit 1; }
done
for f in "$desktop" "$metainfo" "$icon"; do
    [ -f "$f" ] || { echo "FAIL: $f is missing"; exit 1; }
done

# desktop-file-validate prints nothing for a clean file, hints included.
said=$(desktop-file-validate "$desktop" 2>&1)
if [ $? -eq 0 ] && [ -z "$said" ]; then pass; else fail "desktop-file-validate: $said"; fi

said=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1)
status=$?
if [ $status -eq 0 ] && ! grep -qE '^[EW]: ' <<<"$said"; then pass; else fail "appstreamcli validate (exit $status): $said"; fi

# The icon must draw, or the menu shows a blank square.
if rsvg-convert -w 64 -h 64 "$icon" 2>/dev/null | head -c 8 | grep -q PNG; then pass; else fail "$icon does not render"; fi

# The names that tie the files together, read as the desktop reads them.
facts=$(python3 - "$desktop" "$metainfo" <<'PY'
import configparser, sys
import xml.etree.ElementTree as ET
desktop = configparser.ConfigParser(interpolation=None)
desktop.optionxform = str
desktop.read(sys.argv[1], encoding="utf-8")
entry = desktop["Desktop Entry"]
root = ET.parse(sys.argv[2]).getroot()
lang = "{http://www.w3.org/XML/1998/namespace}lang"
print("icon", entry.get("Icon", ""))
print("exec", entry.get("Exec", "").split()[0] if entry.get("Exec") else "")
print("id", root.findtext("id", ""))
print("launchable", root.findtext("launchable", ""))
print("binary", root.findtext("provides/binary", ""))
print("release", root.find("releases/release").get("version") if root.find("releases/release") is not None else "")
print("keywords", ";".join(k.text for k in root.iterfind("keywords/keyword")))
print("zh_name", next((n.text for n in root.iterfind("name") if n.get(lang) == "zh_CN"), ""))
PY
) || { echo "FAIL: the files could not be read: $facts"; exit 1; }
fact() { sed -n "s/^$1 //p" <<<"$facts"; }
check() {  # check <what> <got> <expected>
    if [ "$2" = "$3" ]; then pass; else fail "$1 is '$2', expected '$3'"; fi
}
check "the desktop file's Icon" "$(fact icon)" "$id"
check "the desktop file's Exec" "$(fact exec)" "tavelo-launch"
check "the metainfo's id" "$(fact id)" "$id"
check "the metainfo's launchable" "$(fact launchable)" "$id.desktop"
check "the metainfo's binary" "$(fact binary)" "tavelo"
check "the metainfo's newest release" "$(fact release)" "$version"
[ -n "$(fact zh_name)" ] && pass || fail "the metainfo has no Chinese name"
for word in 日历 农历 记事 记账 提醒; do
    [[ ";$(fact keywords);" == *";$word;"* ]] && pass || fail "the metainfo's keywords lack $word"
done

echo "# pass $passed"
echo "# fail $failed"
[ "$failed" = 0 ]
