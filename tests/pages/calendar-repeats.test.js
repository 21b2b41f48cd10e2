// A reminder that comes back every year on a lunar date, set once, is marked by the calendar on
// the right day of every year up to the table's last, and on no other day of those months; a
// daily note counts once on each day of the month beside the day's other entries.
const PAGE = 'tavelo://app/HTML/187';

suite({
    page: PAGE,
    clock: '2027-09-01T10:00:00',
    size: [355, 490],
    sql: [
        "insert into shzl(id,time,type,cont,remark) values(1,'2027-09-15 08:00','tx',0,'妈妈生日')",
        "insert into shzlRepeat(id,rule) values(1,'RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=8;BYMONTHDAY=15')",
        "insert into shzl(id,time,type,cont,remark) values(2,'2027-09-03 07:00','sb',0,'跑步')",
        "insert into shzlRepeat(id,rule) values(2,'FREQ=DAILY;COUNT=10')",
        "insert into shzl(id,time,type,cont,remark) values(3,'2027-09-05 09:00','sb',0,'书')",
    ],
});

const pad = (n) => String(n).padStart(2, '0');

// The Gregorian day of lunar 八月十五 in year y, found with the page's own lunar computation.
function midAutumn(win, y) {
    for (let d = new Date(y, 8, 1); d.getMonth() < 10; d.setDate(d.getDate() + 1)) {
        const l = win.Lunar(d);
        if (l && l.month === 8 && l.day === 15 && !l.isLeap) return [d.getMonth() + 1, d.getDate()];
    }
    return null;
}

test('the lunar birthday is marked on 八月十五 of every year to 2100, and on no other day',
    async ({ win, doc, eq, ok, goto }) => {
        await goto(PAGE);
        const wrong = [];
        for (let y = 2027; y <= 2100; y++) {
            const [m, d] = midAutumn(win, y);
            win.rlShowMonth(y + '-' + m);
            const marked = Array.from(win.rlDays.entries()).filter(([, v]) => v.tx > 0);
            const expected = [[`${y}-${pad(m)}-${pad(d)}`, '妈妈生日']];
            const got = marked.map(([day, v]) => [day, v.txText]);
            if (JSON.stringify(got) !== JSON.stringify(expected)) wrong.push(JSON.stringify([expected, got]));
        }
        eq(wrong, [], 'years whose marks differ');
        // 2028's falls on 3 October, drawn in its cell.
        win.rlShowMonth('2028-10');
        const cell = doc.getElementById('MK' + (win.cld.firstWeek + 3 - 1));
        ok(cell && cell.querySelector('.rlIconTx'), 'the reminder icon is drawn on 3 October 2028');
    });

test('a daily note with a count is one more note on each of its days, its text first where it is earliest',
    async ({ win, eq, goto }) => {
        await goto(PAGE);
        win.rlShowMonth('2027-9');
        const notes = Array.from(win.rlDays.entries()).filter(([, v]) => v.sb > 0)
            .map(([day, v]) => [Number(day.slice(8)), v.sb, v.sbText]);
        const expected = [];
        for (let d = 3; d <= 12; d++) expected.push([d, d === 5 ? 2 : 1, '跑步']);
        eq(notes, expected);
    });
