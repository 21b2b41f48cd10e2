// The entry dialogs' drafts (JS 198) on the entries page, against the real routing and database:
// what the page tells the window as a dialog changes, and a kept draft opened again with what
// was typed, as plain text, and saved.
suite({
    page: 'tavelo://app/HTML/176',
    clock: '2012-05-15T10:00:00',
    size: [355, 490],
    sql: ["insert into shzl(time,type,cont,remark) values('2012-05-14 12:00','jz',-25.5,'午饭')"],
});

const dayWhere = (d) => " time>='" + d + " ' and time<='" + d + " 23:59:59' ORDER BY time DESC";

async function openDay(win, load, day, picked) {
    win.external.ServerFun('shzl', 'SetData', picked, '', '', '');
    win.external.ServerFun('shzl', 'getDataByData', dayWhere(day), '', '', '');
    await load();
}
// The window's message handler, stood in for so the drafts the page posts can be read.
// The engine may drop and remake the handlers' script object once nothing holds it, losing the
// stand-in, so the frame's window holds it for as long as the page lives.
function postedDrafts(frame) {
    const posted = [];
    const win = frame().win;
    win.tvHeldMessageHandlers = win.webkit.messageHandlers;
    Object.defineProperty(win.tvHeldMessageHandlers, 'taveloDraft',
                          { value: { postMessage: (text) => posted.push(String(text)) }, configurable: true });
    return posted;
}
const lastDraft = (posted) => (posted.length ? JSON.parse(posted[posted.length - 1] || 'null') : undefined);
// The element under selector whose text is caption: a box's button, a toolbar item.
const byText = (doc, selector, caption) =>
    Array.from(doc.querySelectorAll(selector)).find((e) => e.textContent.trim() === caption);
const button = (doc, caption) => byText(doc, '#msgDiv a.g_a', caption);
const toolItem = (doc, caption) => byText(doc, '#toolDiv a.toola', caption);
const fields = (doc) => ['txtdata', 'txtime1', 'txtime2', 'TextArea1'].map((id) => doc.getElementById(id).value);
// The stored rows at a time, read one id at a time as the edit dialog asks for an entry.
function rowsAt(win, calls, time) {
    const rows = [];
    for (let id = 1; id <= 10; id++) {
        const before = calls().length;
        win.external.ServerFun('shzl', 'editRili', ' id==' + id, '', '', '');
        const answer = calls().slice(before).find((c) => c[0] === 'EventSelFun');
        rows.push(...(answer && answer[1] ? new Function('return ' + answer[1])() : []));
    }
    return rows.filter((r) => r[3] === time).map((r) => r.slice(0, 4));
}

test('a dialog only opened tells nothing; typing tells its fields, and 取消 and 添加 clear them',
    async ({ win, doc, load, eq, ok, click, type, until, frame }) => {
        await openDay(win, load, '2012-05-03', '2012|4|3');
        let posted = postedDrafts(frame);
        await click(toolItem(doc, '记事'));
        await click(doc.getElementById('TextArea1'));
        eq(posted, [], 'nothing was typed yet');
        type('a <i>b</i>');
        await until(() => doc.getElementById('TextArea1').value === 'a <i>b</i>', 5000, 'the text typed');
        eq(lastDraft(posted), { kind: 'sb', mode: 'add', id: '', date: '2012-05-03', hour: '0', minute: '0',
                                text: 'a <i>b</i>', amount: '', income: true,
                                repeat: { freq: 'none', days: '0000000', monthDay: 'day', end: 'never', until: '',
                                          count: '', advance: 'none', advanceN: '', kept: '', scope: '',
                                          occurrence: '' } });
        await click(button(doc, '取消'));
        eq(posted[posted.length - 1], '', 'cancelled: the draft is cleared');

        await click(toolItem(doc, '记账'));
        await click(doc.getElementById('rd_zc').previousSibling);
        eq([lastDraft(posted).kind, lastDraft(posted).income], ['jz', false], 'a drawn radio button is told');
        await click(doc.getElementById('TextArea1'));
        type('tea');
        await until(() => doc.getElementById('TextArea1').value === 'tea', 5000, 'the remark typed');
        eq(lastDraft(posted).text, 'tea', 'the remark told');
        doc.getElementById('jzvcont').value = '3';
        const count = posted.length;
        await click(button(doc, '添加'));
        await load();
        ok(posted.length > count && posted[posted.length - 1] === '', 'saved: the draft is cleared last: ' + posted.slice(count));
    });

test('a kept note comes back in its dialog with the text as typed, never as markup, and saves as it',
    async ({ win, doc, load, eq, click, calls, screenshot }) => {
        await openDay(win, load, '2012-05-03', '2012|4|3');
        const text = '<b>不是粗体</b> & "引号"\n第二行 <img src=x onerror="window.tvBad=1">';
        win.tvDraftRestore(JSON.stringify({ kind: 'sb', mode: 'add', id: '', date: '2012-05-04', hour: '7',
                                            minute: '5', text: text, amount: '', income: true }));
        eq(fields(doc), ['2012-05-04', '7', '5', text]);
        eq([doc.querySelector('#msgDiv b'), doc.querySelector('#msgDiv textarea img')], [null, null]);
        eq(doc.getElementById('TextArea1').style.color, 'rgb(0, 0, 0)', 'the text is no placeholder');
        await screenshot('draft-restored');
        await click(button(doc, '添加'));
        await load();
        eq(rowsAt(win, calls, '2012-05-04 07:05'), [['sb', 0, text, '2012-05-04 07:05']]);
        eq(win.tvBad, undefined);
    });

test('a kept ledger edit comes back on its entry with its amount and side, and saves over it',
    async ({ win, doc, load, eq, click, calls }) => {
        await openDay(win, load, '2012-05-14', '2012|4|14');
        win.tvDraftRestore(JSON.stringify({ kind: 'jz', mode: 'edit', id: '1', date: '2012-05-14', hour: '13',
                                            minute: '30', text: '晚饭', amount: '40', income: true }));
        eq(fields(doc), ['2012-05-14', '13', '30', '晚饭']);
        eq([doc.getElementById('rd_sr').checked, doc.getElementById('rd_zc').checked, doc.getElementById('jzvcont').value],
           [true, false, '40']);
        eq(doc.getElementById('rd_sr').previousSibling.style.backgroundPosition !== '0px 0px', true,
           'the drawn radio button shows the side');
        await click(button(doc, '保存'));
        await load();
        eq(rowsAt(win, calls, '2012-05-14 13:30'), [['jz', 40, '晚饭', '2012-05-14 13:30']]);
    });

test('a kept reminder draft brings back its repeat, end and advance, and saves them', async ({ win, doc, load, eq, click, sent }) => {
    await openDay(win, load, '2012-05-03', '2012|4|3');
    const repeat = { freq: 'weekly', days: '1000100', monthDay: 'day', end: 'count', until: '', count: '4',
                     advance: 'day', advanceN: '1', kept: '', scope: '', occurrence: '' };
    win.tvDraftRestore(JSON.stringify({ kind: 'tx', mode: 'add', id: '', date: '2012-05-07', hour: '8', minute: '0',
                                        text: '例会', amount: '', income: true, repeat: repeat }));
    eq(win.tvRepeatState(), repeat);
    const shown = (name) => doc.getElementById('select_info_' + name).textContent;
    eq([shown('tvRepeat'), shown('tvEnd'), shown('tvAdvance')], ['每周', '共几次', '天前']);
    eq(Array.from(doc.querySelectorAll('#tvWeekRow .tvWeekOn'), (e) => e.textContent), ['一', '五']);
    await click(button(doc, '添加'));
    await load();
    const s = sent().filter((r) => r[1] === 'addEntry').pop();
    eq(JSON.parse(s[2]), { time: '2012-05-07 08:00', type: 'tx', amount: '0', remark: '例会',
                           rule: 'FREQ=WEEKLY;BYDAY=MO,FR;COUNT=4', advance: 1440 });
});

test('a draft that describes no dialog opens none', async ({ win, doc, load, eq }) => {
    await openDay(win, load, '2012-05-03', '2012|4|3');
    const base = { kind: 'sb', mode: 'add', id: '', date: '', hour: '', minute: '', text: 'x', amount: '', income: true };
    const drafts = ['{', '"text"', 'null', JSON.stringify(Object.assign({}, base, { kind: 'xx' })),
                    JSON.stringify(Object.assign({}, base, { mode: 'delete' })),
                    JSON.stringify(Object.assign({}, base, { mode: 'edit', id: '1 or 1=1' }))];
    for (const d of drafts) {
        win.tvDraftRestore(d);
        eq(doc.getElementById('msgDiv'), null, d);
    }
});
