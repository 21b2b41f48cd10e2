// How the quick-launch board lays out its tab rows and icon grid at several page widths; the
// width is the page frame's, changed as a window resize would change it.
suite({ page: 'tavelo://app/HTML/200' });

function send(module, action, a1, a2, a3, a4) {
    window.external.ServerFun(module, action, a1 || '', a2 || '', a3 || '', a4 || '');
}
const pageFrame = () => document.getElementById('page');
const rows = (doc) => Array.from(doc.querySelectorAll('#topDiv .headTr'),
    (r) => Array.from(r.querySelectorAll('a.toola'), (a) => a.textContent));
const bodyRows = (doc) => Array.from(doc.querySelectorAll('#tableDiv tbody tr'), (tr) => tr.querySelectorAll('.qlCell').length);
async function resize(doc, until, width) {
    pageFrame().style.width = width + 'px';
    await until(() => doc.body.clientWidth === width && doc.querySelector('#tableDiv tbody'), 5000, 'width ' + width);
    // The page lays itself out again on the resize event that follows the new width.
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
}

test('three categories and a dozen targets of every kind', async ({ doc, load, eq, screenshot }) => {
    for (const name of ['常用', '工作', '网站']) send('rjbqh', 'addNewItem', name);
    const targets = [['报告', '/home/u/report.pdf'], ['照片', '/home/u/photo.jpg'], ['音乐', '/srv/music', 'folder'],
        ['Example', 'www.example.org'], ['Tavelo', 'https://tavelo.example.org/'], ['Terminal', '/usr/bin/xterm'],
        ['notes', '/home/u/notes.txt'], ['表格', '/home/u/sheet.ods'], ['Slides', '/home/u/talk.odp'],
        ['start.sh', '/home/u/start.sh'], ['Archive', '/home/u/old.zip'], ['Video', '/home/u/trip.mp4']];
    for (const t of targets) send('rjbqh', 'addNewNode', '1', t[0], t[1], t[2] || '');
    pageFrame().src = 'tavelo://app/HTML/200';
    await load();
    eq(rows(doc), [['常用', '工作', '网站', '添加分类']]);
    eq(bodyRows(doc), [5, 5, 3], 'five 64-pixel columns in 355 pixels, the add cell last');
    await screenshot('board');
});

test('on a page 200 pixels wide five two-character categories take two tab rows; resizing asks nothing', async ({ doc, load, eq, until, calls }) => {
    for (const name of ['文档', '工具']) send('rjbqh', 'addNewItem', name);
    pageFrame().src = 'tavelo://app/HTML/200';
    await load();
    send('rjbqh', 'addNewItem', 'late');
    const before = calls().length;
    await resize(doc, until, 200);
    eq(rows(doc), [['常用', '工作', '网站', '文档'], ['工具', '添加分类']]);
    eq(doc.querySelectorAll('#topDiv .toolSplit').length, 5, 'a separator between each two neighbours');
    eq(doc.getElementById('tableDiv').style.top, '46px');
    eq(bodyRows(doc), [3, 3, 3, 3, 1]);
    eq(calls().length, before, 'no request on resize');
});

test('63 pixels give one column paged by 8 rows; 640 pixels give 10 columns', async ({ doc, eq, until }) => {
    await resize(doc, until, 63);
    eq(bodyRows(doc), [1, 1, 1, 1, 1, 1, 1, 1]);
    eq(doc.getElementById('te1').textContent, '共2页 当前第');
    // The navigation bar is wider than the page, so its next-page image is pressed by script.
    doc.getElementById('pageRightImg').click();
    eq(bodyRows(doc), [1, 1, 1, 1, 1]);
    eq(doc.querySelector('#tableDiv tbody tr:last-child').textContent, '添加更多');
    await resize(doc, until, 640);
    eq(bodyRows(doc), [10, 3]);
    const widths = Array.from(doc.querySelectorAll('#tableDiv tbody tr:first-child td'), (td) => td.style.width);
    eq(new Set(widths).size === 1 && widths[0], '64px');
});

test('a category title wider than the page takes a row of its own and every title is placed', async ({ doc, load, eq, ok, until, screenshot }) => {
    const long = '一个非常非常长的分类名称用来看看它在一行里放不放得下而且还要再长一些';
    send('rjbqh', 'addNewItem', long);
    pageFrame().style.width = '';
    pageFrame().src = 'tavelo://app/HTML/200';
    await load();
    eq(rows(doc), [['常用', '工作', '网站', '文档', '工具', 'late'], [long], ['添加分类']]);
    const tab = Array.from(doc.querySelectorAll('#topDiv a.toola')).find((a) => a.textContent === long);
    ok(tab.getBoundingClientRect().right <= doc.body.clientWidth, 'the long title is cut to the page');
    eq(tab.title, long);
    eq(doc.getElementById('tableDiv').style.top, (3 * 23) + 'px');
    await screenshot('long-title');
});
