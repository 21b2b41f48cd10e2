// The calendar over a database of a million entries: the month on show and the next one carry
// their marks, and an answer far larger than any month's is still read.
const DAYS = 18263; // 2000-01-01 up to 2049-12-31

suite({
    page: 'tavelo://app/HTML/187',
    clock: '2012-05-15T10:00:00',
    size: [355, 490],
    // Entry i falls on day i % DAYS; its kind cycles with i / DAYS, so every day of 2012 holds
    // 55 entries: 19 notes, 18 ledger entries of 1 and 18 reminders.
    sql: [`insert into shzl(time,type,cont,remark)
           with recursive c(i) as (select 0 union all select i + 1 from c where i < 999999)
           select date('2000-01-01', '+' || (i % ${DAYS}) || ' days') || ' 08:00',
                  case (i / ${DAYS}) % 3 when 0 then 'sb' when 1 then 'jz' else 'tx' end,
                  case (i / ${DAYS}) % 3 when 1 then 1 else 0 end, 'e' || i
           from c`],
});

const texts = (doc) => Array.from(doc.getElementById('ShowIcon').children).map((m) => m.textContent);

test('a million entries: every day of the month on show and of the next one is marked',
     async ({ win, doc, eq, click }) => {
    // Days off (1 May, 22 to 24 June) carry a badge in the cell's corner, which leaves the last
    // mark room for the count without its unit.
    const offDays = (length, days) => Array.from({ length }, (_, k) => days.includes(k + 1) ? ' 19条 1818' : ' 19条 18 18条');
    eq(texts(doc), offDays(31, [1]), 'May 2012');
    await click(doc.getElementById('rl_monthForward'));
    eq(texts(doc), offDays(30, [22, 23, 24]), 'June 2012');
    eq(win.getComputedStyle(doc.getElementById('rlFault')).display, 'none');
});

test('an answer of 700,000 entries is read as data and draws its marks', async ({ win, doc, eq }) => {
    const rows = [];
    for (let i = 0; i < 700000; i++) rows.push(['sb', 0, 'x' + i, '2012-06-' + String(1 + (i % 30)).padStart(2, '0') + ' 08:00']);
    win.InitData(JSON.stringify(rows));
    // Five digits and 条 do not fit a mark 355 pixels wide: the count is written without its unit.
    eq(texts(doc), Array.from({ length: 30 }, (_, k) => String(k < 10 ? 23334 : 23333)), 'June 2012');
});
