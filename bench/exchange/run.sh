#!/bin/bash
# Times `tavelo export FILE.ics` of 1,000,000 entries (10,000 of them repeating) and
# `tavelo import FILE.ics --yes` of 100,000 events into an empty folder, as whole processes, and
# prints the median and range of each with the most memory any run held.
# Usage: bench/exchange/run.sh <build dir> [runs]
set -eu
build=$(cd "$1" && pwd)
runs=${2:-5}
tavelo="$build/app/gtk/tavelo"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TZ=Asia/Shanghai LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY

# seed FOLDER COUNT: a file of COUNT entries over ten years, 1% of the notes and reminders
# repeating, made as the first `add` makes the tables.
seed() {
    "$tavelo" add note --db "$1" --at "2027-06-01 08:00" first >/dev/null
    sqlite3 "$1/taveloDB.db" <<SQL
insert into shzl(time,type,cont,remark)
  with recursive n(i) as (select 1 union all select i + 1 from n where i < $2 - 1)
  select date('2027-06-01', '-' || (i % 3650) || ' days') || printf(' %02d:%02d', i % 24, i % 60),
         case i % 3 when 0 then 'sb' when 1 then 'jz' else 'tx' end,
         case i % 3 when 1 then (i % 20000) / 100.0 - 100 else 0 end, '记录, 第 ' || i || ' 条'
  from n;
insert into shzlRepeat(id,rule,advance,exceptions)
  select id, case id % 4 when 0 then 'FREQ=DAILY;INTERVAL=3' when 1 then 'FREQ=WEEKLY'
                         when 2 then 'FREQ=MONTHLY' else 'FREQ=YEARLY;RSCALE=CHINESE' end, 10, ''
  from shzl where type <> 'jz' order by id limit $2 / 100;
SQL
}

# time_runs NAME PREPARE COMMAND...: median, least and most wall milliseconds and the largest
# resident memory of `runs` runs, PREPARE run before each and not timed.
time_runs() {
    local name=$1 prepare=$2
    shift 2
    local times=() peak=0
    for _ in $(seq "$runs"); do
        eval "$prepare"
        local start end
        start=$(date +%s%N)
        /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null
        end=$(date +%s%N)
        times+=($(((end - start) / 1000)))
        peak=$(( $(cat "$work/rss") > peak ? $(cat "$work/rss") : peak ))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk -v name="$name" -v peak="$peak" '
        { t[NR] = $1 }
        END { printf "%-36s median %.0f ms (%.0f - %.0f) over %d runs, peak memory %.0f MB\n", name, t[int((NR + 1) / 2)] / 1000, t[1] / 1000, t[NR] / 1000, NR, peak / 1024 }'
}

mkdir -p "$work/million" "$work/hundred"
seed "$work/million" 1000000
seed "$work/hundred" 100000
"$tavelo" export "$work/hundred.ics" --db "$work/hundred" >/dev/null
echo "entries: 1,000,000 to export; $(grep -c '^BEGIN:V[EJ]' "$work/hundred.ics") components, $(du -m "$work/hundred.ics" | cut -f1) MB to import"

time_runs "tavelo export (1,000,000 entries)" "rm -f $work/out.ics" "$tavelo" export "$work/out.ics" --db "$work/million"
echo "export size: $(du -m "$work/out.ics" | cut -f1) MB"
time_runs "tavelo import --yes (100,000 events)" "rm -rf $work/empty; mkdir -p $work/empty" \
    "$tavelo" import "$work/hundred.ics" --db "$work/empty" --yes
