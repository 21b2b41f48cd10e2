// A write that stores nothing keeps the entry dialog open with what was typed and says why.
suite({
    page: 'tavelo://app/HTML/176',
    clock: '2012-05-15T10:00:00',
    size: [355, 490],
    sql: ["drop table shzl"],
});

function button(doc, caption) {
    return Array.from(doc.querySelectorAll('#msgDiv a.g_a')).find((a) => a.textContent.trim() === caption);
}
function toolItem(doc, caption) {
    return Array.from(doc.querySelectorAll('#toolDiv a.toola')).find((a) => a.textContent === caption);
}

test('a failed add keeps the dialog and the typed text and names the reason as text', async ({ win, doc, eq, ok, click, type, until, requests }) => {
    await click(toolItem(doc, '记事'));
    await click(doc.getElementById('TextArea1'));
    type('<b>call home</b>');
    await until(() => doc.getElementById('TextArea1').value === '<b>call home</b>', 5000, 'typed text');
    const before = win.location.href;
    await click(button(doc, '添加'));
    const line = await until(() => {
        const l = doc.getElementById('tvEntryFailure');
        return l && l.style.display !== 'none' ? l : null;
    }, 5000, 'the failure line');
    eq(line.textContent, '未能保存：数据库文件已损坏（缺少数据表）');
    eq(doc.getElementById('TextArea1').value, '<b>call home</b>');
    ok(doc.getElementById('msgDiv'), 'the dialog is still open');
    eq(requests().filter((r) => r[1] === 'addData').length, 1);
    // A page load would be asked for on the next timer turn; none follows the failed add.
    await new Promise((r) => setTimeout(r, 0));
    await new Promise((r) => setTimeout(r, 0));
    eq(win.location.href, before);
    ok(doc.getElementById('msgDiv'), 'the dialog is still open after a moment');
});
