// The entry dialogs (JS 198) on the entries page, against the real routing and database; the
// list's navigation bar at any page count, the dialogs' keys, the question before a delete, the
// page kept across a write and the list's title.
suite({
    page: 'tavelo://app/HTML/176',
    clock: '2012-05-15T10:00:00',
    size: [355, 490],
    sql: [
        "insert into shzl(time,type,cont,remark) values('2012-05-14 12:00','jz',-25.5,'午饭')",
        "insert into shzl(time,type,cont,remark) values('2012-05-13 09:05','jz',300,'')",
        "insert into shzl(time,type,cont,remark) values('2012-05-11 20:00','jz',0,'zero')",
        "insert into shzl(time,type,cont,remark) values('2012-06-07 08:30','sb',0,'call home')",
        "insert into shzl(time,type,cont,remark) values('2012-06-07 09:30','jz',-12,'lunch')",
    ].concat(Array.from({ length: 23 }, (_, i) =>
        // 23 notes in March 2012: at 11 rows a page, three pages, the last holding one row
        "insert into shzl(time,type,cont,remark) values('2012-03-" + String(1 + i).padStart(2, '0') +
        " 08:00','sb',0,'march " + (i + 1) + "')")),
});

const MAY = " time>='2012-05-01' and time<'2012-06-01' ORDER BY time DESC";
const dayWhere = (d) => " time>='" + d + " ' and time<='" + d + " 23:59:59' ORDER BY time DESC";

// Every stored row in id order, read one id at a time as the edit dialog asks for an entry (the
// routing runs no other condition), through the harness frame, which has no page functions of
// its own. Ids are given in order, so a long run of missing ids is past the last row.
function dbRows(calls) {
    const rows = [];
    for (let id = 1, missing = 0; missing < 30; id++) {
        const before = calls().length;
        window.external.ServerFun('shzl', 'editRili', ' id==' + id, '', '', '');
        const answer = calls().slice(before).find((c) => c[0] === 'EventSelFun');
        const found = answer && answer[1] ? new Function('return ' + answer[1])() : [];
        missing = found.length ? 0 : missing + 1;
        rows.push(...found);
    }
    return rows;
}
function rowAt(calls, time) {
    return dbRows(calls).filter((r) => r[3] === time);
}

// Opens the list as the calendar does: a chosen day (day text) or a whole month (no day).
async function openList(win, load, where, day) {
    if (day) win.external.ServerFun('shzl', 'SetData', day, '', '', '');
    else window.external.ServerFun('shzl', 'getData', '', '', '', '');
    win.external.ServerFun('shzl', 'getDataByData', where, '', '', '');
    await load();
    const seen = [];
    win.alert = (m) => { seen.push(String(m)); };
    return seen;
}

function button(doc, caption) {
    return Array.from(doc.querySelectorAll('#msgDiv a.g_a')).find((a) => a.textContent.trim() === caption);
}
function toolItem(doc, caption) {
    return Array.from(doc.querySelectorAll('#toolDiv a.toola')).find((a) => a.textContent === caption);
}
function fields(doc) {
    const v = (id) => (doc.getElementById(id) ? doc.getElementById(id).value : null);
    return [v('txtdata'), v('txtime1'), v('txtime2'), v('TextArea1')];
}
function radioSpan(doc, value) {
    return doc.getElementById('rd_' + value).previousSibling;
}
function pickerCell(doc, panelId, n) {
    return Array.from(doc.querySelectorAll('#' + panelId + ' td')).find((td) => td.textContent === String(n));
}
const settle = () => new Promise((r) => setTimeout(r, 150));
function link(tr, caption) {
    return Array.from(tr.querySelectorAll('a.rowLink')).find((a) => a.textContent === caption);
}
function rowTexts(doc) {
    return Array.from(doc.querySelectorAll('#tableDiv tbody .rowWidth'), (e) => e.textContent);
}
const MARCH = " time>='2012-03-01' and time<'2012-04-01' ORDER BY time DESC";

test('adding a note from a day chosen on the calendar proposes that day at 0:00 and stores it with an empty text',
    async ({ win, doc, load, eq, ok, click, calls }) => {
        await openList(win, load, dayWhere('2012-05-03'), '2012|4|3');
        eq(win.mdate, '2012|4|3');
        await click(toolItem(doc, '记事'));
        eq(fields(doc), ['2012-05-03', '0', '0', '内容...']);
        eq(doc.getElementById('msgDiv').textContent.indexOf('记事记事时间'), 0, 'title, then the label');
        const box = doc.getElementById('msgDiv').getBoundingClientRect();
        eq([box.width, box.height], [260, 400]);
        await click(button(doc, '添加'));
        await load();
        eq(rowAt(calls, '2012-05-03 00:00').map((r) => r.slice(0, 3)), [['sb', 0, '']],
            'the untouched placeholder is not stored as the text');
        eq(doc.querySelector('#tableDiv tbody tr .timeLine').textContent, '\u25aa 2012-05-03 00:00');
    });

test('without a chosen day the add dialogs propose now; with one the reminder dialog proposes it at 9:00', async ({ win, doc, load, eq, ok, click, calls }) => {
    await openList(win, load, MAY);
    eq(win.mdate, null);
    await click(toolItem(doc, '记账'));
    eq(fields(doc), ['2012-05-15', '10', '0', '备注...']);
    eq([doc.getElementById('rd_sr').checked, doc.getElementById('rd_zc').checked, doc.getElementById('jzvcont').value], [true, false, '']);
    await click(button(doc, '取消'));
    eq(doc.getElementById('msgDiv'), null, 'cancel closes the box');

    await openList(win, load, dayWhere('2012-05-03'), '2012|4|3');
    await click(toolItem(doc, '提醒'));
    eq(fields(doc), ['2012-05-03', '9', '0', '内容...'], 'the reminder takes the chosen day');
    const hour = doc.getElementById('txtime1');
    await click(hour);
    const wanted = hour.getBoundingClientRect().left - 2;
    const face = doc.getElementById('txshiPanelDiv').lastChild.getBoundingClientRect();
    const room = doc.documentElement.clientWidth;
    ok(Math.abs(face.left - 4 - Math.min(wanted, room - 218)) <= 1 && face.right <= room,
       'its pickers open at the field, kept inside the window: ' + [wanted, face.left, face.right, room]);
    await click(pickerCell(doc, 'txshiPanel', 9));
    await click(doc.getElementById('TextArea1'));
    doc.getElementById('TextArea1').value = 'dentist';
    await click(button(doc, '添加'));
    await load();
    eq(dbRows(calls).filter((r) => r[0] === 'tx').map((r) => r.slice(0, 4)), [['tx', 0, 'dentist', '2012-05-03 09:00']]);
});

const PAST = '该时间已过，提醒不会再响。';

test('the reminder dialog proposes a time that can still ring, shows the reminder icon, and says when the time is past',
    async ({ win, doc, load, eq, ok, click, key, type, until, calls, screenshot, advanceClock }) => {
        const past = () => doc.getElementById('tvReminderPast').textContent;
        const cases = [
            // chosen day (none: the month's list), proposed date, hour, minute, warning
            [null, ['2012-05-15', '11', '0'], ''],
            ['2012|4|15', ['2012-05-15', '11', '0'], ''],
            ['2012|4|16', ['2012-05-16', '9', '0'], ''],
            ['2012|4|14', ['2012-05-14', '9', '0'], PAST],
        ];
        for (const [day, proposed, warning] of cases) {
            await openList(win, load, day ? dayWhere(proposed[0]) : MAY, day);
            await click(toolItem(doc, '提醒'));
            eq([fields(doc).slice(0, 3), past()], [proposed, warning], String(day));
            eq(doc.querySelector('#msgDiv img').getAttribute('src'), win.img_clock_add, 'the reminder icon');
            const box = doc.getElementById('msgDiv').getBoundingClientRect();
            const area = doc.getElementById('TextArea1').getBoundingClientRect();
            ok(area.bottom < doc.querySelector('#msgDiv a.g_a').getBoundingClientRect().top && box.height === 400,
               'the warning line leaves the box its size: ' + [area.bottom, box.height]);
            await click(button(doc, '取消'));
        }
        // Late in the evening the next whole hour is the next day's first.
        const lateBy = (13 * 60 + 30) * 60000;
        advanceClock(lateBy);
        try {
            await openList(win, load, dayWhere('2012-05-15'), '2012|4|15');
            await click(toolItem(doc, '提醒'));
            eq([fields(doc).slice(0, 3), past()], [['2012-05-16', '0', '0'], ''], 'at 23:30');
            await click(button(doc, '取消'));
        } finally {
            advanceClock(-lateBy);
        }

        // Today at 10:00: the line follows the time as it is typed, picked from the panels or
        // picked from the calendar, and a past reminder can still be kept.
        await openList(win, load, dayWhere('2012-05-15'), '2012|4|15');
        await click(toolItem(doc, '提醒'));
        const hour = doc.getElementById('txtime1');
        await click(hour);
        await key('ctrl+a');
        type('9');
        await until(() => past() === PAST, 5000, 'the warning for 9:00 typed');
        await click(pickerCell(doc, 'txshiPanel', 10));
        eq([hour.value, past()], ['10', PAST], 'the present minute can no longer ring');
        await click(hour);
        await click(pickerCell(doc, 'txshiPanel', 11));
        eq([hour.value, past()], ['11', ''], 'an hour ahead');
        await click(doc.getElementById('txtdata'));
        const slot = Array.from(doc.querySelectorAll('#setdayLayer td')).find((td) => td.textContent.trim() === '14');
        await click(slot);
        eq([doc.getElementById('txtdata').value, past()], ['2012-05-14', PAST], 'a day picked from the calendar');
        await screenshot('reminder-past');
        await click(button(doc, '添加'));
        await load();
        eq(dbRows(calls).filter((r) => r[0] === 'tx' && r[3] === '2012-05-14 11:00').length, 1, 'the past reminder is kept');
    });

test('a reminder is added, edited and deleted from its day with the pointer and the keys, and stays a reminder',
    async ({ win, doc, load, eq, ok, click, key, type, until, calls }) => {
        const day = '2012-05-20';
        const reminders = () => dbRows(calls).filter((r) => r[3].indexOf(day) === 0).map((r) => r.slice(0, 4));
        await openList(win, load, dayWhere(day), '2012|4|20');
        await click(toolItem(doc, '提醒'));
        eq(doc.getElementById('msgDiv').textContent.indexOf('提醒提醒时间'), 0, 'title, then the label');
        await click(doc.getElementById('txtime1'));
        await click(pickerCell(doc, 'txshiPanel', 8));
        await click(doc.getElementById('TextArea1'));
        type('call "Bob" <b>now</b>');
        await until(() => doc.getElementById('TextArea1').value === 'call "Bob" <b>now</b>', 5000, 'the text typed');
        await click(button(doc, '添加'));
        await load();
        eq(reminders(), [['tx', 0, 'call "Bob" <b>now</b>', day + ' 08:00']]);
        const row = () => doc.querySelector('#tableDiv tbody tr');
        eq(row().querySelector('.rowWidth').textContent, '提醒  [call "Bob" <b>now</b>]');
        eq(row().querySelector('.rowWidth b'), null, 'the text is shown as text');

        await click(row());
        await click(Array.from(row().querySelectorAll('a.rowLink')).find((a) => a.textContent === '编辑'));
        await until(() => doc.getElementById('msgDiv'), 5000, 'the editor');
        eq(doc.getElementById('msgDiv').textContent.indexOf('提醒提醒时间'), 0, 'the note editor with the reminder title');
        eq(fields(doc), [day, '08', '00', 'call "Bob" <b>now</b>']);
        await click(doc.getElementById('txtime2'));
        await click(pickerCell(doc, 'txfenPanel', 45));
        await click(doc.getElementById('TextArea1'));
        await key('ctrl+a');
        type('moved');
        await until(() => doc.getElementById('TextArea1').value === 'moved', 5000, 'the new text');
        await click(button(doc, '保存'));
        await load();
        eq(reminders(), [['tx', 0, 'moved', day + ' 08:45']]);

        await click(row());
        await click(Array.from(row().querySelectorAll('a.rowLink')).find((a) => a.textContent === '删除'));
        await click(button(doc, '删除'));
        await load();
        eq(reminders(), []);
        eq(row().textContent, '没有记录，您可以点右上角的按钮添加');
    });

test('the hour panel blocks the minute panel; pickers choosing 7 and 5 with 支出 30 store -30 at 07:05',
    async ({ win, doc, load, eq, ok, click, calls, screenshot }) => {
        await openList(win, load, dayWhere('2012-05-03'), '2012|4|3');
        await click(toolItem(doc, '记账'));
        const hour = doc.getElementById('txtime1');
        await click(hour);
        const panel = doc.getElementById('txshiPanelDiv');
        ok(panel && panel.hasAttribute('IsTime1'), 'the hour panel opens');
        const numbers = Array.from(doc.querySelectorAll('#txshiPanel td'), (td) => td.textContent.trim());
        eq(numbers.length, 30);
        eq(numbers.slice(0, 24), Array.from({ length: 24 }, (_, i) => String(i)));
        eq(numbers.slice(24), ['', '', '', '', '', ''], 'the cells after 23 are blank');
        eq(doc.querySelectorAll('#txshiPanel td')[29].style.background, 'rgb(217, 229, 243)');
        const expectLeft = Math.max(0, Math.round(hour.getBoundingClientRect().left) - 191);
        const at = panel.firstChild.getBoundingClientRect();
        ok(Math.abs(at.left - expectLeft) <= 1 && Math.abs(at.top - hour.getBoundingClientRect().top - 21) <= 1,
           'the panel opens below the field, 191 pixels to its left: ' + [at.left, at.top]);
        await screenshot('hour-picker');

        await click(doc.getElementById('txtime2'));
        eq(doc.getElementById('txfenPanelDiv'), null, 'no minute panel while the hour panel is open');
        await click(pickerCell(doc, 'txshiPanel', 7));
        eq([hour.value, doc.getElementById('txshiPanelDiv')], ['7', null]);

        await click(doc.getElementById('txtime2'));
        eq(doc.querySelectorAll('#txfenPanel td').length, 60);
        await click(doc.querySelector('#txfenPanel img[alt="关闭"]'));
        eq(doc.getElementById('txfenPanelDiv'), null, 'the close image removes the panel');
        await click(doc.getElementById('txtime2'));
        await click(pickerCell(doc, 'txfenPanel', 5));
        eq(doc.getElementById('txtime2').value, '5');

        await click(radioSpan(doc, 'zc'));
        eq([doc.getElementById('rd_sr').checked, doc.getElementById('rd_zc').checked], [false, true]);
        doc.getElementById('jzvcont').value = '30';
        await click(button(doc, '添加'));
        await load();
        eq(rowAt(calls, '2012-05-03 07:05').map((r) => r.slice(0, 3)), [['jz', -30, '']]);
    });

const ACCEPTED = '只可输入数字和一个小数点，最多两位小数，小于1000000000。';

test('the ledger dialog refuses missing choices, non-numbers and impossible times and sends nothing',
    async ({ win, doc, load, eq, ok, click, calls }) => {
        const alerts = await openList(win, load, MAY);
        const count = dbRows(calls).length;
        const cases = [
            // date, hour, minute, amount, alert
            ['2012-05-20', '8', '0', '', '请输入金额：' + ACCEPTED],
            ['2012-05-20', '8', '0', 'abc', '金额含有数字和小数点以外的字符；' + ACCEPTED],
            ['2012-05-20', '8', '0', '12abc', '金额含有数字和小数点以外的字符；' + ACCEPTED],
            ['2012-05-20', '8', '0', '-5', '金额不带正负号，收入或支出请在上面选择；' + ACCEPTED],
            ['2012-05-20', '8', '0', '1,5', '金额不用千位分隔符“,”；' + ACCEPTED],
            ['2012-05-20', '8', '0', '1,234.50', '金额不用千位分隔符“,”；' + ACCEPTED],
            ['2012-05-20', '8', '0', '1.2.3', '金额只能有一个小数点；' + ACCEPTED],
            ['2012-05-20', '8', '0', '1.234', '金额最多两位小数；' + ACCEPTED],
            ['2012-05-20', '8', '0', '1000000000', '金额太大；' + ACCEPTED],
            ['2012-05-20', '8', '0', '－５', '金额不带正负号，收入或支出请在上面选择；' + ACCEPTED],
            ['2012-05-20', '8', '0', '＋５', '金额不带正负号，收入或支出请在上面选择；' + ACCEPTED],
            ['2012-05-20', '8', '0', '１，２３４', '金额不用千位分隔符“,”；' + ACCEPTED],
            ['2012-05-20', '8', '0', '１．２。３', '金额只能有一个小数点；' + ACCEPTED],
            ['2012-05-20', '8', '0', '１．２３４', '金额最多两位小数；' + ACCEPTED],
            ['2012-05-20', '8', '0', '１２元', '金额含有数字和小数点以外的字符；' + ACCEPTED],
            ['2012-05-20', '8', '0', '１０００００００００', '金额太大；' + ACCEPTED],
            ['2012-02-30', '8', '0', '5', '请输入正确的时间！'],
            ['2011-02-29', '8', '0', '5', '请输入正确的时间！'],
            ['2012-05-20', '25', '0', '5', '请输入正确的时间！'],
            ['2012-05-20', '8', '60', '5', '请输入正确的时间！'],
            ['2012-05-20', 'x', '0', '5', '请输入正确的时间！'],
            ['2012-05-20', '', '0', '5', '请输入正确的时间！'],
            ['2012-5-20x', '8', '0', '5', '请输入正确的时间！'],
            ['', '8', '0', '5', '请输入正确的时间！'],
        ];
        win.EventAddJz();
        for (const [date, h, m, amount, message] of cases) {
            alerts.length = 0;
            doc.getElementById('txtdata').value = date;
            doc.getElementById('txtime1').value = h;
            doc.getElementById('txtime2').value = m;
            doc.getElementById('jzvcont').value = amount;
            await click(button(doc, '添加'));
            eq(alerts, [message], JSON.stringify([date, h, m, amount]));
        }
        doc.getElementById('txtdata').value = '2012-05-20';
        doc.getElementById('jzvcont').value = '5';
        doc.getElementById('rd_sr').checked = false;
        alerts.length = 0;
        await click(button(doc, '添加'));
        eq(alerts, ['请选择！'], 'neither income nor expense chosen');
        await settle();
        eq(dbRows(calls).length, count, 'nothing was stored');
        ok(doc.getElementById('msgDiv'), 'the dialog stays open for a correction');
    });

test('typed times and amounts are sent in their normal form', async ({ win, doc, load, eq, click, calls }) => {
    const cases = [
        // date, hour, minute, amount, stored time, stored amount
        ['2012-5-20', '7', '5', ' 12.50 ', '2012-05-20 07:05', 12.5],
        ['2012-02-29', '23', '59', '.5', '2012-02-29 23:59', 0.5],
        ['2000-02-29', '00', '00', '0', '2000-02-29 00:00', 0],
        // typed with a Chinese input method in full-width mode
        ['2012-05-21', '8', '0', '１２３．５', '2012-05-21 08:00', 123.5],
        ['2012-05-22', '8', '0', '　１２３。５　', '2012-05-22 08:00', 123.5],
        ['2012-05-23', '8', '0', '．５', '2012-05-23 08:00', 0.5],
        ['２０１２－０５－２４', '９', '３０', '７', '2012-05-24 09:30', 7],
    ];
    for (const [date, h, m, amount, time, stored] of cases) {
        await openList(win, load, MAY);
        win.EventAddJz();
        doc.getElementById('txtdata').value = date;
        doc.getElementById('txtime1').value = h;
        doc.getElementById('txtime2').value = m;
        doc.getElementById('jzvcont').value = amount;
        await click(button(doc, '添加'));
        await load();
        eq(rowAt(calls, time).map((r) => r.slice(0, 2)), [['jz', stored]], time);
    }
});

test('the ledger editor shows the stored entry, saves it under the same id, and cancel reloads the list',
    async ({ win, doc, load, eq, ok, click, calls, screenshot }) => {
        const before = dbRows(calls);
        const lunch = before.find((r) => r[2] === '午饭');
        await openList(win, load, MAY);
        const cases = [
            // remark, amount field, income chosen
            ['午饭', '25.5', false],
            ['', '300', true],
            ['zero', '0', false],
        ];
        for (const [remark, amount, income] of cases) {
            const row = before.find((r) => r[0] === 'jz' && r[2] === remark && r[3] < '2012-05-15');
            win.editRili(row[4]);
            eq([fields(doc)[3], doc.getElementById('jzvcont').value, doc.getElementById('rd_sr').checked, doc.getElementById('rd_zc').checked],
               [remark, amount, income, !income], JSON.stringify(remark));
            win.Lmsg1.Close();
        }

        const tr = Array.from(doc.querySelectorAll('#tableDiv tbody tr')).find((t) => t.textContent.indexOf('午饭') >= 0);
        await click(tr);
        await click(Array.from(tr.querySelectorAll('a.rowLink')).find((a) => a.textContent === '编辑'));
        eq(fields(doc), ['2012-05-14', '12', '00', '午饭']);
        eq([button(doc, '保存') !== undefined, button(doc, '添加')], [true, undefined]);
        await screenshot('ledger-editor');

        await click(button(doc, '取消'));
        await load();
        eq(dbRows(calls), before, 'cancel stores nothing');

        win.editRili(lunch[4]);
        await click(radioSpan(doc, 'sr'));
        doc.getElementById('jzvcont').value = '40';
        doc.getElementById('txtime2').value = '7';
        await click(button(doc, '保存'));
        await load();
        eq(dbRows(calls).find((r) => r[4] === lunch[4]), ['jz', 40, '午饭', '2012-05-14 12:07', lunch[4]]);
    });

test('hostile texts go through add, list, edit and delete unchanged and are never read as markup',
    async ({ win, doc, load, eq, ok, click, calls }) => {
        const texts = [
            "it's a \"quote\" and ''",
            'back\\slash \\n \\\\ \\\'',
            'line one\nline two\n\n  indented line four',
            '<b>markup</b><img src=x onerror="top.__pwned=1"> &amp;',
            'emoji \ud83d\ude00 \ud83d\udc4d\ud83c\udffd',
            '中文记事：明天下午三点开会',
            '内容...',
        ];
        for (let i = 0; i < texts.length; i++) {
            const text = texts[i];
            const day = '2012-06-' + String(10 + i);
            const kind = i % 2 ? 'jz' : 'sb';
            await openList(win, load, dayWhere(day), '2012|5|' + (10 + i));
            await click(toolItem(doc, kind === 'sb' ? '记事' : '记账'));
            await click(doc.getElementById('TextArea1'));
            doc.getElementById('TextArea1').value = text;
            if (kind === 'jz') doc.getElementById('jzvcont').value = '1';
            await click(button(doc, '添加'));
            await load();
            const stored = rowAt(calls, day + ' 00:00');
            eq(stored.map((r) => r[2]), [text], 'stored: ' + JSON.stringify(text));

            const tr = doc.querySelector('#tableDiv tbody tr');
            const body = tr.querySelector('.rowWidth');
            eq(body.querySelectorAll('*').length, kind === 'jz' ? 1 : 0, 'no element made from the text');
            const shown = kind === 'jz' ? '收入 1 [' + text + ']' : text;
            eq(body.textContent, shown, 'listed: ' + JSON.stringify(text));

            await click(tr);
            await click(Array.from(tr.querySelectorAll('a.rowLink')).find((a) => a.textContent === '编辑'));
            eq(doc.getElementById('TextArea1').value, text, 'edited back: ' + JSON.stringify(text));
            doc.getElementById('TextArea1').value = text;
            doc.getElementById('txtime1').value = '9';
            await click(button(doc, '保存'));
            await load();
            eq(rowAt(calls, day + ' 09:00').map((r) => [r[2], r[4]]), [[text, stored[0][4]]], 'saved: ' + JSON.stringify(text));

            const again = doc.querySelector('#tableDiv tbody tr');
            await click(again);
            await click(Array.from(again.querySelectorAll('a.rowLink')).find((a) => a.textContent === '删除'));
            await click(button(doc, '删除'));
            await load();
            eq(dbRows(calls).filter((r) => r[4] === stored[0][4]), [], 'deleted: ' + JSON.stringify(text));
            eq(doc.querySelector('#tableDiv tbody tr').textContent, '没有记录，您可以点右上角的按钮添加');
        }
        eq(window.top.__pwned, undefined, 'no markup ran');
    });

test('the add dialog looks right', async ({ win, doc, load, click, screenshot }) => {
    await openList(win, load, MAY);
    await click(toolItem(doc, '记事'));
    await screenshot('add-note');
});

test('the navigation bar lays out 1, 9, 10, 100 and 1,000 pages without overlap, on the first and the last page',
    async ({ win, doc, load, eq, ok, click, key, type, until, screenshot }) => {
        await openList(win, load, MARCH);
        const t1 = win.t1;
        const nav = doc.getElementById('NavDiv');
        for (const pages of [1, 9, 10, 100, 1000]) {
            t1.DataSet = Array.from({ length: pages * t1.pageSize }, () => ['x']);
            for (const page of [0, pages - 1]) {
                t1.pageNo = page;
                t1.GreatNav();
                const what = pages + ' pages, on page ' + (page + 1);
                eq(doc.getElementById('te1').textContent, '共' + pages + '页 当前第', what);
                const field = doc.getElementById('gotoTe');
                eq(field.value, String(page + 1), what);
                ok(field.scrollWidth <= field.clientWidth, what + ': the page number fits its field');
                const boxes = Array.from(nav.children, (e) => [e.id || e.textContent, e.getBoundingClientRect()]);
                const bar = nav.getBoundingClientRect();
                for (let i = 1; i < boxes.length; i++) {
                    const [a, ra] = boxes[i - 1];
                    const [b, rb] = boxes[i];
                    ok(ra.right + 2 <= rb.left, what + ': ' + a + ' ends at ' + ra.right + ', ' + b + ' starts at ' + rb.left);
                }
                if (pages === 100 && page === 99) await screenshot('list-100-pages');
                for (const [name, r] of boxes) {
                    ok(r.width > 0 && r.top >= bar.top && r.bottom <= bar.bottom && r.right <= bar.right, what + ': ' + name + ' shown inside the bar');
                }
            }
        }
        // Enter in the page field jumps as the jump button does.
        await click(doc.getElementById('gotoTe'));
        await key('ctrl+a');
        type('37');
        await until(() => doc.getElementById('gotoTe').value === '37', 5000, 'the page typed');
        await key('Return');
        eq([t1.pageNo, doc.getElementById('gotoTe').value], [36, '37'], 'Enter in the page field');
    });

test('Escape closes an hour panel, then the dialog as 取消 does; Enter in a field adds',
    async ({ win, doc, load, eq, ok, click, key, type, until, calls }) => {
        await openList(win, load, dayWhere('2012-06-07'), '2012|5|7');
        const cases = [
            // what opens it, the key pressed and what must be open after it
            ['记事', ['Escape'], false],
            ['记账', ['Escape'], false],
        ];
        for (const [item, keys, open] of cases) {
            await click(Array.from(doc.querySelectorAll('#toolDiv a.toola')).find((a) => a.textContent === item));
            ok(doc.getElementById('msgDiv'), item + ' opened');
            await click(doc.getElementById('txtime1'));
            ok(doc.getElementById('txshiPanelDiv'), 'the hour panel is open');
            await key('Escape');
            eq([!!doc.getElementById('txshiPanelDiv'), !!doc.getElementById('msgDiv')], [false, true], item + ': the panel closes first');
            for (const k of keys) await key(k);
            eq(!!doc.getElementById('msgDiv'), open, item + ': Escape closes the dialog');
            eq(doc.getElementById('bgDiv'), null, 'and its veil');
        }

        // The date picker closes on Escape before the dialog under it.
        win.EventAddSb();
        await click(doc.getElementById('txtdata'));
        ok(win.tvPickerIsOpen(), 'the date picker is open');
        await key('Escape');
        eq([win.tvPickerIsOpen(), !!doc.getElementById('msgDiv')], [false, true]);
        await key('Escape');
        eq(doc.getElementById('msgDiv'), null);

        // Enter in the amount field does what 添加 does.
        const before = dbRows(calls).length;
        win.EventAddJz();
        await click(doc.getElementById('jzvcont'));
        type('42');
        await until(() => doc.getElementById('jzvcont').value === '42', 5000, 'the amount typed');
        await key('Return');
        await load();
        const rows = dbRows(calls);
        eq(rows.length, before + 1, 'one entry added');
        eq(rows.filter((r) => r[3] === '2012-06-07 00:00').map((r) => [r[0], r[1]]), [['jz', 42]]);

        // Enter in the editor's hour field saves the edit; Escape in an editor reloads as 取消 does.
        const tr = () => Array.from(doc.querySelectorAll('#tableDiv tbody tr')).find((r) => r.textContent.indexOf('call home') >= 0);
        await click(link(tr(), '编辑'));
        await until(() => doc.getElementById('txtime1'), 5000, 'the editor');
        await click(doc.getElementById('txtime2'));
        await key('Escape');
        doc.getElementById('txtime1').focus();
        await key('ctrl+a');
        type('7');
        await until(() => doc.getElementById('txtime1').value === '7', 5000, 'the hour typed');
        await key('Return');
        await load();
        ok(dbRows(calls).some((r) => r[2] === 'call home' && r[3] === '2012-06-07 07:30'), 'saved at 07:30');
        await click(link(tr(), '编辑'));
        await until(() => doc.getElementById('msgDiv'), 5000, 'the editor');
        await key('Escape');
        await load();
        eq(doc.getElementById('msgDiv'), null, 'the list is back without the editor');
    });

test('删除 asks first: 取消 and Escape keep the entry, 删除 removes it',
    async ({ win, doc, load, eq, ok, click, key, calls, screenshot }) => {
        await openList(win, load, dayWhere('2012-06-07'), '2012|5|7');
        const count = dbRows(calls).length;
        const lunch = () => Array.from(doc.querySelectorAll('#tableDiv tbody tr')).find((r) => r.textContent.indexOf('lunch') >= 0);
        await click(link(lunch(), '删除'));
        const box = doc.getElementById('msgDiv');
        ok(box && box.textContent.indexOf('确定删除这条记录吗？') >= 0, 'the question is asked');
        eq(doc.getElementById('tvDeleteWhat').textContent, '2012-06-07 09:30  支出 -12 [lunch]', 'it names the entry');
        await screenshot('delete-confirmation');
        await click(button(doc, '取消'));
        eq([doc.getElementById('msgDiv'), dbRows(calls).length], [null, count], '取消 deletes nothing');

        await click(link(lunch(), '删除'));
        await key('Escape');
        eq([doc.getElementById('msgDiv'), dbRows(calls).length], [null, count], 'Escape deletes nothing');

        await click(link(lunch(), '删除'));
        await click(button(doc, '删除'));
        await load();
        eq(dbRows(calls).length, count - 1, 'the entry is gone');
        ok(!dbRows(calls).some((r) => r[2] === 'lunch'));
        eq(rowTexts(doc).some((t) => t.indexOf('lunch') >= 0), false, 'and no longer listed');
    });

test('after an edit or delete the list comes back on its page, or on the last one when that page is gone',
    async ({ win, doc, load, eq, click }) => {
        await openList(win, load, MARCH);
        eq([win.t1.pageSize, win.t1.pageTol], [11, 3]);
        const page = () => [win.t1.pageNo + 1, doc.getElementById('gotoTe').value];

        await click(doc.getElementById('pageRightImg'));
        eq(page(), [2, '2']);
        const second = doc.querySelector('#tableDiv tbody tr');
        await click(link(second, '编辑'));
        await click(button(doc, '保存'));
        await load();
        eq(page(), [2, '2'], 'an edit on page 2 comes back to page 2');

        await click(link(doc.querySelector('#tableDiv tbody tr'), '编辑'));
        await click(button(doc, '取消'));
        await load();
        eq(page(), [2, '2'], 'so does cancelling the editor');

        await click(doc.getElementById('pageEndImg'));
        eq([page(), rowTexts(doc)], [[3, '3'], ['march 1']], 'the third page holds one row');
        await click(link(doc.querySelector('#tableDiv tbody tr'), '删除'));
        await click(button(doc, '删除'));
        await load();
        eq([win.t1.pageTol, page()], [2, [2, '2']], 'its page is gone: the last page is shown');

        // A list opened afresh from the calendar starts on its first page.
        await openList(win, load, MARCH);
        eq(page(), [1, '1']);
    });

test('the title names the day with its weekday and lunar date, or the month',
    async ({ win, doc, load, eq, ok }) => {
        const cases = [
            // where, day text, title shown, title in full
            [dayWhere('2012-06-07'), '2012|5|7', '6月7日 星期四 闰四月十八', '2012年6月7日 星期四 农历闰四月十八'],
            [dayWhere('2011-02-03'), '2011|1|3', '2011年2月3日 星期四 正月初一', '2011年2月3日 星期四 农历正月初一'],
            [MARCH, null, '2012年3月 全月', '2012年3月的全部记录'],
        ];
        for (const [where, day, shown, full] of cases) {
            await openList(win, load, where, day);
            const title = doc.getElementById('listTitle');
            eq([title.textContent, title.title], [shown, full], shown);
            const tool = doc.getElementById('toolDiv').getBoundingClientRect();
            ok(title.getBoundingClientRect().right <= tool.left, shown + ': the title stays clear of the toolbar');
        }
    });
