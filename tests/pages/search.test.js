// Search from the entries page (HTML 176) and the calendar (HTML 187) against the real routing
// and database: a table of queries, the matches marked as text, the ledger of what was found,
// paging through the program's pages, a result opening its day, and Escape going back.
const entry = (time, type, cont, remark) =>
    `insert into shzl(time,type,cont,remark) values('${time}','${type}',${cont},'${remark}')`;
const pages = [];
for (let i = 1; i <= 25; i++) {
    pages.push(entry(`2012-04-${String(i).padStart(2, '0')} 08:00`, 'sb', 0, `page ${i}`));
}

suite({
    page: 'tavelo://app/HTML/187',
    clock: '2012-05-15T10:00:00',
    size: [355, 490],
    sql: [
        entry('2012-05-03 12:00', 'jz', -35.5, '午饭 Lunch'),
        entry('2012-05-04 08:00', 'sb', 0, '买菜：白菜、豆腐'),
        entry('2012-05-05 09:00', 'tx', 0, '交电费 100% 完成'),
        entry('2012-05-06 10:00', 'jz', 35.5, '退款'),
        entry('2012-05-07 11:00', 'sb', 0, "file_name it''s \"q\" a\\b"),
        entry('2012-05-08 12:00', 'sb', 0, '<b>bold</b> <img src=x onerror="window.tvHacked=1">'),
        entry('2012-05-09 14:00', 'jz', -12, 'LUNCH again 午'),
        ...pages,
    ],
});

const rowTexts = (doc) => Array.from(doc.querySelectorAll('#tableDiv tbody tr .rowWidth'), (e) => e.textContent);
const marks = (doc) => Array.from(doc.querySelectorAll('#tableDiv tbody .tvMatch'), (e) => e.textContent);

// Types a query into the field and asks with Enter, as a person does.
async function search(ctx, text) {
    const { doc, key, until } = ctx;
    const box = doc.getElementById('tvSearchBox');
    box.focus();
    box.value = text;
    const before = ctx.sent().length;
    await key('Return');
    await until(() => ctx.sent().slice(before).some((r) => r[1] === 'search'), 3000, 'the search request');
    await until(() => doc.getElementById('listTitle') &&
        doc.getElementById('listTitle').title.indexOf('搜索“' + text.trim() + '”') === 0, 3000, 'the results');
}

test('Ctrl+F on the calendar goes to the field and Enter shows the results in the entries list',
    async (ctx) => {
        const { doc, key, load, eq, ok, click, until, screenshot } = ctx;
        await screenshot('calendar');
        await click(doc.querySelector('td.rlWeek'));
        await key('ctrl+f');
        eq(doc.activeElement && doc.activeElement.id, 'tvSearchBox', 'Ctrl+F focuses the field');
        await until(() => ctx.sent().some((r) => r[1] === 'searchAhead'), 3000, 'the search said to be coming');
        doc.activeElement.blur();
        doc.getElementById('tvSearchBox').focus();
        eq(ctx.sent().filter((r) => r[1] === 'searchAhead').length, 1, 'said once a page');
        doc.activeElement.value = '午';
        await key('Return');
        await load();
        await until(() => doc.getElementById('listTitle') &&
            doc.getElementById('listTitle').textContent === '“午” 2 条', 5000, 'the results');
        eq(doc.getElementById('listTitle').title, '搜索“午”：共 2 条');
        eq(rowTexts(doc), ['支出 12 LUNCH again 午', '支出 35.5 午饭 Lunch']);
        eq(marks(doc), ['午', '午']);
        ok(doc.getElementById('tvMonthTotal').textContent.indexOf('支出 -47.5') >= 0, 'the ledger of the results');
        await screenshot('results');
    });

test('a table of queries finds their entries literally, newest first', async (ctx) => {
    const { doc, eq, win } = ctx;
    const cases = [
        ['午饭', ['支出 35.5 午饭 Lunch']],
        ['豆腐', ['买菜：白菜、豆腐']],
        ['白菜、豆', ['买菜：白菜、豆腐']],
        ['lunch', ['支出 12 LUNCH again 午', '支出 35.5 午饭 Lunch']],
        ['饭 Lu', ['支出 35.5 午饭 Lunch']],
        ['%', ['交电费 100% 完成']],
        ['_', ['file_name it\'s "q" a\\b']],
        ["'", ['file_name it\'s "q" a\\b']],
        ['\\', ['file_name it\'s "q" a\\b']],
        ['<b>', ['<b>bold</b> <img src=x onerror="window.tvHacked=1">']],
        ['-35.5', ['支出 35.5 午饭 Lunch']],
        ['35.5', ['收入 35.5 退款', '支出 35.5 午饭 Lunch']],
    ];
    for (const [query, rows] of cases) {
        await search(ctx, query);
        eq(rowTexts(doc), rows, query);
    }
    eq(doc.querySelectorAll('#tableDiv tbody b:not(.tvSearchAmount), #tableDiv tbody img').length, 0,
       'markup in a text stays text');
    eq(win.tvHacked, undefined, 'no script of a text ran');
    await search(ctx, '没有的');
    eq(rowTexts(doc), ['没有找到含“没有的”的记事、记账或提醒。按 Esc 返回。']);
    await search(ctx, 'x'.repeat(10000));
    eq(doc.getElementById('listTitle').title.slice(-6), '：共 0 条', 'a long query finds nothing');
    eq(doc.getElementById('tvMonthTotal'), null, 'no ledger when none was found');
});

test('matches are marked as text within the row, in either case', async (ctx) => {
    const { doc, eq, screenshot } = ctx;
    await search(ctx, 'LuNcH');
    eq(marks(doc), ['LUNCH', 'Lunch']);
    await search(ctx, '<b>');
    eq(marks(doc), ['<b>']);
    await screenshot('markup');
});

test('pages of results come from the program a page at a time', async (ctx) => {
    const { doc, eq, ok, click, until } = ctx;
    await search(ctx, 'page');
    const first = rowTexts(doc);
    ok(first.length >= 3 && first[0] === 'page 25', 'the newest first: ' + first.join(','));
    const pagesShown = () => doc.getElementById('te1').textContent;
    const count = Math.ceil(25 / first.length);
    eq(pagesShown(), '共' + count + '页 当前第');
    await click(doc.getElementById('pageRightImg'));
    await until(() => rowTexts(doc)[0] === 'page ' + (25 - first.length), 3000, 'the second page');
    eq(doc.getElementById('gotoTe').value, '2');
    await click(doc.getElementById('pageEndImg'));
    await until(() => rowTexts(doc).slice(-1)[0] === 'page 1', 3000, 'the last page');
    eq(doc.getElementById('gotoTe').value, String(count));
});

test('a click on a result opens its day, and Escape leaves the results for the list',
    async (ctx) => {
        const { doc, eq, click, key, load, until } = ctx;
        await search(ctx, '豆腐');
        await key('Escape');
        await until(() => doc.getElementById('listTitle').textContent === '2012年5月 全月', 3000, 'the list');
        eq(doc.getElementById('listTitle').textContent, '2012年5月 全月');
        await search(ctx, '豆腐');
        await click(doc.querySelector('#tableDiv tbody .tvSearchRow'));
        await load();
        await until(() => doc.getElementById('listTitle'), 3000, 'the day list');
        eq(doc.getElementById('listTitle').textContent, '5月4日 星期五 四月十四');
        eq(rowTexts(doc), ['买菜：白菜、豆腐']);
    });
