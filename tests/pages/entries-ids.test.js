// The entries page (HTML 176) with ids past 32 bits and a 10 MB note, against the real routing
// and database: each row's links edit and delete that very entry, and the list carries the note
// cut while its editor gets it whole.
suite({
    page: 'tavelo://app/HTML/176',
    clock: '2012-05-15T10:00:00',
    size: [355, 490],
    sql: [
        "insert into shzl(id,time,type,cont,remark) values(2147483647,'2012-05-03 08:00','sb',0,'below')",
        "insert into shzl(id,time,type,cont,remark) values(2147483648,'2012-05-03 09:00','sb',0,'past 32 bits')",
        "insert into shzl(id,time,type,cont,remark) values(9223372036854775807,'2012-05-03 10:00','sb',0,'largest')",
        // 记 and then ten million hexadecimal digits
        "insert into shzl(id,time,type,cont,remark) values(5,'2012-05-04 08:00','sb',0,'记' || hex(zeroblob(5000000)))",
    ],
});

const dayWhere = (d) => " time>='" + d + " ' and time<='" + d + " 23:59:59' ORDER BY time DESC";

async function openDay(win, load, day) {
    win.external.ServerFun('shzl', 'getDataByData', dayWhere(day), '', '', '');
    await load();
}

// The stored entry with the id, asked for from the harness frame as the edit dialog asks.
function entry(calls, id) {
    const before = calls().length;
    window.external.ServerFun('shzl', 'editRili', ' id==' + id, '', '', '');
    const answer = calls().slice(before).find((c) => c[0] === 'EventSelFun');
    const rows = answer && answer[1] ? new Function('return ' + answer[1])() : [];
    return rows.length ? rows[0].slice(2, 5) : null;
}

function rowWith(doc, text) {
    return Array.from(doc.querySelectorAll('#tableDiv tbody tr')).find((r) => r.textContent.indexOf(text) >= 0);
}
function link(tr, caption) {
    return Array.from(tr.querySelectorAll('a.rowLink')).find((a) => a.textContent === caption);
}
function button(doc, caption) {
    return Array.from(doc.querySelectorAll('#msgDiv a.g_a')).find((a) => a.textContent.trim() === caption);
}

test('ids past 32 bits reach the page as their exact texts and edit and delete their own entries',
    async ({ win, doc, load, eq, click, until, calls }) => {
        await openDay(win, load, '2012-05-03');
        eq(Array.from(doc.querySelectorAll('#tableDiv tbody a.rowLink'), (a) => a.textContent + ' ' + a.id), [
            '编辑 9223372036854775807', '删除 9223372036854775807',
            '编辑 2147483648', '删除 2147483648',
            '编辑 2147483647', '删除 2147483647',
        ]);

        await click(link(rowWith(doc, 'past 32 bits'), '编辑'));
        await until(() => doc.getElementById('TextArea1'), 5000, 'the editor');
        eq(doc.getElementById('TextArea1').value, 'past 32 bits', 'the editor shows the entry asked for');
        doc.getElementById('TextArea1').value = 'edited';
        await click(button(doc, '保存'));
        await load();
        eq([entry(calls, '2147483647'), entry(calls, '2147483648')],
           [['below', '2012-05-03 08:00', '2147483647'], ['edited', '2012-05-03 09:00', '2147483648']]);

        await click(link(rowWith(doc, 'largest'), '删除'));
        await click(button(doc, '删除'));
        await load();
        eq([entry(calls, '9223372036854775807'), entry(calls, '2147483647'), entry(calls, '2147483648')],
           [null, ['below', '2012-05-03 08:00', '2147483647'], ['edited', '2012-05-03 09:00', '2147483648']]);
    });

test('a link whose id is not a whole id sends nothing', async ({ win, doc, eq, calls }) => {
    const before = calls().length;
    for (const bad of ['12abc', ' 7', '', '4.0', '1 or 1=1', '99999999999999999999', '+1']) {
        win.editRili(bad);
        win.delRili(bad);
        eq(doc.getElementById('msgDiv'), null, JSON.stringify(bad));
    }
    eq(calls().slice(before), []);
});

test('a 10 MB note is listed cut with a mark and edited whole',
    async ({ win, doc, load, eq, ok, click, until, calls }) => {
        const before = calls().length;
        await openDay(win, load, '2012-05-04');
        const answer = calls().slice(before).find((c) => c[0] === 'InitData');
        ok(answer && answer[1].length < 3000, 'the list receives a short text: ' + (answer ? answer[1].length : 'none'));
        const shown = rowWith(doc, '记').querySelector('.rowWidth').textContent;
        ok(shown.startsWith('记0000') && shown.endsWith('…'), shown.slice(0, 20) + ' … ' + shown.slice(-5));

        await click(link(rowWith(doc, '记'), '编辑'));
        await until(() => doc.getElementById('TextArea1'), 10000, 'the editor');
        const text = doc.getElementById('TextArea1').value;
        eq([text.length, text.slice(0, 3), text.indexOf('…')], [1 + 10000000, '记00', -1]);
    });
