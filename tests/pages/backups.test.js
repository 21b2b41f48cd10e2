// The backup page (HTML 216) over a small file: a copy taken now is listed with what it holds, a
// damaged copy is marked and cannot be chosen, and a restore asks first, then brings the copy
// back and lists the copy it set aside.

suite({
    page: 'tavelo://app/HTML/216',
    clock: '2026-03-01T12:00:00',
    size: [355, 490],
    sql: [
        "insert into shzl(time,type,cont,remark) values('2026-03-01 08:00','sb',0,'<b>记事</b>')," +
        "('2026-03-01 12:00','jz',-35.5,'午饭'),('2026-03-01 12:30','jz',100,'稿费')," +
        "('2026-03-01 20:00','tx',0,'提醒')",
    ],
    files: [['backups'], ['backups/taveloDB-2026-02-28.db', 'bridge.js']],
});

function rows(doc) {
    return Array.from(doc.querySelectorAll('#bkRows tr'), (tr) => Array.from(tr.cells, (td) => td.textContent));
}

test('a damaged copy is listed as such and cannot be chosen', async ({ doc, click, until, eq, ok, screenshot }) => {
    await until(() => doc.getElementById('bkRows'), 5000, 'the list');
    eq(rows(doc), [['2026-02-28', '', '每日', '已损坏，不能恢复']]);
    await click(doc.querySelector('#bkRows tr'));
    await click(doc.getElementById('bkRestore'));
    eq(doc.getElementById('bkConfirm').offsetHeight, 0);
    ok(doc.getElementById('bkMessage').textContent.includes('请先在列表里选一份备份'));
    await screenshot('damaged');
});

test('a copy taken now is listed first with its notes, ledger entries and reminders',
    async ({ doc, click, until, eq, ok, requests, screenshot }) => {
        await click(doc.getElementById('bkTakeNow'));
        await until(() => doc.getElementById('bkMessage').textContent.includes('已备份为'), 5000, 'the backup');
        eq(doc.getElementById('bkMessage').className, '');
        eq(doc.getElementById('bkWork').offsetHeight, 0);
        const [first] = rows(doc);
        eq(first.slice(2), ['手动', '1', '2', '1']);
        // Named by the program's own clock, which the page's pinned one does not reach.
        ok(/^\d{4}-\d\d-\d\d$/.test(first[0]) && /^\d\d:\d\d:\d\d$/.test(first[1]), first.join(' '));
        ok(requests().some((r) => r[0] === 'backup' && r[1] === 'progress'), 'the page asked how far the copy had come');
        await screenshot('taken');
    });

test('a restore asks first and lists the copy it set aside', async ({ doc, click, until, eq, ok, screenshot }) => {
    await click(doc.querySelector('#bkRows tr.bkRow'));
    ok(doc.querySelector('#bkRows tr.bkChosen'), 'the row is chosen');
    await click(doc.getElementById('bkRestore'));
    ok(doc.getElementById('bkConfirmText').textContent.includes('恢复后，当前的数据会先另存为一份备份，可以再从它恢复。'));
    await screenshot('confirm');
    await click(doc.getElementById('bkConfirmNo'));
    eq(doc.getElementById('bkConfirm').offsetHeight, 0);
    await click(doc.getElementById('bkRestore'));
    await click(doc.getElementById('bkConfirmYes'));
    await until(() => doc.getElementById('bkMessage').textContent.includes('可以再从它恢复'), 5000, 'the restore');
    eq(rows(doc).map((r) => r[2]).sort(), ['手动', '恢复前', '每日'].sort());
    await screenshot('restored');
});
