// The ledger's year (HTML 214) over a fixture ledger, reached from the calendar: its twelve
// months as bars and a balance line, its table the very figures `tavelo ledger --json` prints
// for the same file (tests/cli runs that command over the same fixture and the same lines).

// A fixture file of the runner, read as text.
function fixture(name) {
    const request = new XMLHttpRequest();
    request.open('GET', 'tavelo://app/TEST/' + name, false);
    request.send();
    return request.responseText;
}

const LINES = fixture('ledger-year.sql').split('\n').filter((line) => line.trim());
const EXPECTED = fixture('ledger-2026.jsonl').split('\n').filter((line) => line).map((line) => JSON.parse(line));

suite({
    page: 'tavelo://app/HTML/187',
    clock: '2026-06-15T10:00:00',
    size: [355, 490],
    sql: LINES,
});

// Each month's bars as { month: [income value, income height, spending value, spending height] },
// an absent bar as nulls.
function bars(doc) {
    const out = {};
    for (const g of doc.querySelectorAll('#lySvg g.lyMonth')) {
        const one = (cls) => {
            const r = g.querySelector('rect.' + cls);
            return r ? [Number(r.getAttribute('data-value')), r.getBBox().height] : [null, null];
        };
        out[g.getAttribute('data-month')] = one('lyIncome').concat(one('lySpending'));
    }
    return out;
}

function tableRows(doc) {
    return Array.from(doc.querySelectorAll('#lyTableBody tr'), (tr) => Array.from(tr.cells, (td) => td.textContent));
}

async function openYear({ doc, load, click, until }) {
    await click(doc.getElementById('rlTotal'));
    await load();
    await until(() => doc.querySelector('#lySvg g.lyMonth'), 5000, 'the chart is drawn');
}

test('the month\'s ledger at the foot opens the year of the month on show',
    async ({ win, doc, load, click, until, eq, ok, requests, screenshot }) => {
        await until(() => doc.getElementById('rlTotal') && doc.getElementById('rlTotal').textContent, 5000, 'the foot line');
        await screenshot('calendar');
        ok(doc.getElementById('rlTotal').textContent.includes('本月'), doc.getElementById('rlTotal').textContent);
        await click(doc.getElementById('rlTotal'));
        await load();
        await until(() => doc.getElementById('lyYearText'), 5000, 'the year page');
        eq(doc.getElementById('lyYearText').textContent, '2026 年');
        eq(requests().filter((r) => r[1] === 'ledgerYear').pop(), ['shzl', 'ledgerYear', '2026']);
        // 日历 goes back to the calendar on the month it came from.
        await click(doc.getElementById('lyCalendar'));
        await load();
        await until(() => doc.getElementById('SY'), 5000, 'the calendar');
        eq([win.rlYear(), win.rlMonth()], [2026, 5]);
        await openYear({ doc, load, click, until });
        eq(doc.getElementById('lyYearText').textContent, '2026 年');
    });

test('twelve months: bar heights follow the figures and months without income or spending have no bar',
    async ({ doc, eq, ok }) => {
        const b = bars(doc);
        eq(Object.keys(b).length, 12);
        const income = {}, spending = {};
        for (const line of EXPECTED.slice(0, 12)) {
            const m = String(Number(line.month.slice(5)));
            income[m] = Number(line.income) > 0 ? Number(line.income) : null;
            spending[m] = Number(line.spending) < 0 ? -Number(line.spending) : null;
        }
        eq(Object.fromEntries(Object.entries(b).map(([m, v]) => [m, [v[0], v[2]]])),
            Object.fromEntries(Object.keys(b).map((m) => [m, [income[m], spending[m]]])), 'which bars stand');
        // One scale for every bar: height over value is the same, the tallest bar (December's
        // 12000) clearly taller than April's 5000.
        const ratios = [];
        for (const v of Object.values(b)) {
            if (v[0] !== null) ratios.push(v[1] / v[0]);
            if (v[2] !== null) ratios.push(v[3] / v[2]);
        }
        for (const r of ratios) ok(Math.abs(r - ratios[0]) < 1e-3 * ratios[0], 'ratios ' + ratios.join(' '));
        ok(b['12'][1] > 100 && Math.abs(b['12'][1] / b['4'][1] - 12000 / 5000) < 0.01, 'December ' + b['12'][1] + ', April ' + b['4'][1]);
        eq(doc.querySelector('#lySvg .lyBalance').getAttribute('points').split(' ').length, 12, 'the balance line');
        const labels = Array.from(doc.querySelectorAll('#lySvg .lyMonthText'), (t) => t.textContent);
        eq(labels, Array.from({ length: 12 }, (_, i) => (i + 1) + '月'));
        ok(Array.from(doc.querySelectorAll('#lySvg .lyAxis text'), (t) => t.textContent).includes('元'), 'the unit');
    });

test('the table holds what tavelo ledger --json prints for the same file, exactly',
    async ({ doc, eq }) => {
        const rows = tableRows(doc);
        eq(rows[0], ['月份', '收入', '支出', '结余', '笔数']);
        const expected = EXPECTED.map((line, i) => [i < 12 ? (i + 1) + '月' : '全年', line.income, line.spending,
            line.balance, String(line.count)]);
        eq(rows.slice(1), expected);
        eq(rows[2], ['2月', '1234.56789012', '-0.01', '1234.55789012', '2'], 'eight decimals kept');
        eq(rows[13][1], '26735.06789012', 'the year\'s income');
    });

test('the year switches with its arrows and keys, and a year without entries draws no bar',
    async ({ win, doc, click, key, until, eq }) => {
        await click(doc.getElementById('lyPrev'));
        await until(() => doc.getElementById('lyYearText').textContent === '2025 年', 3000, '2025');
        eq(tableRows(doc)[12], ['12月', '0', '-66', '-66', '1']);
        eq(Object.entries(bars(doc)).filter(([, v]) => v[0] !== null || v[2] !== null).map(([m]) => m), ['12']);
        await key('Right');
        await key('Right');
        await until(() => doc.getElementById('lyYearText').textContent === '2027 年', 3000, '2027');
        eq(tableRows(doc)[1], ['1月', '88', '0', '88', '1']);
        await key('Right');
        await until(() => doc.getElementById('lyYearText').textContent === '2028 年', 3000, '2028');
        eq(doc.querySelectorAll('#lySvg rect.lyIncome, #lySvg rect.lySpending').length, 0);
        eq(tableRows(doc)[13], ['全年', '0', '0', '0', '0']);
        await key('Left');
        await key('Left');
        await until(() => doc.getElementById('lyYearText').textContent === '2026 年', 3000, '2026 again');
        eq(win.getComputedStyle(doc.getElementById('lyFault')).display, 'none');
    });

test('the chart and the table fit the window, drawn again when it changes size',
    async ({ frame, doc, until, ok, eq, screenshot }) => {
        const svg = doc.getElementById('lySvg');
        const table = doc.getElementById('lyTable');
        ok(table.getBoundingClientRect().bottom <= doc.documentElement.clientHeight + 0.5, 'the table fits');
        const cut = Array.from(table.querySelectorAll('td')).filter((td) => td.scrollWidth > td.clientWidth);
        eq(cut.map((td) => td.textContent), [], 'every figure whole');
        eq(table.scrollWidth, table.clientWidth, 'no figure runs past the window');
        ok(Number(svg.getAttribute('width')) === doc.documentElement.clientWidth, 'the chart spans the width');
        await screenshot('year');
        const element = frame().win.frameElement;
        element.style.width = '640px';
        element.style.height = '600px';
        await until(() => Number(doc.getElementById('lySvg').getAttribute('width')) === 640, 3000, 'the chart drawn again');
        ok(doc.getElementById('lyTable').getBoundingClientRect().bottom <= 600.5, 'the table still fits');
        ok(doc.getElementById('lySvg').getAttribute('height') > svg.getAttribute('height'), 'the chart grows');
        // A short window keeps the chart and lets the table scroll.
        element.style.height = '260px';
        await until(() => Number(doc.getElementById('lySvg').getAttribute('width')) === 640 &&
            Number(doc.getElementById('lySvg').getAttribute('height')) === 80, 3000, 'the chart at its least');
        const short = doc.getElementById('lyTable');
        ok(short.getBoundingClientRect().bottom <= 260.5 && short.scrollHeight > short.clientHeight, 'the table scrolls');
        element.style.width = '';
        element.style.height = '';
        await until(() => Number(doc.getElementById('lySvg').getAttribute('width')) !== 640, 3000, 'back to size');
    });

test('an unreadable answer is said in the page and draws nothing', async ({ win, doc, eq }) => {
    win.InitLedgerYear('{"year":2026,"months":[]}');
    eq(doc.getElementById('lyFault').textContent, '年度账目的数据无法读取。');
    eq(doc.querySelectorAll('#lySvg g.lyMonth').length, 0);
    eq(tableRows(doc).length, 1);
    win.InitLedgerYear('<b>not json</b>');
    eq(doc.getElementById('lyFault').textContent, '年度账目的数据无法读取。');
});

test('a month of the chart, or a row of the table, opens that month\'s list',
    async ({ win, doc, load, click, until, eq, sent, key }) => {
        win.lyAsk(2026);
        await until(() => doc.querySelector('#lySvg g.lyMonth'), 3000, 'the chart');
        await click(doc.querySelector('#lySvg g.lyMonth[data-month="6"] .lyHit'));
        await load();
        eq(sent().filter((r) => r[1] === 'getDataByData').pop(),
            ['shzl', 'getDataByData', " time>='2026-06-01' and time<'2026-07-01' ORDER BY time DESC", '', '', '']);
        await until(() => doc.getElementById('listTitle'), 5000, 'the list');
        eq(doc.getElementById('listTitle').textContent.startsWith('2026年6月'), true, doc.getElementById('listTitle').textContent);
        await key('Escape');
        await load();
        await until(() => doc.getElementById('rlTotal') && doc.getElementById('rlTotal').textContent, 5000, 'the calendar');
        await click(doc.getElementById('rlTotal'));
        await load();
        await until(() => doc.querySelector('#lyTableBody tr.lyRow'), 5000, 'the table');
        await click(doc.querySelector('#lyTableBody tr.lyRow[data-month="12"]'));
        await load();
        eq(sent().filter((r) => r[1] === 'getDataByData').pop()[2],
            " time>='2026-12-01' and time<'2026-13-01' ORDER BY time DESC");
    });
