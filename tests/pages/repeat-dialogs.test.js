// The note and reminder dialogs' 重复, 结束 and 提前提醒 controls on the entries page, against the
// real routing and database: the rule each choice writes, the words line the native side fills,
// a refused rule shown with nothing stored, and the controls preset from a stored entry.
suite({
    page: 'tavelo://app/HTML/176',
    clock: '2012-05-15T10:00:00',
    size: [355, 490],
});

const dayWhere = (d) => " time>='" + d + " ' and time<='" + d + " 23:59:59' ORDER BY time DESC";

async function openDay(win, load, day, picked) {
    win.external.ServerFun('shzl', 'SetData', picked, '', '', '');
    win.external.ServerFun('shzl', 'getDataByData', dayWhere(day), '', '', '');
    await load();
}
const byText = (doc, selector, caption) =>
    Array.from(doc.querySelectorAll(selector)).find((e) => e.textContent.trim() === caption);
const button = (doc, caption) => byText(doc, '#msgDiv a.g_a', caption);
const toolItem = (doc, caption) => byText(doc, '#toolDiv a.toola', caption);

// Picks a caption from one of the dialog's restyled lists with real clicks, waiting for the
// list to open and for the box to show the choice.
async function choose(doc, click, name, caption, until) {
    const list = doc.getElementById('options_' + name);
    await click(doc.getElementById('select_info_' + name));
    await until(() => list.style.display === 'block', 5000, name + ' open');
    const item = byText(doc, '#options_' + name + ' li', caption);
    if (!item) throw new Error('no ' + caption + ' in ' + name);
    await click(item);
    await until(() => doc.getElementById('select_info_' + name).textContent === caption, 5000, caption + ' chosen');
}
// A field set as the date picker sets it: its value, then a change event.
function setField(win, doc, id, value) {
    const f = doc.getElementById(id);
    f.value = value;
    f.dispatchEvent(new win.Event('change', { bubbles: true }));
}
const wordsLine = (doc) => doc.getElementById('tvRuleWords');
const lastOf = (sent, action) => sent().filter((r) => r[1] === action).pop();

// Each case: the dialog's date, the choices made, and the rule the words line asks about.
const CHOICES = [
    { date: '2012-05-16', repeat: '每天', rule: 'FREQ=DAILY' },
    { date: '2012-05-16', repeat: '每周', rule: 'FREQ=WEEKLY;BYDAY=WE', why: 'the start\'s weekday preset' },
    { date: '2012-05-16', repeat: '每周', days: ['一'], rule: 'FREQ=WEEKLY;BYDAY=MO,WE' },
    { date: '2012-05-16', repeat: '每周', days: ['三', '日'], rule: 'FREQ=WEEKLY;BYDAY=SU' },
    { date: '2012-05-16', repeat: '每月', rule: 'FREQ=MONTHLY;BYMONTHDAY=16' },
    { date: '2012-05-31', repeat: '每月', monthDay: '最后一天', rule: 'FREQ=MONTHLY;BYMONTHDAY=-1' },
    { date: '2012-02-29', repeat: '每年（公历）', rule: 'FREQ=YEARLY' },
    { date: '2012-05-16', repeat: '每月（农历）', rule: 'RSCALE=CHINESE;FREQ=MONTHLY;BYMONTHDAY=26' },
    { date: '2012-09-30', repeat: '每年（农历）', rule: 'RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=8;BYMONTHDAY=15' },
    // 2012-05-27 is 闰四月初七: in years without the leap month it falls back to 四月初七
    { date: '2012-05-27', repeat: '每年（农历）',
      rule: 'RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=4L;BYMONTHDAY=7;SKIP=BACKWARD', words: ['闰四月初七', '无闰四月的年份在四月'] },
    { date: '2012-05-27', repeat: '每月（农历）', rule: 'RSCALE=CHINESE;FREQ=MONTHLY;BYMONTHDAY=7' },
    // 2012-04-20 is 三月三十: a month of 29 days takes its last day
    { date: '2012-04-20', repeat: '每月（农历）', rule: 'RSCALE=CHINESE;FREQ=MONTHLY;BYMONTHDAY=30;SKIP=BACKWARD',
      words: ['三十', '只有 29 天的月份在廿九'] },
    { date: '2012-04-20', repeat: '每年（农历）',
      rule: 'RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=30;SKIP=BACKWARD' },
    { date: '2012-05-16', repeat: '每天', end: '到某日', until: '2012-06-30', rule: 'FREQ=DAILY;UNTIL=20120630' },
    { date: '2012-05-16', repeat: '每周', end: '共几次', count: '５', rule: 'FREQ=WEEKLY;BYDAY=WE;COUNT=5',
      why: 'a full-width digit read as its plain form' },
];

test('each repeat choice writes its rule, asked about with the start', async ({ win, doc, load, eq, ok, click, sent, until }) => {
    await openDay(win, load, '2012-05-16', '2012|4|16');
    for (const c of CHOICES) {
        await click(toolItem(doc, '记事'));
        setField(win, doc, 'txtdata', c.date);
        await choose(doc, click, 'tvRepeat', c.repeat, until);
        for (const d of c.days || []) await click(byText(doc, '#tvWeekRow .tvWeekDay', d));
        if (c.monthDay) await choose(doc, click, 'tvMonthDay', c.monthDay, until);
        if (c.end) await choose(doc, click, 'tvEnd', c.end, until);
        if (c.until) setField(win, doc, 'tvUntil', c.until);
        if (c.count) setField(win, doc, 'tvCount', c.count);
        const asked = lastOf(sent, 'ruleWords');
        eq(asked.slice(2, 4), [c.rule, c.date + ' 00:00'], c.repeat + ' from ' + c.date + (c.why ? ' (' + c.why + ')' : ''));
        const said = wordsLine(doc).textContent;
        ok(said !== '' && wordsLine(doc).className === '', c.rule + ' is said in words: ' + said);
        for (const w of c.words || []) ok(said.indexOf(w) >= 0, c.rule + ' says ' + w + ': ' + said);
        await click(button(doc, '取消'));
    }
});

test('the rows the choice needs are the ones shown, and the dialog fits without scrolling', async ({ win, doc, eq, ok, click, key, screenshot, until }) => {
    await click(toolItem(doc, '提醒'));
    const shown = () => ['tvWeekRow', 'tvMonthDayBox', 'tvEndRow', 'tvUntil', 'tvCount', 'tvAdvanceN']
        .filter((id) => { const e = doc.getElementById(id); return e.offsetParent !== null && win.getComputedStyle(e).visibility !== 'hidden'; });
    eq(shown(), [], '不重复 and 准时 need nothing more');
    await choose(doc, click, 'tvRepeat', '每周', until);
    await choose(doc, click, 'tvEnd', '到某日', until);
    await choose(doc, click, 'tvAdvance', '分钟前', until);
    eq(shown(), ['tvWeekRow', 'tvEndRow', 'tvUntil', 'tvAdvanceN']);
    await choose(doc, click, 'tvRepeat', '每月', until);
    await choose(doc, click, 'tvEnd', '共几次', until);
    eq(shown(), ['tvMonthDayBox', 'tvEndRow', 'tvCount', 'tvAdvanceN']);
    const area = doc.getElementById('TextArea1').getBoundingClientRect();
    ok(area.height >= 100, 'the text keeps room: ' + area.height);
    const box = doc.getElementById('msgDiv').getBoundingClientRect();
    const content = doc.getElementById('msgCont');
    ok(content.scrollHeight <= content.clientHeight + 1, 'nothing overflows the box: ' + [content.scrollHeight, content.clientHeight]);
    ok(box.bottom <= doc.documentElement.clientHeight && box.top >= 0, 'the box is inside the window: ' + [box.top, box.bottom]);
    const buttons = button(doc, '添加').getBoundingClientRect();
    ok(buttons.bottom <= box.bottom, 'the buttons are inside the box');
    await screenshot('reminder-monthly');
    await click(button(doc, '取消'));
    await click(toolItem(doc, '记事'));
    const roomy = doc.getElementById('TextArea1').getBoundingClientRect().height;
    await choose(doc, click, 'tvRepeat', '每周', until);
    ok(doc.getElementById('TextArea1').getBoundingClientRect().height < roomy, 'the rows a choice adds take room from the text');
    const last = doc.querySelector('#msgDiv a.g_a').getBoundingClientRect().bottom;
    ok(last <= doc.getElementById('msgDiv').getBoundingClientRect().bottom - 16, 'a failure line still fits above the buttons\' foot');
    await screenshot('note-weekly');
    await click(doc.getElementById('select_info_tvEnd'));
    eq(doc.getElementById('options_tvEnd').style.display, 'block');
    await key('Escape');
    eq([doc.getElementById('options_tvEnd').style.display, !!doc.getElementById('msgDiv')], ['none', true],
       'Escape closes the open list first');
    await key('Escape');
    eq(doc.getElementById('msgDiv'), null, 'then the dialog');
});

test('a choice that cannot be a rule is said under the controls and nothing is sent or stored', async ({ win, doc, eq, ok, click, sent, until }) => {
    await click(toolItem(doc, '记事'));
    await choose(doc, click, 'tvRepeat', '每周', until);
    await click(byText(doc, '#tvWeekRow .tvWeekDay', '三'));
    eq([wordsLine(doc).textContent, wordsLine(doc).className], ['每周重复时请至少选一天。', 'tvRuleRefused']);
    await click(byText(doc, '#tvWeekRow .tvWeekDay', '三'));
    await choose(doc, click, 'tvEnd', '共几次', until);
    setField(win, doc, 'tvCount', '0');
    eq(wordsLine(doc).textContent, '请填写共重复几次（1 到 9999）。');
    const before = sent().length;
    await click(button(doc, '添加'));
    eq(doc.getElementById('tvEntryFailure').textContent, '未能保存：请填写共重复几次（1 到 9999）。');
    eq(sent().slice(before).filter((r) => r[1] === 'addEntry' || r[1] === 'addData'), [], 'nothing sent');
    await click(button(doc, '取消'));
});

test('the advance of a reminder is sent in minutes with its rule', async ({ win, doc, load, eq, click, sent, until }) => {
    const cases = [['准时', '', 0], ['分钟前', '15', 15], ['天前', '2', 2880]];
    for (const [unit, n, minutes] of cases) {
        await click(toolItem(doc, '提醒'));
        await choose(doc, click, 'tvRepeat', '每天', until);
        await choose(doc, click, 'tvAdvance', unit, until);
        if (n) setField(win, doc, 'tvAdvanceN', n);
        await click(doc.getElementById('TextArea1'));
        doc.getElementById('TextArea1').value = 'advance ' + minutes;
        await click(button(doc, '添加'));
        await load();
        const entry = JSON.parse(lastOf(sent, 'addEntry')[2]);
        eq(entry, { time: '2012-05-16 09:00', type: 'tx', amount: '0', remark: 'advance ' + minutes,
                    rule: 'FREQ=DAILY', advance: minutes }, unit);
    }
});

test('a rule the program refuses is said in its words, and 添加 shows it and stores nothing',
    async ({ win, doc, load, eq, ok, click, sent, calls, until }) => {
        await openDay(win, load, '2012-05-16', '2012|4|16');
        const rowsBefore = win.shzlRows.length;
        await click(toolItem(doc, '记事'));
        await choose(doc, click, 'tvRepeat', '每天', until);
        await choose(doc, click, 'tvEnd', '到某日', until);
        setField(win, doc, 'tvUntil', '2012-05-10');
        eq([wordsLine(doc).textContent, wordsLine(doc).className], ['结束日期早于开始日期', 'tvRuleRefused']);
        await click(doc.getElementById('TextArea1'));
        doc.getElementById('TextArea1').value = 'never stored';
        await click(button(doc, '添加'));
        const failure = doc.getElementById('tvEntryFailure').textContent;
        ok(failure.indexOf('未能保存：') === 0 && failure.indexOf('结束日期早于开始日期') > 0, failure);
        eq(lastOf(sent, 'addEntry').slice(0, 2), ['shzl', 'addEntry'], 'the program was asked and refused');
        await click(button(doc, '取消'));
        await openDay(win, load, '2012-05-16', '2012|4|16');
        eq(win.shzlRows.length, rowsBefore, 'nothing stored');
    });

test('a one-off reminder keeps its advance: the edit dialog shows it, and 准时 clears it', async ({ win, doc, load, eq, click, sent, until }) => {
    await openDay(win, load, '2012-05-20', '2012|4|20');
    await click(toolItem(doc, '提醒'));
    await choose(doc, click, 'tvAdvance', '分钟前', until);
    setField(win, doc, 'tvAdvanceN', '30');
    await click(doc.getElementById('TextArea1'));
    doc.getElementById('TextArea1').value = 'call';
    await click(button(doc, '添加'));
    await load();
    eq(JSON.parse(lastOf(sent, 'addEntry')[2]), { time: '2012-05-20 09:00', type: 'tx', amount: '0', remark: 'call', rule: '', advance: 30 });
    const id = String(win.shzlRows[0][4]);
    await click(Array.from(doc.querySelectorAll('a.rowLink')).find((a) => a.textContent === '编辑'));
    eq(lastOf(sent, 'getRepeat').slice(2, 3), [id]);
    const v = (name) => doc.getElementById(name).value;
    eq([v('tvRepeat'), v('tvAdvance'), v('tvAdvanceN')], ['none', 'min', '30']);
    await choose(doc, click, 'tvAdvance', '准时', until);
    await click(button(doc, '保存'));
    await load();
    const s = lastOf(sent, 'editEntry');
    eq([s[2], JSON.parse(s[3]).advance, s[4], s[5]], [id, 0, '', '']);
    await click(Array.from(doc.querySelectorAll('a.rowLink')).find((a) => a.textContent === '编辑'));
    eq([v('tvRepeat'), v('tvAdvance')], ['none', 'none'], 'stored without an advance');
    await click(button(doc, '取消'));
    await load();
});
