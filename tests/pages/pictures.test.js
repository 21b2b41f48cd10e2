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

test('three pictures are shown in list order starting with the second, every 2 seconds, wrapping round',
    async (t) => {
        const { win, eq, until, requests } = t;
        const list = await open(t);
        eq(list.slice().sort(), ['a.png', 'b.png', 'c.png']);
        eq(onShow(win), list[1]);
        const first = win.tpxStep;
        await until(() => win.tpxStep === first + 1 && onShow(win) === list[2], 4000, 'the timer\'s step');
        eq([await step(t), await step(t)], [list[0], list[1]]);
        const fits = requests().filter((r) => r[1] === 'changeSize').map((r) => decodeURIComponent(r[2].split('/').pop()));
        eq(fits, [list[1], list[2], list[0], list[1]], 'one fit per picture put on show');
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

test('the toolbar: pause holds the picture, play moves straight to the next; settings does nothing',
    async (t) => {
        const { win, doc, eq, ok, until, click, screenshot } = t;
        const list = await open(t);
        await hover(t);
        const img = doc.getElementById('toolImg');
        ok(/\/PNG\/206$/.test(img.src), 'the playing toolbar');

        await click(doc.getElementById('sz'));
        eq([win.isShop, win.theTimer !== null, doc.getElementById('msgDiv')], [false, true, null], 'settings');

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

test('the add dialog pauses the show in a full-size window; cancel reloads and the show restarts',
    async (t) => {
        const { win, doc, eq, ok, until, click, load, screenshot } = t;
        const list = await open(t);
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
        await click(dialogButton(doc, '取消'));
        await load();
        await until(() => onShow(win) === list[1], 5000, 'the show from the start');
        eq(doc.getElementById('msgDiv'), null);
    });

test('adding x.jpg twice through the file chooser: the copy keeps its name and replaces the first; a cancelled choice adds nothing',
    async (t) => {
        const { win, doc, eq, until, click, load, calls } = t;
        await open(t);
        const root = workDir(win);
        const add = async (path) => {
            await openDialog(t, 'tj');
            await choose(t, path);
            await click(dialogButton(doc, '添加'));
            await load();
            await until(() => onShow(win), 5000, 'the show again');
        };
        await add(null);
        eq(folder(calls), ['a.png', 'b.png', 'c.png']);
        await add(root + '/photos/x.jpg');
        eq(folder(calls), ['a.png', 'b.png', 'c.png', 'x.jpg']);
        await showPicture(t, 'x.jpg');
        await until(() => view(win) === '355 x 266', 5000, 'x.jpg as the landscape picture');
        await add(root + '/other/x.jpg');
        eq(folder(calls), ['a.png', 'b.png', 'c.png', 'x.jpg']);
        await showPicture(t, 'x.jpg');
        await until(() => view(win) === '163 x 490', 5000, 'x.jpg now the portrait picture');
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
