#!/bin/bash
# Times `tavelo export all.csv` over a ledger of 1,000,000 entries (amounts with decimals and
# signs, texts with commas, quotes and Chinese) and `tavelo backup` of that file, as whole
# processes, and prints the median and range of each with the most memory a run held.
# Usage: bench/cli/export.sh <build dir> [runs]
set -eu
build=$(cd "$1" && pwd)
runs=${2:-5}
tavelo="$build/app/gtk/tavelo"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TZ=Asia/Shanghai LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY

"$tavelo" add ledger --db "$work" --at "2027-06-01 08:00" --amount -35.5 '午饭, "面"' >/dev/null
sqlite3 "$work/taveloDB.db" <<'SQL'
insert into shzl(time,type,cont,remark)
  with recursive n(i) as (select 1 union all select i + 1 from n where i < 999999)
  select date('2027-06-01', '-' || (i % 3650) || ' days') || printf(' %02d:%02d', i % 24, i % 60),
         'jz', ((i % 20000) - 10000) / 100.0,
         case i % 3 when 0 then 'entry ' || i when 1 then 'lunch, "tea" ' || i else 'pay' || char(10) || i end
  from n;
SQL
echo "ledger entries: $(sqlite3 "$work/taveloDB.db" "select count(*) from shzl where type='jz'")"

# time_runs NAME COMMAND...: the median, least and most wall milliseconds of `runs` runs after
# one not counted, and the largest resident memory of any run.
time_runs() {
    local name=$1
    shift
    "$@" >/dev/null
    local times=() peak=0
    for _ in $(seq "$runs"); do
        local start end kb
        start=$(date +%s%N)
        /usr/bin/time -f '%M' -o "$work/rss" "$@" >/dev/null
        end=$(date +%s%N)
        times+=($(((end - start) / 1000)))
        kb=$(tail -1 "$work/rss")
        [ "$kb" -gt "$peak" ] && peak=$kb
    done
    printf '%s\n' "${times[@]}" | sort -n | awk -v name="$name" -v peak="$peak" '
        { t[NR] = $1 }
        END { printf "%-28s median %.1f ms (%.1f - %.1f) over %d runs, peak memory %.1f MB\n", name, t[int((NR + 1) / 2)] / 1000, t[1] / 1000, t[NR] / 1000, NR, peak / 1024 }'
}

cd "$work"
time_runs "tavelo export all.csv" "$tavelo" export all.csv --db "$work"
echo "csv: $(wc -c <all.csv) bytes, last line: $(tail -1 all.csv)"
mkdir copies
time_runs "tavelo backup FOLDER" "$tavelo" backup copies --db "$work"
