// Renaming, moving and deleting on the quick-launch board through its own right-click menu and
// dialogs, with the real routing and database.
suite({
    page: 'tavelo://app/HTML/200',
    sql: ["insert into rjbqhItem(itemName) values('常用')",
        "insert into rjbqhItem(itemName) values('工作')",
        "insert into rjbqhNode(itemID,nodeName,nodePath) values(1,'报告','/home/u/report.pdf')",
        "insert into rjbqhNode(itemID,nodeName,nodePath) values(1,'照片','/home/u/photo.jpg')",
        "insert into rjbqhNode(itemID,nodeName,nodePath) values(2,'音乐','/srv/music')"],
});

function send(module, action, a1) {
    window.external.ServerFun(module, action, a1 || '', '', '', '');
}
// Every node of a category as [name, path], read through the routing from the harness frame.
function nodes(calls, item) {
    const before = calls().length;
    send('rjbqh', 'GetNodeList', String(item));
    const answer = calls().slice(before).find((c) => c[0] === 'GetNodeList');
    return new Function('return ' + answer[1].split('|^%*!|')[1])().map((n) => [n[1], n[2]]);
}
const tabs = (doc) => Array.from(doc.querySelectorAll('#topDiv a.toola'), (a) => a.textContent);
const tab = (doc, name) => Array.from(doc.querySelectorAll('#topDiv a.toola')).find((a) => a.textContent === name);
const cells = (doc) => Array.from(doc.querySelectorAll('#tableDiv tbody .qlCell'));
const cell = (doc, name) => cells(doc).find((c) => c.textContent === name);
const names = (doc) => cells(doc).map((c) => c.textContent);
const menu = (doc) => doc.getElementById('qlMenu');
const menuItems = (doc) => Array.from(menu(doc).querySelectorAll('a'), (a) => a.textContent);
const menuItem = (doc, caption) => Array.from(menu(doc).querySelectorAll('a')).find((a) => a.textContent === caption);
const box = (doc) => doc.getElementById('msgDiv');
const button = (doc, caption) => Array.from(box(doc).querySelectorAll('a.g_a')).find((a) => a.textContent.trim() === caption);
// A point of the page near its top left corner, beside any dialog.
const corner = { getBoundingClientRect: () => ({ left: 4, top: 300, width: 2, height: 2 }) };
function watchAlerts(win) {
    const seen = [];
    win.alert = (m) => { seen.push(String(m)); };
    return seen;
}

test('a right click on a target shows the page\'s own menu; Escape and a click beside it close it', async ({ doc, eq, ok, click, key, screenshot }) => {
    eq(names(doc), ['报告', '照片', '添加更多']);
    await click(cell(doc, '报告'), 3);
    ok(menu(doc), 'the menu is open');
    eq(menuItems(doc), ['打开', '重命名…', '移动到…', '删除']);
    const r = menu(doc).getBoundingClientRect();
    ok(r.right <= doc.documentElement.clientWidth && r.bottom <= doc.documentElement.clientHeight, 'inside the page');
    await screenshot('menu');
    await key('Escape');
    ok(!menu(doc), 'Escape closed it');
    await click(tab(doc, '工作'), 3);
    eq(menuItems(doc), ['重命名…', '删除'], 'a category\'s menu');
    await click(corner);
    ok(!menu(doc), 'a click beside it closed it');
    eq(tabs(doc), ['常用', '工作', '添加分类'], 'and did nothing else');
    ok(!box(doc), 'no dialog');
});

test('the menu is reached and worked with keys: Shift+F10 on a target, arrows, Enter', async ({ doc, eq, ok, key }) => {
    cell(doc, '照片').focus();
    await key('shift+F10');
    ok(menu(doc), 'the menu is open');
    eq(doc.activeElement.textContent, '打开', 'its first item has the focus');
    await key('Down');
    await key('Down');
    eq(doc.activeElement.textContent, '移动到…');
    await key('Up');
    await key('Return');
    ok(!menu(doc), 'the menu closed');
    eq(doc.getElementById('renamed').value, '照片', 'the rename dialog opened on the target');
    await key('Escape');
    ok(!box(doc), 'Escape closed the dialog');
});

test('renaming: an empty name is refused, a refusal of the program shows in the dialog, the board stays on its category', async ({ win, doc, eq, ok, click, calls, screenshot }) => {
    const alerts = watchAlerts(win);
    await click(cell(doc, '报告'), 3);
    await click(menuItem(doc, '重命名…'));
    ok(box(doc).textContent.indexOf('重命名标签') >= 0, 'titled');
    eq(doc.getElementById('renamed').maxLength, 64, 'a name cannot be typed longer than the board keeps');
    await screenshot('rename');
    doc.getElementById('renamed').value = '  ';
    await click(button(doc, '确定'));
    eq(alerts, ['请输入名称！']);
    doc.getElementById('renamed').value = 'a\u0000b';
    await click(button(doc, '确定'));
    ok(doc.getElementById('qlFailure').textContent.indexOf('未能重命名：名称中有无法保存的空字符') === 0,
        doc.getElementById('qlFailure').textContent);
    doc.getElementById('renamed').value = "年报 O'Brien <b>";
    await click(button(doc, '确定'));
    ok(!box(doc), 'the dialog closed');
    eq(names(doc), ["年报 O'Brien <b>", '照片', '添加更多'], 'shown as text');
    eq(nodes(calls, 1)[0], ["年报 O'Brien <b>", '/home/u/report.pdf']);

    await click(tab(doc, '工作'));
    eq(names(doc), ['音乐', '添加更多']);
    await click(cell(doc, '音乐'), 3);
    await click(menuItem(doc, '重命名…'));
    doc.getElementById('renamed').value = '歌 a\\b';
    await click(button(doc, '确定'));
    eq(names(doc), ['歌 a\\b', '添加更多'], 'still on 工作, the backslash kept');

    await click(tab(doc, '工作'), 3);
    await click(menuItem(doc, '重命名…'));
    eq(doc.getElementById('renamed').value, '工作');
    doc.getElementById('renamed').value = '项目';
    await click(button(doc, '确定'));
    eq(tabs(doc), ['常用', '项目', '添加分类']);
    eq(names(doc), ['歌 a\\b', '添加更多']);
    ok(tab(doc, '项目').className.indexOf('qlCurrent') >= 0, 'the renamed category is still the one on show');
});

test('moving a target to another category; 取消 moves nothing', async ({ doc, eq, click, calls, screenshot }) => {
    await click(tab(doc, '常用'));
    await click(cell(doc, '照片'), 3);
    await click(menuItem(doc, '移动到…'));
    eq(Array.from(doc.getElementById('moveto').options, (o) => o.text), ['项目'], 'every other category');
    await screenshot('move');
    await click(button(doc, '取消'));
    eq(nodes(calls, 1).length, 2);
    await click(cell(doc, '照片'), 3);
    await click(menuItem(doc, '移动到…'));
    await click(button(doc, '移动'));
    eq(names(doc), ["年报 O'Brien <b>", '添加更多']);
    eq(nodes(calls, 2).map((n) => n[0]), ['照片', '歌 a\\b']);
});

test('deleting a target asks first: Escape keeps it, 删除 takes it', async ({ doc, eq, ok, click, key, calls, screenshot }) => {
    await click(tab(doc, '常用'));
    await click(cell(doc, "年报 O'Brien <b>"), 3);
    await click(menuItem(doc, '删除'));
    eq(box(doc).querySelector('.qlQuestion').textContent, "确定要删除标签“年报 O'Brien <b>”吗？");
    await screenshot('delete-target');
    await key('Escape');
    ok(!box(doc));
    eq(nodes(calls, 1).length, 1, 'kept');
    await click(cell(doc, "年报 O'Brien <b>"), 3);
    await click(menuItem(doc, '删除'));
    await click(button(doc, '删除'));
    eq(names(doc), ['您可以添加一个文件/文件夹/网址的标签']);
    eq(nodes(calls, 1).length, 0);
});

test('deleting a category says how many targets go with it and takes them', async ({ doc, eq, click, calls, screenshot }) => {
    await click(tab(doc, '项目'), 3);
    await click(menuItem(doc, '删除'));
    eq(box(doc).querySelector('.qlQuestion').textContent, '分类“项目”里有 2 个标签，将和分类一起删除。确定要删除吗？');
    await screenshot('delete-category');
    await click(button(doc, '删除'));
    eq(tabs(doc), ['常用', '添加分类']);
    eq(nodes(calls, 2), []);
    await click(tab(doc, '常用'), 3);
    await click(menuItem(doc, '删除'));
    eq(box(doc).querySelector('.qlQuestion').textContent, '确定要删除分类“常用”吗？', 'an empty one');
    await click(button(doc, '取消'));
    eq(tabs(doc), ['常用', '添加分类']);
});

test('a question about a name of the longest kind keeps inside its dialog, the name cut short', async ({ doc, eq, ok, click, load }) => {
    const long = '很长的分类名称'.repeat(9).slice(0, 64);
    window.external.ServerFun('rjbqh', 'renameItem', '1', long, '', '');
    document.getElementById('page').src = 'tavelo://app/HTML/200';
    await load();
    await click(tab(doc, long), 3);
    await click(menuItem(doc, '删除'));
    const question = box(doc).querySelector('.qlQuestion');
    eq(question.textContent, '确定要删除分类“' + long.slice(0, 19) + '…”吗？');
    const buttons = button(doc, '取消').getBoundingClientRect();
    ok(buttons.bottom <= box(doc).getBoundingClientRect().bottom, 'the buttons are inside the box');
    await click(button(doc, '取消'));
    window.external.ServerFun('rjbqh', 'renameItem', '1', '常用', '', '');
});

test('the kind chooser closes with 取消, with Escape and with a click beside it, asking nothing', async ({ doc, eq, ok, click, key, requests }) => {
    const before = requests().length;
    for (const close of [() => click(button(doc, '取消')), () => key('Escape'), () => click(corner)]) {
        await click(cells(doc)[0]);
        ok(box(doc).textContent.indexOf('请选择添加分类') >= 0, 'the chooser is open');
        await close();
        ok(!box(doc) && !doc.getElementById('bgDiv'), 'closed');
    }
    eq(requests().length, before, 'no request and no reload');
});

test('the three add dialogs share one layout: the same size, label column and 浏览… for a file or folder', async ({ doc, eq, click, key, load }) => {
    const seen = [];
    for (const kind of ['a1', 'a2', 'a3']) {
        await click(cells(doc)[0]);
        await click(doc.querySelector('#msgDiv a.' + kind));
        const r = box(doc).getBoundingClientRect();
        const fields = Array.from(box(doc).querySelectorAll('input[type=text]'), (f) => Math.round(f.getBoundingClientRect().left - r.left));
        const browse = Array.from(box(doc).querySelectorAll('.qlBrowse'), (b) => b.textContent);
        const labels = Array.from(box(doc).querySelectorAll('.qlLabel'), (l) => l.textContent);
        seen.push([r.width, r.height, fields[0] === fields[1], labels, browse]);
        // 取消 of an add dialog draws the board afresh.
        await key('Escape');
        await load();
    }
    eq(seen, [[300, 124, true, ['文件', '名称'], ['浏览…']],
        [300, 124, true, ['文件夹', '名称'], ['浏览…']],
        [300, 124, true, ['网址', '名称'], []]]);
});
