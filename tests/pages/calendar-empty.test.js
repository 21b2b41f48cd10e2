// The calendar page over an empty database: no marks, and everything else still works.
suite({ page: 'tavelo://app/HTML/187', clock: '2100-12-20T09:00:00', size: [355, 490] });

test('an empty database answers "[]" and leaves the page without marks but working',
     async ({ win, doc, eq, calls, click }) => {
    eq(calls().filter((c) => c[0] === 'InitMarks'), [['InitMarks', '[]']]);
    eq(win.DataSet1, null);
    eq(doc.getElementById('ShowIcon').children.length, 0);
    eq([win.rlYear(), win.rlMonth(), doc.getElementById('select_info_SY').textContent], [2100, 11, '2100年']);
    win.InitData("[['sb',0,'broken");
    eq(win.DataSet1, null, 'an unreadable answer changes nothing');
    const fault = doc.getElementById('rlFault');
    eq([win.getComputedStyle(fault).display, fault.textContent], ['block', '记录读取失败'],
       'and the page says it could not read it');
    win.InitData("[['sb',0,'加班','2100-12-24 20:00']]");
    eq(doc.getElementById('MK' + (win.cld.firstWeek + 23)).textContent, ' 加班');
    eq(win.getComputedStyle(fault).display, 'none', 'a readable answer takes the notice away');
    win.InitMarks('{"not": "a list"}');
    eq(win.getComputedStyle(fault).display, 'block', 'nor can a summary that is no list of days');
    await click(doc.getElementById('rl_monthBack'));
    await click(doc.getElementById('rl_monthForward'));
    eq(doc.getElementById('ShowIcon').children.length, 0, 'the month shows what the database holds');
    eq(win.getComputedStyle(fault).display, 'none');
});
