#!/bin/bash
# Times `tavelo cal`, `tavelo agenda --days 30` and `--days 1`, `tavelo ledger` and
# `tavelo search` as whole processes on a file of 1,000,000 entries spread over the ten years
# before 2027-06-01, 10,000 of them repeating (every third day, weekly, monthly, yearly by the
# lunar calendar), and prints the median and range of each.
# Usage: bench/cli/run.sh <build dir> [runs]
set -eu
build=$(cd "$1" && pwd)
runs=${2:-20}
tavelo="$build/app/gtk/tavelo"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TZ=Asia/Shanghai LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY

# The program's own tables first, made as any first `add` makes them.
"$tavelo" add note --db "$work" --at "2027-06-01 08:00" first >/dev/null
sqlite3 "$work/taveloDB.db" <<'SQL'
insert into shzl(time,type,cont,remark)
  with recursive n(i) as (select 1 union all select i + 1 from n where i < 999999)
  select date('2027-06-01', '-' || (i % 3650) || ' days') || printf(' %02d:%02d', i % 24, i % 60),
         case i % 3 when 0 then 'sb' when 1 then 'jz' else 'tx' end,
         case i % 3 when 1 then (i % 200) - 100 else 0 end, 'entry ' || i
  from n;
insert into shzlRepeat(id,rule,advance,exceptions)
  select id, case id % 4 when 0 then 'FREQ=DAILY;INTERVAL=3' when 1 then 'FREQ=WEEKLY'
                         when 2 then 'FREQ=MONTHLY' else 'FREQ=YEARLY;RSCALE=CHINESE' end, 0, ''
  from shzl where type <> 'jz' order by id limit 10000;
SQL
echo "entries: $(sqlite3 "$work/taveloDB.db" 'select count(*) from shzl'), repeating: $(sqlite3 "$work/taveloDB.db" 'select count(*) from shzlRepeat')"
echo "agenda lines: $("$tavelo" agenda --db "$work" --from 2027-01-01 --days 30 | wc -l)"

# time_runs NAME COMMAND...: the median, least and most wall milliseconds of `runs` runs after
# one not counted.
time_runs() {
    local name=$1
    shift
    "$@" >/dev/null
    local times=()
    for _ in $(seq "$runs"); do
        local start end
        start=$(date +%s%N)
        "$@" >/dev/null
        end=$(date +%s%N)
        times+=($(((end - start) / 1000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk -v name="$name" '
        { t[NR] = $1 }
        END { printf "%-32s median %.1f ms (%.1f - %.1f) over %d runs\n", name, t[int((NR + 1) / 2)] / 1000, t[1] / 1000, t[NR] / 1000, NR }'
}

cd "$work"
# The file is named, as the data folder is not the working directory.
time_runs "tavelo cal" "$tavelo" cal 2027-01
time_runs "tavelo agenda --days 30" "$tavelo" agenda --db "$work" --from 2027-01-01 --days 30
time_runs "tavelo agenda --days 1" "$tavelo" agenda --db "$work" --from 2027-01-01 --days 1
time_runs "tavelo agenda --days 30 --json" "$tavelo" agenda --db "$work" --from 2027-01-01 --days 30 --json
time_runs "tavelo ledger 2026" "$tavelo" ledger 2026 --db "$work"
# A search lets the file's engine pick the rows that may match and converts only those.
time_runs "tavelo search entry 99999" "$tavelo" search --db "$work" entry 99999
time_runs "tavelo search 9 --json" "$tavelo" search --db "$work" 9 --json
