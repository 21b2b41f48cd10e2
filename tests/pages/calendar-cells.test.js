// The calendar's day cells at the window's own width of 355 pixels: figures and counts that do
// not fit are written shorter, never cut mid-digit, with the full figure in the tooltip; festival
// names stay on one line; and the keys move the selected day and the month and open the day.
const entry = (time, type, cont, remark) =>
    `insert into shzl(time,type,cont,remark) values('${time}','${type}',${cont},'${remark}')`;

const PAGE = 'tavelo://app/HTML/187';

suite({
    page: PAGE,
    clock: '2012-02-15T10:00:00',
    size: [355, 490],
    sql: [
        entry('2012-02-01 08:00', 'jz', 24.605, ''),
        entry('2012-02-02 08:00', 'jz', -999999999.99, ''),
        entry('2012-02-03 08:00', 'jz', 12345678, ''),
        entry('2012-02-04 08:00', 'jz', 300, ''),
        entry('2012-02-04 09:00', 'jz', -500, ''),
        entry('2012-02-14 08:00', 'jz', 99999.5, ''),
        entry('2012-02-06 08:00', 'tx', 0, 'lantern'),
        entry('2012-02-06 09:00', 'tx', 0, 'lantern 2'),
        entry('2012-02-14 10:00', 'sb', 0, '明天加班'),
        // 2,357 notes on 5 February and 12,345 on the 7th.
        "insert into shzl(time,type,cont,remark) with recursive n(i) as (select 1 union all select i + 1 from n where i < 2357) select '2012-02-05 08:00', 'sb', 0, 'n' || i from n",
        "insert into shzl(time,type,cont,remark) with recursive n(i) as (select 1 union all select i + 1 from n where i < 12345) select '2012-02-07 08:00', 'sb', 0, 'n' || i from n",
        "insert into shzl(time,type,cont,remark) with recursive n(i) as (select 1 union all select i + 1 from n where i < 150) select '2012-02-07 09:00', 'tx', 0, 'r' || i from n",
    ],
});

const box = (e) => e.getBoundingClientRect();

function markBlocks(win, doc, day) {
    const mark = doc.getElementById('MK' + (win.cld.firstWeek + day - 1));
    return mark ? Array.from(mark.children) : [];
}

// Reads a shown figure back: [lowest, highest] value it can stand for, below zero after a minus
// sign.
function span(text) {
    const shown = text.trim().replace(/条$/, '');
    if (shown.startsWith('-')) {
        const range = span(shown.slice(1));
        return range && [-range[1], -range[0]];
    }
    const t = shown;
    const cut = /^([\d.]+)\u2026$/.exec(t);
    if (cut) return null;
    const unit = /^([\d.]+)(万|亿)$/.exec(t);
    if (unit) {
        const base = unit[2] === '万' ? 1e4 : 1e8;
        const step = Math.pow(10, -((unit[1].split('.')[1] || '').length));
        return [Number(unit[1]) * base, (Number(unit[1]) + step) * base];
    }
    return [Number(t), Number(t)];
}

test('figures and counts that do not fit are shortened the Chinese way or with an ellipsis, never cut, with the full figure as tooltip',
    async ({ win, doc, eq, ok, log, screenshot }) => {
        const cases = [
            // day, kind, full figure, its value, tooltip
            [1, 'jz', '24.605', 24.605, '记账合计 24.605'],
            [2, 'jz', '-999999999.99', -999999999.99, '记账合计 -999999999.99'],
            [3, 'jz', '12345678', 12345678, '记账合计 12345678'],
            [4, 'jz', '-200', -200, '记账合计 -200'],
            [14, 'jz', '99999.5', 99999.5, '记账合计 99999.5'],
            [5, 'sb', '2357', 2357, '2357条记事'],
            [7, 'sb', '12345', 12345, '12345条记事'],
            [7, 'tx', '150', 150, '150条提醒'],
            [6, 'tx', '2', 2, '2条提醒'],
        ];
        for (const [day, kind, full, value, tip] of cases) {
            const what = '2月' + day + '日 ' + kind;
            const icon = { sb: '.rlIconSb', jz: '.rlIconJz', tx: '.rlIconTx' }[kind];
            const block = markBlocks(win, doc, day).find((b) => b.querySelector(icon));
            ok(block, what + ': marked');
            const text = block.querySelector('span').textContent;
            log(what + ': ' + JSON.stringify(text) + ' at ' + win.getComputedStyle(block.querySelector('span')).fontSize);
            ok(block.scrollWidth <= block.clientWidth, what + ': ' + JSON.stringify(text) + ' fits its mark');
            const iconBox = box(block.querySelector(icon));
            const textStart = box(block.querySelector('span')).left +
                (parseFloat(win.getComputedStyle(block.querySelector('span')).paddingLeft) || 0);
            ok(textStart - iconBox.right >= 2 || text.startsWith(' '), what + ': the figure keeps its distance from its icon');
            eq(block.title, tip, what + ': the tooltip holds the full figure');
            const shownAs = text.trim();
            if (shownAs.endsWith('\u2026')) {
                ok(full.startsWith(shownAs.slice(0, -1)), what + ': the leading digits of ' + full + ', then the ellipsis');
            } else {
                const [low, high] = span(shownAs);
                ok(low <= value && value < high || low === value, what + ': ' + shownAs + ' stands for ' + full);
            }
        }
        eq(markBlocks(win, doc, 14).map((b) => b.querySelector('span').textContent)[0], ' 明天..', 'short texts stay as they were');
        await screenshot('crowded-february');
    });

test('festival and term names stay on one line beside the day number, whole or with their name as tooltip',
    async ({ win, doc, eq, ok, goto }) => {
        const cases = [
            // year, month, day, full name
            [2012, 1, 14, '情人节'],
            [2012, 1, 6, '元宵节'],
            [2012, 2, 14, '白色情人节'],
            [2012, 7, 23, '七夕情人节'],
            [2012, 2, 15, '消费者日'],
            [2012, 4, 13, '母亲节'],
            [2012, 1, 4, '立春'],
        ];
        for (const [y, m, d, name] of cases) {
            win.rlSelectMonth(y, m);
            win.changeCld();
            const n = win.cld.firstWeek + d - 1;
            const cell = box(doc.getElementById('GD' + n));
            const sd = box(doc.getElementById('SD' + n));
            const ldEl = doc.getElementById('LD' + n);
            const ld = box(ldEl);
            const what = y + '-' + (m + 1) + '-' + d + ' ' + name;
            // The label's padding is room for tall glyphs; its text is the content box.
            const pad = win.getComputedStyle(ldEl);
            const text = { top: ld.top + parseFloat(pad.paddingTop),
                           height: ld.height - parseFloat(pad.paddingTop) - parseFloat(pad.paddingBottom) };
            ok(text.height <= 17 && Math.abs(text.top - sd.top) <= 3, what + ': one line beside the day number (' + JSON.stringify(text) + ')');
            ok(ld.right <= cell.right + 0.5, what + ': inside its cell');
            const whole = ldEl.textContent === name && ldEl.scrollWidth <= ldEl.clientWidth + 0.5;
            ok(whole || ldEl.title === name, what + ': whole, or named in the tooltip');
        }
    });

test('arrows move the selected day, Page Up and Down the month, Enter opens the day',
    async ({ win, doc, eq, ok, key, click, load, goto, requests }) => {
        await goto(PAGE);
        const selected = () => Array.from(doc.querySelectorAll('#contBody td.rlSel'), (td) => td.querySelector('.rlSD').textContent);
        eq(selected(), [], 'no selection is drawn before a key is used');
        await click(doc.querySelector('td.rlWeek'));
        const steps = [
            // key, year, month (from 0), selected day
            ['Right', 2012, 1, ['16']],
            ['Down', 2012, 1, ['23']],
            ['Down', 2012, 2, ['1']],
            ['Left', 2012, 1, ['29']],
            ['Up', 2012, 1, ['22']],
            ['Next', 2012, 2, ['22']],
            ['Prior', 2012, 1, ['22']],
            ['Prior', 2012, 0, ['22']],
            ['Prior', 2011, 11, ['22']],
        ];
        for (const [name, y, m, day] of steps) {
            await key(name);
            eq([win.rlYear(), win.rlMonth(), selected()], [y, m, day], name);
            eq([doc.getElementById('select_info_SY').textContent, doc.getElementById('select_info_SM').textContent],
               [y + '年', (m + 1) + '月'], name + ': both boxes show the month');
        }
        const before = requests().length;
        await key('Return');
        await load();
        eq(requests().slice(before).map((r) => r.slice(0, 3)), [
            ['shzl', 'SetData', '2011|11|22'],
            ['shzl', 'getDataByData', " time>='2011-12-22 ' and time<='2011-12-22 23:59:59' ORDER BY time DESC"],
            ['shzl', 'InitData', ''],
        ]);
        await goto(PAGE);
    });

test('the month list opened for a month without entries is titled with that month', async ({ win, doc, eq, click, load, goto }) => {
    await goto(PAGE);
    win.rlSelectMonth(2011, 0);
    win.changeCld();
    await click(doc.getElementById('rlMonthItem'));
    await load();
    eq([doc.getElementById('listTitle').textContent, doc.querySelector('#tableDiv tbody tr').textContent],
       ['2011年1月 全月', '没有记录，您可以点右上角的按钮添加']);
    await goto(PAGE);
});
