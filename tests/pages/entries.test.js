// The entries page (HTML 176) filled by the real routing from the real database.
suite({
    page: 'tavelo://app/HTML/176',
    clock: '2012-05-15T10:00:00',
    size: [355, 490],
    sql: [
        // May 2012, around "today" (the 15th)
        "insert into shzl(time,type,cont,remark) values('2012-05-15 08:30','sb',0,'call home')",
        "insert into shzl(time,type,cont,remark) values('2012-05-14 12:00','jz',-25.5,'午饭')",
        "insert into shzl(time,type,cont,remark) values('2012-05-13 09:05','jz',300,'')",
        "insert into shzl(time,type,cont,remark) values('2012-05-12 18:45','tx',0,'dentist')",
        "insert into shzl(time,type,cont,remark) values('2012-05-03 07:00','sb',0,'older note')",
    ].concat(Array.from({ length: 65 }, (_, i) =>
        // 65 entries in March 2012, one a day-hour apart so the order is fixed
        "insert into shzl(time,type,cont,remark) values('2012-03-" + String(1 + Math.floor(i / 3)).padStart(2, '0') +
        ' ' + String(8 + (i % 3)).padStart(2, '0') + ":00','sb',0,'entry " + (i + 1) + "')")),
});

const MAY = " time>='2012-05-01' and time<'2012-06-01' ORDER BY time DESC";
const MARCH = " time>='2012-03-01' and time<'2012-04-01' ORDER BY time DESC";
const EMPTY_MONTH = " time>='2011-01-01' and time<'2011-02-01' ORDER BY time DESC";

// Opens the entries page the way the calendar does: remember the fragment, then load page 176.
async function openList(win, load, where, frame, height) {
    if (frame && height) frame().win.frameElement.style.height = height + 'px';
    win.external.ServerFun('shzl', 'getDataByData', where, '', '', '');
    await load();
}

function shownRows(doc) {
    return Array.from(doc.querySelectorAll('#tableDiv tbody tr'));
}

function rowParts(tr) {
    const line = tr.querySelector('.timeLine');
    const body = tr.querySelector('.rowWidth');
    const b = body && body.querySelector('b');
    return {
        line: line ? line.textContent : null,
        body: body ? body.textContent : null,
        bold: b ? [b.textContent, b.style.color] : null,
        links: Array.from(tr.querySelectorAll('a.rowLink'), (a) => a.textContent),
    };
}

function visibleLinks(doc) {
    return Array.from(doc.querySelectorAll('a.rowLink'))
        .filter((a) => a.ownerDocument.defaultView.getComputedStyle(a).display !== 'none')
        .map((a) => a.textContent + ' ' + a.id);
}

test('rows show day words, amounts and remarks newest first, each with its links',
    async ({ win, doc, load, eq }) => {
        await openList(win, load, MAY);
        const rows = shownRows(doc).map(rowParts);
        eq(rows, [
            { line: '\u25aa 今天 08:30', body: 'call home', bold: null, links: ['编辑', '删除'] },
            { line: '\u25aa 昨天 12:00', body: '支出 -25.5 [午饭]', bold: ['-25.5', 'green'], links: ['编辑', '删除'] },
            { line: '\u25aa 前天 09:05', body: '收入 300', bold: ['300', 'red'], links: ['编辑', '删除'] },
            { line: '\u25aa 2012-05-12 18:45', body: '提醒  [dentist]', bold: null, links: ['编辑', '删除'] },
            { line: '\u25aa 2012-05-03 07:00', body: 'older note', bold: null, links: ['编辑', '删除'] },
        ]);
        eq(visibleLinks(doc).length, 10, 'every row shows its two links without being chosen');
        const at = (caption) => Array.from(doc.querySelectorAll('a.rowLink'))
            .filter((a) => a.textContent === caption).map((a) => Math.round(a.getBoundingClientRect().left));
        eq(new Set(at('编辑')).size, 1, '编辑 stands at one place in every row, whatever the width of its time');
        eq(new Set(at('删除')).size, 1, '删除 too');
    });

test('an empty answer gives the one invitation row under the toolbar', async ({ win, doc, load, eq, ok }) => {
    await openList(win, load, EMPTY_MONTH);
    eq(shownRows(doc).map((tr) => tr.textContent), ['没有记录，您可以点右上角的按钮添加']);
    eq(doc.getElementById('te1').textContent, '共1页 当前第');
    const tool = doc.getElementById('toolDiv');
    eq(Array.from(tool.querySelectorAll('a.toola'), (a) => a.textContent), ['日历', '记事', '记账', '提醒']);
    const head = doc.getElementById('goodsNum').getBoundingClientRect();
    const box = tool.getBoundingClientRect();
    eq(Math.round(box.top), Math.round(head.top), 'the toolbar sits on the header row');
    eq(Math.round(doc.documentElement.clientWidth - box.right), 10, 'ten pixels from the right');
    ok(box.bottom <= head.bottom + 1, 'the toolbar does not cover the first row');
});

test('an answer that cannot be read is said in the list, not shown as an empty day', async ({ win, doc, eq }) => {
    win.InitData("[['sb',0,'broken");
    const text = shownRows(doc).map((tr) => tr.textContent);
    eq(text.length, 1);
    eq(text[0].startsWith('记录读取失败：'), true, text[0]);
    win.InitData('{}');
    eq(shownRows(doc).map((tr) => tr.textContent), ['记录读取失败：the answer is not a list of entries']);
});

test('the page size follows the window height and a page past the end falls back to the last one',
    async ({ win, doc, load, eq, click, frame, until }) => {
        await openList(win, load, MARCH, frame, 430);
        eq(win.t1.pageSize, 9, '(430 - 50 - 18 for the month\'s ledger) / 38');
        eq(win.t1.pageTol, 8);
        eq(doc.getElementById('te1').textContent, '共8页 当前第');
        eq(shownRows(doc).length, 9);
        const nav = doc.getElementById('NavDiv').getBoundingClientRect();
        eq(Math.round(nav.top), 430 - 24, 'the navigation bar sits at the bottom');
        const total = doc.getElementById('tvMonthTotal').getBoundingClientRect();
        eq(Math.round(total.bottom), Math.round(nav.top), 'the month\'s ledger sits on the navigation bar');
        const tops = shownRows(doc).map((tr) => tr.getBoundingClientRect().top);
        eq(Math.round(tops[1] - tops[0]), 38, 'a row is 38 pixels high');
        const lastRow = shownRows(doc)[8].getBoundingClientRect();
        eq(lastRow.bottom <= total.top + 1, true, 'nine rows fit above the month\'s ledger');

        await click(doc.getElementById('pageEndImg'));
        eq([doc.getElementById('gotoTe').value, shownRows(doc).length], ['8', 2], 'the eighth page holds two rows');
        eq(rowParts(shownRows(doc)[1]).body, 'entry 1');

        // Taller: 16 rows a page, 5 pages; the eighth page no longer exists.
        frame().win.frameElement.style.height = '700px';
        await until(() => win.t1.pageSize === 16, 2000, 'the list fitted to the taller window');
        eq([win.t1.pageSize, win.t1.pageTol, win.t1.pageNo], [16, 5, 4]);
        eq([doc.getElementById('gotoTe').value, shownRows(doc).length], ['5', 65 - 64]);

        frame().win.frameElement.style.height = '490px';
        await until(() => win.t1.pageSize === 11, 2000, 'the list fitted to the window again');
    });

test('a row click marks that row, one at a time',
    async ({ win, doc, load, eq, ok, click }) => {
        await openList(win, load, MAY);
        const rows = shownRows(doc);
        eq(doc.documentElement.scrollWidth, doc.documentElement.clientWidth, 'the list fits the width of the window');
        await click(rows[1]);
        eq(rows[1].style.background, 'rgb(223, 232, 246)');
        const mark = doc.getElementById('selectDiv');
        ok(mark, 'the dotted outline is drawn');
        const a = mark.getBoundingClientRect();
        const b = rows[1].getBoundingClientRect();
        eq([Math.round(a.top), Math.round(a.left), mark.style.width, mark.style.height],
           [Math.round(b.top), Math.round(b.left) - 1, rows[1].offsetWidth + 'px', (rows[1].offsetHeight - 1) + 'px']);

        await click(rows[0]);
        eq(rows[1].style.background, 'rgb(255, 255, 255)', 'the previous row returns to white');
        eq(doc.querySelectorAll('#selectDiv').length, 1, 'one outline at a time');
    });

test('the 日历 toolbar item and Escape bring back the calendar on the month of the list, once',
    async ({ win, doc, load, eq, click, key, goto }) => {
        const DAY = " time>='2012-03-05 ' and time<='2012-03-05 23:59:59' ORDER BY time DESC";
        const calendarItem = () => Array.from(doc.querySelectorAll('#toolDiv a.toola')).find((a) => a.textContent === '日历');
        const cases = [
            // how the list is opened, how it is left, the calendar's year and month (from 0)
            ['May', () => openList(win, load, MAY), () => click(calendarItem()), [2012, 4]],
            ['March', () => openList(win, load, MARCH), () => click(calendarItem()), [2012, 2]],
            ['5 March', async () => {
                win.external.ServerFun('shzl', 'SetData', '2012|2|5', '', '', '');
                await openList(win, load, DAY);
            }, () => click(calendarItem()), [2012, 2]],
            ['5 March, Escape', async () => {
                win.external.ServerFun('shzl', 'SetData', '2012|2|5', '', '', '');
                await openList(win, load, DAY);
            }, () => key('Escape'), [2012, 2]],
            ['an empty month from the calendar, Escape', async () => {
                await goto('tavelo://app/HTML/187');
                win.rlSelectMonth(2011, 0);
                win.changeCld();
                win.rlMonthQuery();
                await load();
            }, () => key('Escape'), [2011, 0]],
        ];
        for (const [what, open, leave, month] of cases) {
            await open();
            await leave();
            const { win: now } = await load();
            eq(now.location.href, 'tavelo://app/HTML/187', what);
            eq([now.rlYear(), now.rlMonth()], month, what);
        }
        // Opened any other way, the calendar starts on today's month again.
        win.external.GotoRili('', '');
        const { win: again } = await load();
        eq([again.rlYear(), again.rlMonth()], [2012, 4], 'the month is taken once');
    });

test('Escape in a dialog over the list closes the dialog only', async ({ win, doc, load, eq, ok, click, key }) => {
    await openList(win, load, MAY);
    await click(Array.from(doc.querySelectorAll('#toolDiv a.toola')).find((a) => a.textContent === '记事'));
    ok(doc.getElementById('msgDiv'), 'the note dialog is open');
    await key('Escape');
    eq(win.location.href, 'tavelo://app/HTML/176', 'still on the list');
});

test('the month\'s list is headed by its ledger, the day\'s list is not', async ({ win, doc, load, eq }) => {
    const DAY = " time>='2012-05-14 ' and time<='2012-05-14 23:59:59' ORDER BY time DESC";
    const cases = [
        [MAY, '本月 收入 300.00 支出 -25.50 结余 274.50'],
        [MARCH, '本月 收入 0.00 支出 0.00 结余 0.00'],
        [EMPTY_MONTH, null],
        [DAY, null],
    ];
    for (const [where, line] of cases) {
        await openList(win, load, where);
        const total = doc.getElementById('tvMonthTotal');
        eq(total && [total.textContent, total.title], line && [line, line], where);
    }
});

test('the list with several pages looks right', async ({ win, doc, load, eq, screenshot, frame }) => {
    await openList(win, load, MAY);
    // A month mixing every kind, with more entries than fit on one page.
    for (let i = 0; i < 14; i++) {
        window.external.ServerFun('shzl', 'addData', '2012-05-0' + (1 + (i % 9)) + ' 1' + (i % 10) + ':00',
            i % 3 === 0 ? 'jz' : 'sb', i % 3 === 0 ? String(-10 - i) : '0',
            i % 3 === 0 ? '' : '第 ' + (i + 1) + ' 条：一段很长很长的记事内容，超出一行时以省略号结束。');
    }
    await openList(win, load, MAY);
    eq(win.t1.pageTol, 2);
    await (async () => { const r = shownRows(doc); r[1].click(); })();
    await screenshot('entries-list');
});

test('long and multi-line texts wrap onto up to three lines of a taller row, the whole text as tooltip',
    async ({ win, doc, load, eq, ok, screenshot }) => {
        const long = '今天去图书馆借了三本书，一本讲园艺，一本讲做菜，还有一本是朋友推荐的小说，记得下周五之前还回去，不然要交滞纳金。' +
            '回来的路上顺便去了超市，买了牛奶、鸡蛋和一些水果，又在楼下的小店配了一把备用钥匙。';
        const entries = [
            // time, kind, amount, text, lines its row is given, tooltip
            ['2012-04-10 12:00', 'tx', '0', '买菜\n接孩子', 2, '提醒  [买菜\n接孩子]'],
            ['2012-04-10 11:00', 'jz', '-1234.5', '房租\n和水电', 2, '支出 -1234.5 [房租\n和水电]'],
            ['2012-04-10 10:00', 'sb', '0', 'short', 1, 'short'],
            ['2012-04-10 09:00', 'sb', '0', long, 3, long],
            ['2012-04-10 08:00', 'sb', '0', '第一行\n第二行\n第三行\n第四行', 3, '第一行\n第二行\n第三行\n第四行'],
        ];
        for (const [time, kind, amount, text] of entries.slice().reverse()) {
            win.external.ServerFun('shzl', 'addData', time, kind, amount, text);
        }
        await openList(win, load, " time>='2012-04-01' and time<'2012-05-01' ORDER BY time DESC");
        const rows = shownRows(doc);
        eq(rows.length, entries.length);
        const total = doc.getElementById('tvMonthTotal').getBoundingClientRect();
        entries.forEach(([time, , , , lines, tip], i) => {
            const body = rows[i].querySelector('.rowWidth');
            eq([body.title, body.classList.contains('rowWrap')], [tip, lines > 1], time);
            eq(rows[i].offsetHeight, 38 + 13 * (lines - 1), time + ': the row is as high as its lines');
            ok(Math.abs(body.clientHeight - (lines * 13 + 3)) <= 1, time + ': ' + lines + ' lines of text show, ' + body.clientHeight);
            ok(body.getBoundingClientRect().bottom <= rows[i].getBoundingClientRect().bottom, time + ': the text stays in its row');
        });
        ok(rows[rows.length - 1].getBoundingClientRect().bottom <= total.top + 1, 'every row fits above the month\'s ledger');
        eq(doc.getElementById('tvMonthTotal').textContent, '本月 收入 0.00 支出 -1,234.50 结余 -1,234.50');
        await screenshot('entries-long-notes');
    });
