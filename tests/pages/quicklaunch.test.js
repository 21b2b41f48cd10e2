// The quick-launch board (page 200) in the real engine with the real routing, database and icons.
suite({ page: 'tavelo://app/HTML/200' });

const FILE = '/usr/share/mime/packages/freedesktop.org.xml';
const ODD = "O'Brien \\ 网|^%*!|x";

function send(module, action, a1, a2, a3, a4) {
    window.external.ServerFun(module, action, a1 || '', a2 || '', a3 || '', a4 || '');
}
// Every node as [id, item, name, path], read through the routing from the harness frame.
function nodes(calls, item) {
    const before = calls().length;
    send('rjbqh', 'GetNodeList', String(item));
    const answer = calls().slice(before).find((c) => c[0] === 'GetNodeList');
    return new Function('return ' + answer[1].split('|^%*!|')[1])();
}
const tabs = (doc) => Array.from(doc.querySelectorAll('#topDiv a.toola'), (a) => a.textContent);
const cells = (doc) => Array.from(doc.querySelectorAll('#tableDiv tbody .qlCell'));
const names = (doc) => cells(doc).map((c) => c.textContent);
const box = (doc) => {
    const r = doc.getElementById('msgDiv').getBoundingClientRect();
    return [r.width, r.height, doc.getElementById('msgDiv').textContent.split(/\s*添加\s*取消$/)[0].trim().slice(0, 8)];
};
function button(doc, caption) {
    return Array.from(doc.querySelectorAll('#msgDiv a.g_a')).find((a) => a.textContent.trim() === caption);
}
function watchAlerts(win) {
    const seen = [];
    win.alert = (m) => { seen.push(String(m)); };
    return seen;
}
function pageFrame() { return document.getElementById('page'); }
async function reload(load) {
    pageFrame().src = 'tavelo://app/HTML/200';
    return load();
}

test('with no category the strip shows only 添加分类 and the grid only the add cell with its hint', async ({ doc, eq }) => {
    eq(tabs(doc), ['添加分类']);
    eq(names(doc), ['您可以添加一个文件/文件夹/网址的标签']);
    eq(cells(doc)[0].querySelector('img').src, 'tavelo://app/PNG/203');
});

test('adding a category refuses an empty name and keeps quotes, backslashes and the part separator', async ({ win, doc, load, eq, click, key, screenshot }) => {
    const alerts = watchAlerts(win);
    await click(doc.querySelector('#topDiv a.toola'));
    eq(box(doc), [260, 100, '添加分类名称'], 'size and title');
    await screenshot('add-category');
    await click(button(doc, '添加'));
    eq(alerts, ['请输入分类名称！']);
    doc.getElementById('txtdata').value = ODD;
    await click(button(doc, '添加'));
    await load();
    eq(tabs(doc), [ODD, '添加分类']);
    eq(names(doc), ['您可以添加一个文件/文件夹/网址的标签'], 'the new category has no node yet');
    await click(doc.querySelector('#topDiv a.toola:last-child'));
    await click(button(doc, '取消'));
    await load();
    eq(tabs(doc), [ODD, '添加分类'], 'cancel adds nothing');
});

test('a web address without a scheme: the kind chooser, the dialog, its icon and opening by the name', async ({ win, doc, load, eq, ok, click, opened, calls, screenshot }) => {
    await click(cells(doc)[0]);
    eq(box(doc).slice(0, 2), [210, 124]);
    ok(doc.getElementById('msgDiv').textContent.indexOf('请选择添加分类') >= 0);
    await screenshot('kind-chooser');
    await click(doc.querySelector('#msgDiv a.a3'));
    eq(box(doc), [300, 124, '添加网址网址名称'], 'the chooser gave way to the web dialog');
    await screenshot('add-web-site');
    const alerts = watchAlerts(win);
    doc.getElementById('filename').value = ODD;
    await click(button(doc, '添加'));
    eq(alerts, ['请输入网址！'], 'an empty address is refused');
    doc.getElementById('filepath').value = 'www.example.org';
    doc.getElementById('filename').value = '';
    await click(button(doc, '添加'));
    eq(alerts, ['请输入网址！', '请输入名称！'], 'an empty label is refused');
    doc.getElementById('filename').value = ODD;
    await click(button(doc, '添加'));
    await load();
    eq(names(doc), [ODD, '添加更多']);
    const img = cells(doc)[0].querySelector('img');
    await img.decode();
    eq([img.naturalWidth, img.naturalHeight], [32, 32], 'its icon is served');
    const before = opened().length;
    await click(cells(doc)[0].querySelector('.qlName'));
    await click(img);
    eq(opened().slice(before), ['www.example.org', 'www.example.org'], 'the name opens like the icon');
    eq(nodes(calls, 1).map((n) => n.slice(1)), [[ODD, 'www.example.org']]);
});

test('a file chosen in the dialog is stored with its full path; cancel closes and adds nothing', async (t) => {
    const { doc, load, eq, click, until, dialog, chooseInDialog, opened, calls, screenshot } = t;
    await click(cells(doc)[1]);
    await click(doc.querySelector('#msgDiv a.a1'));
    eq(box(doc), [300, 124, '添加文件文件浏览'], 'size and title');
    await screenshot('add-file');
    await click(doc.getElementById('filebutton'));
    await until(() => dialog(), 5000, 'the file dialog');
    eq([dialog().title, dialog().size], ['选择文件', [640, 440]], 'titled by what it chooses, and not larger than it needs');
    await chooseInDialog(FILE);
    await until(() => doc.getElementById('viewfile').value, 5000, 'the chosen file');
    eq(doc.getElementById('viewfile').value, 'freedesktop.org.xml', 'the field shows the name');
    doc.getElementById('filename').value = 'mime';
    await click(button(doc, '添加'));
    await load();
    eq(nodes(calls, 1).map((n) => n.slice(1)), [[ODD, 'www.example.org'], ['mime', FILE]]);
    const before = opened().length;
    await click(cells(doc)[1]);
    eq(opened().slice(before), [FILE]);

    await click(cells(doc)[2]);
    await click(doc.querySelector('#msgDiv a.a1'));
    await click(button(doc, '取消'));
    await load();
    eq(nodes(calls, 1).length, 2);
});

test('a folder typed in its dialog gets the folder icon; a backslash in a path is kept', async ({ doc, load, eq, ok, click, until, dialog, chooseInDialog, calls, opened, screenshot }) => {
    await click(cells(doc)[2]);
    await click(doc.querySelector('#msgDiv a.a2'));
    eq(box(doc), [300, 124, '添加文件夹文件夹'], 'size and title');
    await screenshot('add-folder');
    await click(doc.getElementById('dirbrowse'));
    await until(() => dialog(), 5000, 'the folder dialog');
    eq(dialog().title, '选择文件夹');
    await chooseInDialog(null);
    eq(doc.getElementById('dirpath').value, '', 'a cancelled dialog fills in nothing');
    doc.getElementById('dirpath').value = '/srv/a\\b';
    doc.getElementById('dirname').value = '共享';
    await click(button(doc, '添加'));
    await load();
    const added = nodes(calls, 1).pop();
    eq(added.slice(1), ['共享', '/srv/a\\b']);
    const before = opened().length;
    await click(cells(doc)[2]);
    eq(opened().slice(before), ['/srv/a\\b'], 'opened exactly as typed');
    const icon = (i) => {
        const c = doc.createElement('canvas');
        c.width = c.height = 32;
        c.getContext('2d').drawImage(cells(doc)[i].querySelector('img'), 0, 0);
        return c.toDataURL();
    };
    await Promise.all(cells(doc).map((c) => c.querySelector('img').decode()));
    ok(icon(2) !== icon(1) && icon(2) !== icon(0), 'a folder icon of its own');
});
