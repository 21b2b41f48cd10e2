// The picture show in the real engine, with the real routing, a real picture folder and the real
// window fitting around the view.
const LAND = 'pictures/800x600.png';
const TALL = 'pictures/300x900.png';

suite({
    size: [355, 490],
    files: [
        ['tpx/a.png', LAND], ['tpx/b.png', LAND], ['tpx/c.png', TALL],
        ['photos/x.jpg', LAND], ['other/x.jpg', TALL], ['keep.png', LAND],
    ],
});

// The helpers the picture suites share (fixtures/pictures.js).
const { PAGE, onShow, step, open, still, view, showPicture, workDir, folder, hover, openDialog, dialogButton, choose } =
    (() => {
        const request = new XMLHttpRequest();
        request.open('GET', 'tavelo://app/TEST/pictures.js', false);
        request.send();
        return new Function(request.responseText)();
    })();

test(
    'three pictures are shown by name starting with the first, every 2 seconds, wrapping round',
    async (t) => {
        const { win, eq, until, requests } = t;
        const list = await open(t);
        eq(list, ['a.png', 'b.png', 'c.png']);
        eq(onShow(win), 'a.png');
        const first = win.tpxStep;
        await until(
            () => win.tpxStep === first + 1 && onShow(win) === 'b.png', 4000, 'the timer\'s step');
        eq([await step(t), await step(t)], ['c.png', 'a.png']);
        const fits = requests().filter((r) => r[1] === 'changeSize').map((r) => decodeURIComponent(r[2].split('/').pop()));
        eq(fits, ['a.png', 'b.png', 'c.png', 'a.png'], 'one fit per picture put on show');
    });

test('fitting: 800 x 600 makes the view 355 x 266 and 300 x 900 makes it 163 x 490; the calendar gets 355 x 490 back',
    async (t) => {
        const { win, eq, ok, until, goto, screenshot } = t;
        await open(t);
        await showPicture(t, 'a.png');
        await until(() => view(win) === '355 x 266', 5000, 'the landscape fit');
        ok(Math.abs(355 * 600 / 800 - 266) <= 1);
        await still(t);
        await screenshot('landscape');
        await showPicture(t, 'c.png');
        await until(() => view(win) === '163 x 490', 5000, 'the portrait fit');
        ok(Math.abs(163 * 900 / 300 - 490) <= 1);
        await still(t);
        await screenshot('portrait');
        await goto('tavelo://app/HTML/187');
        await until(() => view(win) === '355 x 490', 5000, 'the initial size back');
        ok(win.document.getElementById('SY'), 'the calendar');
    });

test('the toolbar: pause holds the picture, play moves straight to the next', async (t) => {
    const {win, doc, eq, ok, until, click, screenshot} = t;
    const list = await open(t);
    await hover(t);
    const img = doc.getElementById('toolImg');
    ok(/\/PNG\/206$/.test(img.src), 'the playing toolbar');

    await click(doc.getElementById('bf'));
    const held = onShow(win);
    eq([win.isShop, win.theTimer], [true, null]);
    ok(/\/PNG\/205$/.test(img.src), 'the paused toolbar');
    eq(doc.getElementById('toolDiv').style.display, 'block');
    await click(doc.getElementById('bf'));
    await until(() => win.theTimer !== null, 5000, 'playing again');
    eq(onShow(win), list[(list.indexOf(held) + 1) % list.length], 'the next picture at once');
    ok(/\/PNG\/206$/.test(img.src) && !win.isShop);
    await still(t);
    await screenshot('toolbar');
});

test(
    'the add dialog pauses the show in a full-size window; cancel plays on from the same picture, fitted again',
    async (t) => {
        const {win, doc, eq, ok, until, click, requests, screenshot} = t;
        await open(t);
        await showPicture(t, 'c.png');
        await until(() => view(win) === '163 x 490', 5000, 'the portrait fit');
        await hover(t);
        await click(doc.getElementById('tj'));
        eq([win.isShop, win.theTimer], [true, null], 'paused');
        await until(() => view(win) === '355 x 490', 5000, 'the full size for the dialog');
        const box = doc.getElementById('msgDiv').getBoundingClientRect();
        eq([box.width, box.height, box.top, box.left], [280, 100, 30, (355 - 280) / 2]);
        const veil = doc.getElementById('bgDiv').getBoundingClientRect();
        eq([veil.width, veil.height], [355, 490], 'the veil covers the grown window');
        ok(doc.getElementById('msgDiv').textContent.startsWith('添加图片图片地址'));
        await screenshot('add-dialog');
        const loads = requests().length;
        await click(dialogButton(doc, '取消'));
        eq(doc.getElementById('msgDiv'), null);
        eq([win.isShop, win.theTimer !== null, onShow(win)], [false, true, 'c.png'], 'playing on');
        await until(() => view(win) === '163 x 490', 5000, 'the portrait fit again');
        eq(requests().slice(loads).map((r) => r[1]), ['changeSize'], 'no reload');
    });

test(
    'adding x.jpg twice through the file chooser: the copy keeps its name, replaces the first and comes on show; an empty field adds nothing',
    async (t) => {
        const {win, doc, eq, until, click, calls} = t;
        await open(t);
        const root = workDir(win);
        const add = async (path) => {
            await openDialog(t, 'tj');
            await choose(t, path);
            if (path)
                await until(
                    () => doc.getElementById('viewfile').value === 'x.jpg', 5000,
                    'the file\'s own name in the field');
            eq(doc.getElementById('viewfile').value, path ? 'x.jpg' : '');
            await click(dialogButton(doc, '添加'));
        };
        await add(null);
        eq(doc.getElementById('tpxFailure').textContent,
           '未能添加：请先选择图片，或填写图片的完整地址');
        await click(dialogButton(doc, '取消'));
        eq(folder(calls), ['a.png', 'b.png', 'c.png']);
        await add(root + '/photos/x.jpg');
        eq(doc.getElementById('msgDiv'), null, 'the dialog closed');
        eq(folder(calls), ['a.png', 'b.png', 'c.png', 'x.jpg']);
        await until(
            () => onShow(win) === 'x.jpg' && view(win) === '355 x 266', 5000,
            'x.jpg on show as the landscape picture');
        await add(root + '/other/x.jpg');
        eq(folder(calls), ['a.png', 'b.png', 'c.png', 'x.jpg']);
        await until(
            () => onShow(win) === 'x.jpg' && view(win) === '163 x 490', 5000,
            'x.jpg now the portrait picture');
    });

test('a delete outside the picture folder is a script exception and deletes nothing', async (t) => {
    const { win, eq, ok } = t;
    await open(t);
    const tpx = win.bannerAD[0].replace(/\/[^/]*$/, '');
    const root = tpx.replace(/\/tpx$/, '');
    for (const address of [root + '/keep.png', tpx + '/../keep.png', tpx + '/%2E%2E/keep.png', tpx + '/', 'file:///etc/hostname']) {
        let error = null;
        try {
            window.external.ServerFun('tpx', 'delImg', address, '', '', '');
        } catch (e) {
            error = e;
        }
        ok(error instanceof Error, 'refused: ' + address);
    }
    const probe = new win.Image();
    probe.src = root + '/keep.png';
    eq(await probe.decode().then(() => probe.naturalWidth, () => 0), 800, 'keep.png is still there');
});
