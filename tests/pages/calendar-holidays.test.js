// Official days off (休) and adjusted workdays (班) on the calendar: the badge in each such day's
// corner with the holiday's name as tooltip, clear of the day's number, label and marks; the
// legend; the foot line for a year not covered yet; a year asked for once.
const entry = (time, type, cont, remark) =>
    `insert into shzl(time,type,cont,remark) values('${time}','${type}',${cont},'${remark}')`;

suite({
    page: 'tavelo://app/HTML/187',
    clock: '2026-10-15T10:00:00',
    size: [355, 490],
    // An imported year whose names hold markup.
    files: [['holidays.json', 'holidays-2028.json']],
    sql: [
        entry('2026-10-10 08:00', 'sb', 0, '上班'),
        entry('2026-10-10 09:00', 'jz', -12345.5, ''),
        entry('2026-10-10 10:00', 'tx', 0, '开会'),
        entry('2026-10-03 10:00', 'tx', 0, '出发'),
    ],
});

const rect = (e) => e.getBoundingClientRect();
const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

function show(win, y, m) {
    win.rlSelectMonth(y, m - 1);
    win.changeCld();
}

// What the calendar draws on a day of the month on show: "休 国庆节 放假", or "" for no badge.
function drawn(win, doc, day) {
    const n = win.cld.firstWeek + day - 1;
    const badge = doc.getElementById('HB' + n);
    if (!badge || win.getComputedStyle(badge).display === 'none') return '';
    return badge.textContent + ' ' + doc.getElementById('GD' + n).title;
}

test('October 2026: 休 from the 1st to the 7th for 国庆节 and 班 on Saturday the 10th, nothing else',
    async ({ win, doc, eq, ok, screenshot }) => {
        show(win, 2026, 10);
        const marked = {};
        for (let d = 1; d <= 31; d++) if (drawn(win, doc, d)) marked[d] = drawn(win, doc, d);
        eq(marked, {
            1: '休 国庆节 放假', 2: '休 国庆节 放假', 3: '休 国庆节 放假', 4: '休 国庆节 放假',
            5: '休 国庆节 放假', 6: '休 国庆节 放假', 7: '休 国庆节 放假', 10: '班 国庆节 调休上班',
        });
        eq((win.cld.firstWeek + 9) % 7, 6, 'the 10th is a Saturday');
        // Clear of the day's number, its label and its marks, inside its cell, and readable.
        for (const day of [1, 3, 7, 10]) {
            const n = win.cld.firstWeek + day - 1;
            const badge = rect(doc.getElementById('HB' + n));
            const cell = rect(doc.getElementById('GD' + n));
            ok(badge.left >= cell.left && badge.right <= cell.right && badge.top >= cell.top &&
               badge.bottom <= cell.bottom, day + ': inside its cell');
            ok(badge.width >= 12 && badge.height >= 12, day + ': at least 12 pixels');
            for (const id of ['SD', 'LD']) {
                ok(!overlaps(badge, rect(doc.getElementById(id + n))), day + ': clear of ' + id);
            }
            const mark = doc.getElementById('MK' + n);
            for (const block of mark ? Array.from(mark.children) : []) {
                ok(!overlaps(badge, rect(block)), day + ': clear of the mark ' + block.textContent);
            }
        }
        ok(doc.getElementById('MK' + (win.cld.firstWeek + 9)).children.length === 3, 'the 10th has three marks');
        const off = win.getComputedStyle(doc.querySelector('.rlHolDay.rlHolOff'));
        const work = win.getComputedStyle(doc.querySelector('.rlHolDay.rlHolWork'));
        ok(off.backgroundColor !== work.backgroundColor, 'two colours');
        ok(![off.backgroundColor, work.backgroundColor].includes('rgb(0, 128, 0)'), 'not the weekend green');
        // One legend, and no foot line in a covered year's October.
        eq(doc.querySelectorAll('#rlHolLegend').length, 1);
        eq(doc.getElementById('rlHolLegend').textContent, '休放假班上班');
        const note = doc.getElementById('rlHolNote');
        ok(!note || win.getComputedStyle(note).display === 'none', 'no foot line for a covered year');
        const legend = rect(doc.getElementById('rlHolLegend'));
        ok(legend.right <= rect(doc.getElementById('rlNav')).left, 'the legend is clear of the navigation');
        await screenshot('october-2026');
        // Larger type: the badges grow with it and stay clear; a legend without room gives way.
        doc.documentElement.style.zoom = '1.5';
        win.changeCld();
        for (const day of [1, 10]) {
            const n = win.cld.firstWeek + day - 1;
            const badge = rect(doc.getElementById('HB' + n));
            for (const id of ['SD', 'LD']) ok(!overlaps(badge, rect(doc.getElementById(id + n))), day + ': zoomed, clear of ' + id);
        }
        // The legend gives way by the next frame, when the page's new size has been seen.
        await new Promise((done) => win.requestAnimationFrame(() => win.requestAnimationFrame(done)));
        const zoomedLegend = doc.getElementById('rlHolLegend');
        ok(win.getComputedStyle(zoomedLegend).visibility === 'hidden' ||
           rect(zoomedLegend).right <= rect(doc.getElementById('rlNav')).left, 'zoomed, the legend gives way');
        await screenshot('october-2026-zoomed');
        doc.documentElement.style.zoom = '';
        win.changeCld();
    });

test('September 2026: 班 on Sunday the 20th, 休 for 中秋节 on 25–27', async ({ win, doc, eq }) => {
    show(win, 2026, 9);
    eq((win.cld.firstWeek + 19) % 7, 0, 'the 20th is a Sunday');
    eq(drawn(win, doc, 20), '班 国庆节 调休上班');
    eq([19, 21, 25, 26, 27, 28].map((d) => drawn(win, doc, d)),
       ['', '', '休 中秋节 放假', '休 中秋节 放假', '休 中秋节 放假', '']);
});

test('the days people check first are drawn as the notices say', async ({ win, doc, eq }) => {
    const cases = [
        // year, month, day, drawn
        [2015, 10, 10, '班 国庆节 调休上班'],
        [2020, 1, 19, '班 春节 调休上班'],
        [2020, 10, 1, '休 国庆节 放假'],
        [2024, 2, 4, '班 春节 调休上班'],
        [2026, 2, 14, '班 春节 调休上班'],
        [2019, 5, 1, '休 劳动节 放假'],
        [2019, 5, 4, '休 劳动节 放假'],
        [2019, 5, 5, '班 劳动节 调休上班'],
        [2019, 5, 11, ''],   // a plain Saturday
        [2019, 5, 8, ''],    // a plain Wednesday
    ];
    for (const [y, m, d, expected] of cases) {
        show(win, y, m);
        eq(drawn(win, doc, d), expected, y + '-' + m + '-' + d);
    }
});

test('a year not covered says so along the foot, December names the next year, and a year is asked for once',
    async ({ win, doc, eq, ok, requests, screenshot }) => {
        const asked = () => requests().filter((r) => r[1] === 'getHolidays').map((r) => r[2]);
        show(win, 2027, 3);
        const note = doc.getElementById('rlHolNote');
        eq(win.getComputedStyle(note).display, 'block');
        eq(note.textContent, '2027 年放假安排尚未收录，可从系统菜单导入');
        const total = doc.getElementById('rlTotal');
        ok(rect(note).bottom <= rect(total).top + 0.5, 'above the month\'s ledger');
        const lastRow = rect(doc.getElementById('GD' + (win.cld.firstWeek + win.cld.length - 1)));
        ok(lastRow.bottom <= rect(note).top + 0.5, 'the last row of days stays above it');
        let d = 1;
        for (; d <= 31; d++) if (drawn(win, doc, d)) break;
        eq(d, 32, 'no day of an uncovered year carries a mark');
        await screenshot('uncovered-2027');
        show(win, 2026, 12);
        eq(note.textContent, '2027 年放假安排尚未收录，可从系统菜单导入', 'December of a covered year');
        show(win, 2027, 12);
        eq(note.textContent, '2027 年放假安排尚未收录，可从系统菜单导入', 'said once in December of an uncovered year');
        show(win, 2026, 11);
        eq(win.getComputedStyle(note).display, 'none');
        const before = asked().length;
        for (let m = 1; m <= 12; m++) show(win, 2026, m);
        for (let m = 1; m <= 12; m++) show(win, 2027, m);
        eq(asked().length, before, 'no year asked for twice');
    });

test('an imported name with markup shows as text', async ({ win, doc, eq, ok }) => {
    show(win, 2028, 1);
    eq(drawn(win, doc, 1), '休 <img src=x onerror="window.__holidayMarkup=1">元旦 放假');
    eq(drawn(win, doc, 2), '休 元旦 & <b>新年</b> 放假');
    eq(drawn(win, doc, 8), '班 元旦 调休上班');
    ok(!win.__holidayMarkup, 'no markup ran');
    eq(doc.querySelectorAll('#contTable img[src="x"], #contTable b').length, 0, 'no element made from a name');
});
