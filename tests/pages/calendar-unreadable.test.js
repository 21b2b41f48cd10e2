// A calendar whose entries cannot be read says so in one line, with the reason, instead of
// showing an empty month.
suite({ page: 'tavelo://app/HTML/187', clock: '2012-12-15T10:00:00', sql: ['drop table shzl'] });

test('the notice gives the reason, on one line along the foot of the window', async (t) => {
    const { doc, win, eq, ok, until, screenshot } = t;
    const notice = doc.getElementById('rlFault');
    await until(() => notice.style.display === 'block', 5000, 'the notice');
    eq(notice.textContent, '无法读取记录：数据库文件已损坏（缺少数据表）');
    const box = notice.getBoundingClientRect();
    eq([box.left, box.right, box.bottom, box.height], [0, win.innerWidth, win.innerHeight, 18], 'one line along the foot');
    const toolbar = doc.getElementById('rlMonthItem');
    ok(!toolbar || toolbar.getBoundingClientRect().bottom <= box.top, 'the toolbar stays clear');
    await screenshot('notice');
});
