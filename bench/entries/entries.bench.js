// Time from asking for a month's list to the entries page drawn, with 1,000 entries in the month.
// Run by bench/entries/run.sh, which fills in OTHERS, the entries of the months before it;
// each run is one real navigation through the routing and the page.
const OTHERS = __OTHERS__;
suite({
    page: 'tavelo://app/HTML/176',
    clock: '2012-05-15T10:00:00',
    size: [355, 490],
    sql: ["with recursive n(i) as (select 0 union all select i + 1 from n where i < 999) " +
          "insert into shzl(time,type,cont,remark) select " +
          "printf('2012-05-%02d %02d:%02d', 1 + i % 31, (i / 31) % 24, i % 60), " +
          "case i % 3 when 0 then 'sb' when 1 then 'jz' else 'tx' end, " +
          "case i % 3 when 1 then -12.5 - i else 0 end, " +
          "'entry ' || i || ' 一段记事内容 with <b>text</b>' from n",
          "with recursive n(i) as (select 0 union all select i + 1 from n where i < " + OTHERS + " - 1) " +
          "insert into shzl(time,type,cont,remark) select " +
          "date('2000-01-01', '+' || (i % 4500) || ' days') || ' 08:00', 'sb', 0, 'other ' || i " +
          "from n where " + OTHERS + " > 0"],
});

const MAY = " time>='2012-05-01' and time<'2012-06-01' ORDER BY time DESC";
const frameDrawn = (win) => new Promise((r) => win.requestAnimationFrame(() => win.requestAnimationFrame(r)));

test('entries page with 1,000 entries: navigation to list drawn', async ({ win, load, eq, log }) => {
    const runs = 15;
    const times = [];
    for (let i = 0; i < runs; i++) {
        const start = performance.now();
        win.external.ServerFun('shzl', 'getDataByData', MAY, '', '', '');
        await load();
        await frameDrawn(win);
        times.push(performance.now() - start);
        eq(win.shzlRows.length, 1000);
    }
    const first = times[0];
    times.sort((a, b) => a - b);
    log('entries page, 1000 entries in one month and ' + OTHERS + ' before that month, navigation to list drawn: median ' +
        times[runs >> 1].toFixed(1) + ' ms over ' + runs + ' runs (fastest ' + times[0].toFixed(1) +
        ', slowest ' + times[runs - 1].toFixed(1) + ', first ' + first.toFixed(1) + ')');
});

test('entries page search: request to results drawn', async ({ win, load, log }) => {
    win.external.ServerFun('shzl', 'getDataByData', MAY, '', '', '');
    await load();
    // Few runs, as a test has 15 seconds.
    const runs = 5;
    // The first search of the window's life reads the index.
    let start = performance.now();
    win.tvSearchStart('没有');
    await frameDrawn(win);
    log('entries page search, ' + OTHERS + ' entries besides 1000, first search (the index read): ' +
        (performance.now() - start).toFixed(1) + ' ms');
    for (const query of ['记', '记事', 'entry 5', 'other', 'OTHER 99999', '-12.5', '没有']) {
        const times = [];
        let found = '';
        for (let i = 0; i < runs; i++) {
            start = performance.now();
            win.tvSearchStart(query);
            await frameDrawn(win);
            times.push(performance.now() - start);
            found = win.tvSearchAnswer ? win.tvSearchAnswer.total : '?';
        }
        times.sort((a, b) => a - b);
        log('entries page search "' + query + '" (' + found + ' found), request to drawn: median ' +
            times[runs >> 1].toFixed(1) + ' ms (fastest ' + times[0].toFixed(1) + ', slowest ' +
            times[runs - 1].toFixed(1) + ')');
    }
});
