// The picture show in the real engine, with the real routing, a real picture folder and the real
// window fitting around the view.
const PAGE = 'tavelo://app/HTML/103';
const LAND = 'pictures/800x600.png';
const TALL = 'pictures/300x900.png';

suite({
    size: [355, 490],
    files: [
        ['tpx/a.png', LAND], ['tpx/b.png', LAND], ['tpx/c.png', TALL],
        ['photos/x.jpg', LAND], ['other/x.jpg', TALL], ['keep.png', LAND],
    ],
});

// The name of the file on show, as the file system spells it.
function onShow(win) {
    const img = win.document.getElementById('showImg');
    if (!img.getAttribute('src') || img.style.visibility === 'hidden') return null;
    return decodeURIComponent(img.src.split('/').pop());
}
function names(win) {
    return win.bannerAD.map((a) => decodeURIComponent(a.split('/').pop()));
}

// One step of the show driven from the test: resolves with the picture the step put on show.
async function step({ win, until }) {
    const before = win.tpxStep;
    win.nextAd();
    await until(() => win.theTimer !== null && win.tpxStep === before + 1, 5000, 'the next picture');
    return onShow(win);
}

// Loads the show and waits for its first picture.
async function open(t) {
    await t.goto(PAGE);
    await t.until(() => onShow(t.win) && t.win.theTimer !== null, 5000, 'a picture on show');
    return names(t.win);
}

// Holds the show still once the picture on show is whole, for a screenshot.
async function still({ win, until }) {
    await until(() => win.tpxReveal === null, 5000, 'the reveal to end');
    win.clearTimeout(win.theTimer);
}

function view(win) {
    return [win.innerWidth, win.innerHeight].join(' x ');
}

// Steps until the named picture is on show.
async function showPicture(t, name) {
    for (let i = 0; i <= t.win.bannerAD.length && onShow(t.win) !== name; i++) await step(t);
    if (onShow(t.win) !== name) throw new Error(name + ' never came on show');
}

// The working directory, from the first picture's address.
function workDir(win) {
    return decodeURIComponent(win.bannerAD[0].slice('file://'.length)).replace(/\/tpx\/[^/]*$/, '');
}

// Lists the folder through the routing, from the harness frame.
function folder(calls) {
    const before = calls().length;
    window.external.ServerFun('tpx', 'getImg', '', '', '', '');
    const list = calls().slice(before).find((c) => c[0] === 'execImg')[1];
    if (list === ']') return [];
    return new Function('return ' + list.replace(/\\/g, '\\\\'))().map((p) => p.split('/').pop()).sort();
}

// Real pointer over the page, which shows the toolbar.
async function hover({ click, doc, until }) {
    await click(doc.getElementById('showBox'));
    await until(() => doc.getElementById('toolDiv').style.display === 'block', 5000, 'the toolbar');
}

function dialogButton(doc, caption) {
    return Array.from(doc.querySelectorAll('#msgDiv a.g_a')).find((a) => a.textContent.trim() === caption);
}

// Picks a file in the add dialog's native file chooser with real clicks and keys; without a path
// the chooser is cancelled.
async function choose({ doc, click, key, type, until, dialog }, path) {
    // The pointer over the browse button lays the file field over it.
    await click(doc.querySelector('#filebutton a'));
    await until(() => doc.getElementById('filepath').style.visibility === 'visible', 5000, 'the file field');
    await click(doc.getElementById('filepath'));
    await until(() => dialog(), 5000, 'the file chooser');
    if (!path) {
        await key('Escape');
    } else {
        await key('ctrl+l');
        await until(() => dialog().focus === 'GtkFileChooserEntry', 5000, 'the location entry');
        type(path);
        await until(() => dialog().text.startsWith(path), 5000, 'the typed path');
        // The first Return may only take the entry's completion; a person presses it again.
        for (let i = 0; dialog() && i < 3; i++) {
            await key('Return');
            await until(() => !dialog(), 1000).catch(() => {});
        }
    }
    await until(() => !dialog(), 5000, 'the chooser closed');
}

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
            await hover(t);
            await click(doc.getElementById('tj'));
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
