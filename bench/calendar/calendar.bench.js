// Calendar page timings with COUNT entries spread over ten years: from the start of the page's
// navigation to its marks drawn, and from a month button to the next month's marks drawn, both
// as the first step after a load (the engine's compiled code still cold) and as steps one after
// another.
// bench/calendar/run.sh fills in COUNT and runs this with the page test runner.
const COUNT = __COUNT__;
// How many of the entries dated before 2011 repeat, in four kinds, all without an end.
const RULES = __RULES__;
const PAGE = 'tavelo://app/HTML/187';
const RUNS = 7;

suite({
    clock: '2012-05-15T10:00:00',
    size: [355, 490],
    sql: COUNT === 0 ? [] : [
        'with recursive n(i) as (select 0 union all select i + 1 from n where i < ' + (COUNT - 1) + ') ' +
        'insert into shzl(time,type,cont,remark) ' +
        "select date('2008-01-01', '+' || (i % 3650) || ' days') || printf(' %02d:%02d', i % 24, i % 60), " +
        "case i % 3 when 0 then 'sb' when 1 then 'jz' else 'tx' end, " +
        "case i % 3 when 1 then (i % 200) - 100 else 0 end, 'entry ' || i from n",
    ].concat(RULES === 0 ? [] : [
        'insert into shzlRepeat(id,rule) select id, ' +
        "case id % 4 when 0 then 'FREQ=DAILY;INTERVAL=3' when 1 then 'FREQ=WEEKLY' " +
        "when 2 then 'FREQ=MONTHLY' else 'RSCALE=CHINESE;FREQ=YEARLY' end " +
        "from shzl where type<>'jz' and time<'2011-01-01' limit " + RULES,
    ]),
});

const now = () => performance.timeOrigin + performance.now();
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
function print(line) {
    const request = new XMLHttpRequest();
    request.open('POST', 'tavelo://app/TEST/~report', false);
    request.send(line);
}

test('timings', async ({ win, doc, eq, ok, goto, click }) => {
    const load = [];
    const step = [];
    for (let r = 0; r < RUNS; r++) {
        const start = now();
        await goto(PAGE);
        load.push(now() - start);
        ok(COUNT === 0 || doc.getElementById('ShowIcon').children.length > 0, 'marks drawn');
        const t = win.performance.now();
        win.pushBtm(r % 2 ? 'monthBack' : 'monthForward');
        step.push(win.performance.now() - t);
    }
    // Steps one after another in the page once loaded, as a person pages through the months.
    const steps = [];
    for (let r = 0; r < 4 * RUNS; r++) {
        const t = win.performance.now();
        win.pushBtm(r % 2 ? 'monthBack' : 'monthForward');
        steps.push(win.performance.now() - t);
    }
    // The month's request and the drawing of its marks on their own, inside the page.
    const asked = [];
    for (let r = 0; r < RUNS; r++) {
        const t0 = win.performance.now();
        win.external.ServerFun('shzl', 'getDayMarks', '2012-05-01', '2012-05-31', '', '');
        asked.push(win.performance.now() - t0);
    }
    // The days off and workdays on their own: a year's answer (asked once per year) and a month's
    // badges drawn from the year kept.
    const year = [];
    const badges = [];
    for (let r = 0; r < RUNS && typeof win.rlDrawHolidays === 'function'; r++) {
        let t0 = win.performance.now();
        win.external.ServerFun('shzl', 'getHolidays', String(win.rlYear()), '', '', '');
        year.push(win.performance.now() - t0);
        t0 = win.performance.now();
        win.rlDrawHolidays(win.rlYear(), win.rlMonth());
        badges.push(win.performance.now() - t0);
    }
    print(`# calendar ${COUNT} entries${RULES ? ', ' + RULES + ' repeating' : ''}: navigation to marks drawn ${median(load).toFixed(1)} ms ` +
          `(median of ${RUNS}; a month's day marks answered and drawn in the page ` +
          `${median(asked).toFixed(1)} ms), month step with marks ${median(step).toFixed(1)} ms the first after ` +
          `a load, ${median(steps).toFixed(1)} ms one after another (median of ${steps.length})` +
          (year.length ? `; 休/班: a year answered ${median(year).toFixed(1)} ms, a month's badges drawn ` +
                         `${median(badges).toFixed(1)} ms` : ''));
});
