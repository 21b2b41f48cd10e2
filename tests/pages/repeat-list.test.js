// Repeating entries in the entries page's list, against the real routing and database: the
// repeat sign and the rule in words on each occurrence's row, and the question 仅此一次 / 此后全部 /
// 全部 asked before an occurrence is edited or deleted, with what it sends.
suite({
    page: 'tavelo://app/HTML/176',
    clock: '2012-05-15T10:00:00',
    size: [355, 490],
    sql: [
        "insert into shzl(id,time,type,cont,remark) values(1,'2012-05-01 08:30','sb',0,'standup <b>x</b>')",
        "insert into shzlRepeat(id,rule,advance,exceptions) values(1,'FREQ=WEEKLY;BYDAY=TU',0,'')",
        "insert into shzl(id,time,type,cont,remark) values(2,'2012-05-14 12:00','sb',0,'one-off')",
        "insert into shzl(id,time,type,cont,remark) values(3,'2012-05-02 07:00','tx',0,'pill')",
        "insert into shzlRepeat(id,rule,advance,exceptions) values(3,'FREQ=DAILY;COUNT=3',10,'')",
        // June: a rule the dialog cannot write, and a weekly entry to split
        "insert into shzl(id,time,type,cont,remark) values(4,'2012-06-01 08:00','sb',0,'every other day')",
        "insert into shzlRepeat(id,rule,advance,exceptions) values(4,'FREQ=DAILY;INTERVAL=2;COUNT=3',0,'')",
        "insert into shzl(id,time,type,cont,remark) values(5,'2012-06-04 09:00','sb',0,'gym')",
        "insert into shzlRepeat(id,rule,advance,exceptions) values(5,'FREQ=WEEKLY;BYDAY=MO',0,'')",
    ],
});

const MAY = " time>='2012-05-01' and time<'2012-06-01' ORDER BY time DESC";

const JUNE = " time>='2012-06-01' and time<'2012-07-01' ORDER BY time DESC";

async function openMonth(win, load, where) {
    window.external.ServerFun('shzl', 'getData', '', '', '', '');
    win.external.ServerFun('shzl', 'getDataByData', where || MAY, '', '', '');
    await load();
}
const byText = (doc, selector, caption) =>
    Array.from(doc.querySelectorAll(selector)).find((e) => e.textContent.trim() === caption);
const button = (doc, caption) => byText(doc, '#msgDiv a.g_a', caption);
function rowOf(doc, time) {
    return Array.from(doc.querySelectorAll('#tableDiv tbody tr'))
        .find((tr) => tr.querySelector('.timeLine').textContent.indexOf(time) >= 0);
}
const link = (tr, caption) => Array.from(tr.querySelectorAll('a.rowLink')).find((a) => a.textContent === caption);
const lastOf = (sent, action) => sent().filter((r) => r[1] === action).pop();

test('each occurrence of a repeating entry shows the sign and the rule in words; a one-off row none',
    async ({ win, doc, load, eq, ok, screenshot }) => {
        await openMonth(win, load);
        const rows = win.shzlRows.map((r) => [r[3], String(r[4]), r[5]]);
        const weekly = rows.filter((r) => r[1] === '1');
        eq(weekly.map((r) => r[0]), ['2012-05-29 08:30', '2012-05-22 08:30', '2012-05-15 08:30', '2012-05-08 08:30', '2012-05-01 08:30']);
        const words = weekly[0][2];
        ok(words.length > 0, 'the rule in words: ' + words);
        eq(rows.filter((r) => r[1] === '2').map((r) => r[2]), [''], 'a one-off entry carries no words');
        const row = rowOf(doc, '今天 08:30');
        eq(row.querySelector('.tvRepeatSign').textContent, '\u21bb ' + words);
        eq(row.querySelector('.tvRepeatSign').title, '重复：' + words);
        eq(row.querySelector('.rowWidth').textContent, 'standup <b>x</b>', 'the text as text, never markup');
        eq(row.querySelector('.rowWidth b'), null);
        eq(row.querySelector('.rowWidth').title, 'standup <b>x</b>\n\u21bb 重复：' + words);
        const oneOff = rowOf(doc, '昨天 12:00');
        eq(oneOff.querySelector('.tvRepeatSign'), null);
        eq(oneOff.querySelector('.rowWidth').title, 'one-off');
        const sign = row.querySelector('.tvRepeatSign').getBoundingClientRect();
        const links = row.querySelector('.rowLinks').getBoundingClientRect();
        ok(sign.right <= links.left, 'the words stop before the links: ' + [sign.right, links.left]);
        await screenshot('month');
    });

test('editing an occurrence asks which ones first; 取消 sends nothing', async ({ win, doc, load, eq, click, sent }) => {
    await openMonth(win, load);
    const before = sent().length;
    await click(link(rowOf(doc, '2012-05-22'), '编辑'));
    eq(Array.from(doc.querySelectorAll('#msgDiv a.g_a'), (a) => a.textContent.trim()), ['仅此一次', '此后全部', '全部', '取消']);
    eq(doc.getElementById('tvScopeWhat').textContent, '2012-05-22 08:30  standup <b>x</b>');
    await click(button(doc, '取消'));
    eq(doc.getElementById('msgDiv'), null);
    eq(sent().slice(before), [], 'nothing asked of the program');
});

test('仅此一次 edits the occurrence on its own date as a one-off and sends the scope and the date',
    async ({ win, doc, load, eq, ok, click, sent, screenshot }) => {
        await openMonth(win, load);
        await click(link(rowOf(doc, '2012-05-22'), '编辑'));
        await click(button(doc, '仅此一次'));
        eq(doc.getElementById('txtdata').value, '2012-05-22');
        eq(doc.getElementById('tvRepeatBox').style.display, 'none', 'no rule for a single occurrence');
        eq(doc.getElementById('tvScopeNote').textContent, '只修改 2012-05-22 这一次，其余各次不变。');
        await screenshot('edit-one');
        doc.getElementById('TextArea1').value = 'moved';
        doc.getElementById('txtime1').value = '9';
        await click(button(doc, '保存'));
        await load();
        const s = lastOf(sent, 'editEntry');
        eq([s[2], s[4], s[5]], ['1', 'one', '2012-05-22']);
        eq(JSON.parse(s[3]), { time: '2012-05-22 09:30', type: 'sb', amount: '0', remark: 'moved', rule: '', advance: 0 });
        const rows = win.shzlRows.filter((r) => String(r[3]).indexOf('2012-05-22') === 0).map((r) => [r[2], r[3], r[5]]);
        eq(rows, [['moved', '2012-05-22 09:30', '']], 'the occurrence is now an entry of its own');
    });

test('此后全部 deletes the occurrence and those after it, sending the scope and the date',
    async ({ win, doc, load, eq, click, sent }) => {
        await openMonth(win, load);
        await click(link(rowOf(doc, '今天 08:30'), '删除'));
        eq(doc.querySelector('#msgDiv').textContent.indexOf('删除重复的记录') >= 0, true);
        await click(button(doc, '此后全部'));
        await load();
        eq(lastOf(sent, 'deleteEntry').slice(2), ['1', 'following', '2012-05-15', '']);
        eq(win.shzlRows.filter((r) => String(r[4]) === '1').map((r) => r[3]), ['2012-05-08 08:30', '2012-05-01 08:30']);
    });

test('全部 opens the entry itself on its first date with its rule, end and advance preset',
    async ({ win, doc, load, eq, click, sent, until }) => {
        await openMonth(win, load);
        await click(link(rowOf(doc, '2012-05-03 07:00'), '编辑'));
        await click(button(doc, '全部'));
        eq(doc.getElementById('txtdata').value, '2012-05-02', 'the start stays');
        const v = (id) => doc.getElementById(id).value;
        eq([v('tvRepeat'), v('tvEnd'), v('tvCount'), v('tvAdvance'), v('tvAdvanceN')], ['daily', 'count', '3', 'min', '10']);
        eq(doc.getElementById('select_info_tvAdvance').textContent, '分钟前');
        eq(doc.getElementById('tvRuleWords').className, '');
        await click(doc.getElementById('select_info_tvEnd'));
        await until(() => doc.getElementById('options_tvEnd').style.display === 'block', 5000, 'the end list open');
        await click(byText(doc, '#options_tvEnd li', '到某日'));
        await until(() => doc.getElementById('tvEnd').value === 'until', 5000, '到某日 chosen');
        const untilField = doc.getElementById('tvUntil');
        untilField.value = '2012-05-31';
        untilField.dispatchEvent(new win.Event('change', { bubbles: true }));
        await click(button(doc, '保存'));
        await load();
        const s = lastOf(sent, 'editEntry');
        eq([s[2], s[4], s[5]], ['3', 'all', '2012-05-03']);
        eq(JSON.parse(s[3]).rule, 'FREQ=DAILY;UNTIL=20120531');
        eq(JSON.parse(s[3]).advance, 10);
        eq(win.shzlRows.filter((r) => String(r[4]) === '3').length, 30, 'every day of May from the 2nd');
    });

test('此后全部 edits from the occurrence on: the entry ends before it and a new one carries the change',
    async ({ win, doc, load, eq, click, sent }) => {
        await openMonth(win, load, JUNE);
        await click(link(rowOf(doc, '2012-06-18'), '编辑'));
        await click(button(doc, '此后全部'));
        eq(doc.getElementById('txtdata').value, '2012-06-18');
        eq(doc.getElementById('tvScopeNote').textContent, '修改 2012-06-18 及以后各次。');
        eq(doc.getElementById('tvRepeat').value, 'weekly', 'the rule stays to be changed');
        doc.getElementById('TextArea1').value = 'gym 2';
        await click(button(doc, '保存'));
        await load();
        const s = lastOf(sent, 'editEntry');
        eq([s[2], s[4], s[5]], ['5', 'following', '2012-06-18']);
        eq(JSON.parse(s[3]), { time: '2012-06-18 09:00', type: 'sb', amount: '0', remark: 'gym 2', rule: 'FREQ=WEEKLY;BYDAY=MO', advance: 0 });
        const gym = win.shzlRows.filter((r) => String(r[2]).indexOf('gym') === 0).map((r) => [r[2], r[3], r[5] !== '']);
        eq(gym, [['gym 2', '2012-06-25 09:00', true], ['gym 2', '2012-06-18 09:00', true],
                 ['gym', '2012-06-11 09:00', true], ['gym', '2012-06-04 09:00', true]]);
    });

test('a rule the dialog cannot write is kept as it is and named by its words',
    async ({ win, doc, load, eq, ok, click, sent }) => {
        await openMonth(win, load, JUNE);
        await click(link(rowOf(doc, '2012-06-03'), '编辑'));
        await click(button(doc, '全部'));
        eq([doc.getElementById('tvRepeat').value, doc.getElementById('select_info_tvRepeat').textContent], ['kept', '原有规则']);
        const words = doc.getElementById('tvRuleWords').textContent;
        ok(words.indexOf('2') >= 0 && doc.getElementById('tvRuleWords').className === '', 'its words: ' + words);
        await click(button(doc, '保存'));
        await load();
        const s = lastOf(sent, 'editEntry');
        eq([s[2], s[4]], ['4', 'all']);
        eq(JSON.parse(s[3]).rule.split(';').sort(), ['COUNT=3', 'FREQ=DAILY', 'INTERVAL=2']);
        eq(win.shzlRows.filter((r) => String(r[4]) === '4').map((r) => r[3]), ['2012-06-05 08:00', '2012-06-03 08:00', '2012-06-01 08:00']);
    });
