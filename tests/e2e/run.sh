#!/usr/bin/env bash
# Runs every end-to-end script in this folder against a build folder (DISPLAY must be set) and
# prints one line per script and a summary. Each script runs in the C locale and again as a
# Chinese desktop runs it, in zh_CN.UTF-8, where GTK picks other input methods and fonts;
# TAVELO_E2E_LOCALES picks the passes.
set -u
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
passed=0
failed=0
# A script that gives each of its cases a locale of its own runs in the first pass only.
own_locale=" input_methods_test "
first=""
for locale in ${TAVELO_E2E_LOCALES:-C.UTF-8 zh_CN.UTF-8}; do
    first=${first:-$locale}
    # A locale the C library lacks would quietly run the pass in C.
    if ! locale -a 2>/dev/null | grep -qix "$(echo "$locale" | sed 's/\.UTF-8$/.utf-\\?8/I')"; then
        echo "not ok - the locale $locale is not installed (scripts/deps.sh generates it)"
        failed=$((failed + 1))
        continue
    fi
    start=$SECONDS
    for t in "$here"/*_test.sh; do
        [ -e "$t" ] || continue
        name=$(basename "$t" .sh)
        if [ "$locale" != "$first" ] && [[ $own_locale == *" $name "* ]]; then continue; fi
        took=$SECONDS
        if LANG=$locale LC_ALL=$locale bash "$t" "$build"; then
            echo "ok - $name ($locale, $((SECONDS - took)) s)"
            passed=$((passed + 1))
        else
            echo "not ok - $name ($locale, $((SECONDS - took)) s)"
            failed=$((failed + 1))
        fi
    done
    echo "# $locale pass: $((SECONDS - start)) s"
done
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
