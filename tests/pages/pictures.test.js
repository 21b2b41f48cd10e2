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

async function until(sleep, condition, what, ms) {
    const end = Date.now() + (ms || 5000);
    for (;;) {
        const value = condition();
        if (value) return value;
        if (Date.now() > end) throw new Error('not within ' + (ms || 5000) + ' ms: ' + what);
        await sleep(20);
    }
}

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
async function step(win, sleep) {
    const before = win.tpxStep;
    win.nextAd();
    await until(sleep, () => win.theTimer !== null && win.tpxStep === before + 1, 'the next picture');
    return onShow(win);
}

// Loads the show and waits for its first picture.
async function open(ctx) {
    await ctx.goto(PAGE);
    await until(ctx.sleep, () => onShow(ctx.win) && ctx.win.theTimer !== null, 'a picture on show');
    return names(ctx.win);
}

// Holds the show still once the picture on show is whole, for a screenshot.
async function still(win, sleep) {
    await until(sleep, () => win.tpxReveal === null, 'the reveal to end');
    win.clearTimeout(win.theTimer);
}

function view(win) {
    return [win.innerWidth, win.innerHeight];
}

// Steps until the named picture is on show.
async function showPicture(win, sleep, name) {
    for (let i = 0; i < win.bannerAD.length + 1 && onShow(win) !== name; i++) await step(win, sleep);
    if (onShow(win) !== name) throw new Error(name + ' never came on show');
}

// Lists the folder through the routing, from the harness frame.
function folder(calls) {
    const before = calls().length;
    window.external.ServerFun('tpx', 'getImg', '', '', '', '');
    const list = calls().slice(before).find((c) => c[0] === 'execImg')[1];
    if (list === ']') return [];
    return new Function('return ' + list.replace(/\\/g, '\\\\'))().map((p) => p.split('/').pop());
}

// Real pointer over the page, which shows the toolbar.
async function hover(ctx) {
    await ctx.click(ctx.doc.getElementById('showBox'));
    await until(ctx.sleep, () => ctx.doc.getElementById('toolDiv').style.display === 'block', 'the toolbar');
}

function dialogButton(doc, caption) {
    return Array.from(doc.querySelectorAll('#msgDiv a.g_a')).find((a) => a.textContent.trim() === caption);
}

test('three pictures are shown in list order starting with the second, every 2 seconds, wrapping round',
    async (ctx) => {
        const { win, eq, sleep, requests } = ctx;
        const list = await open(ctx);
        eq(list.slice().sort(), ['a.png', 'b.png', 'c.png']);
        eq(onShow(win), list[1]);
        const first = win.tpxStep;
        await until(sleep, () => win.tpxStep === first + 1 && onShow(win) === list[2], 'the timer\'s step', 4000);
        eq([await step(win, sleep), await step(win, sleep)], [list[0], list[1]]);
        const fits = requests().filter((r) => r[1] === 'changeSize').map((r) => decodeURIComponent(r[2].split('/').pop()));
        eq(fits, [list[1], list[2], list[0], list[1]], 'one fit per picture put on show');
    });

test('fitting: 800 x 600 makes the view 355 x 266 and 300 x 900 makes it 163 x 490; the calendar gets 355 x 490 back',
    async (ctx) => {
        const { win, eq, ok, sleep, goto, screenshot } = ctx;
        await open(ctx);
        await showPicture(win, sleep, 'a.png');
        await until(sleep, () => view(win).join() === '355,266', 'the landscape fit ' + view(win));
        ok(Math.abs(355 * 600 / 800 - 266) <= 1);
        await still(win, sleep);
        await screenshot('landscape');
        await showPicture(win, sleep, 'c.png');
        await until(sleep, () => view(win).join() === '163,490', 'the portrait fit ' + view(win));
        ok(Math.abs(163 * 900 / 300 - 490) <= 1);
        await still(win, sleep);
        await screenshot('portrait');
        await goto('tavelo://app/HTML/187');
        await until(sleep, () => view(win).join() === '355,490', 'the initial size back ' + view(win));
        eq(win.document.getElementById('SY') !== null, true, 'the calendar');
    });

test('the toolbar: pause holds the picture, play moves straight to the next; settings does nothing',
    async (ctx) => {
        const { win, doc, eq, ok, sleep, click, screenshot } = ctx;
        const list = await open(ctx);
        await hover(ctx);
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
        await until(sleep, () => win.theTimer !== null, 'playing again');
        eq(onShow(win), list[(list.indexOf(held) + 1) % list.length], 'the next picture at once');
        ok(/\/PNG\/206$/.test(img.src) && !win.isShop);
        await still(win, sleep);
        await screenshot('toolbar');
    });

test('the add dialog pauses the show in a full-size window; cancel reloads and the show restarts',
    async (ctx) => {
        const { win, doc, eq, ok, sleep, click, load, screenshot } = ctx;
        const list = await open(ctx);
        await showPicture(win, sleep, 'c.png');
        await until(sleep, () => view(win).join() === '163,490', 'the portrait fit');
        await hover(ctx);
        await click(doc.getElementById('tj'));
        eq([win.isShop, win.theTimer], [true, null], 'paused');
        await until(sleep, () => view(win).join() === '355,490', 'the full size for the dialog');
        const box = doc.getElementById('msgDiv').getBoundingClientRect();
        eq([box.width, box.height, box.top, box.left], [280, 100, 30, (355 - 280) / 2]);
        const veil = doc.getElementById('bgDiv').getBoundingClientRect();
        eq([veil.width, veil.height], [355, 490], 'the veil covers the grown window');
        ok(doc.getElementById('msgDiv').textContent.startsWith('添加图片图片地址'));
        ok(doc.getElementById('filepath') && doc.getElementById('filepath').type === 'file');
        await screenshot('add-dialog');
        await click(dialogButton(doc, '取消'));
        await load();
        await until(sleep, () => onShow(win) === list[1], 'the show from the start');
        eq(doc.getElementById('msgDiv'), null);
    });

test('adding x.jpg twice: the copy keeps the name and the second replaces the first',
    async (ctx) => {
        const { win, eq, sleep, calls } = ctx;
        const here = (await open(ctx), win.bannerAD[0]);
        const root = decodeURIComponent(here.slice('file://'.length)).replace(/\/tpx\/[^/]*$/, '');
        window.external.ServerFun('tpx', 'addImg', root + '/photos/x.jpg', '', '', '');
        eq(folder(calls).sort(), ['a.png', 'b.png', 'c.png', 'x.jpg']);
        await open(ctx);
        await showPicture(win, sleep, 'x.jpg');
        await until(sleep, () => view(win).join() === '355,266', 'x.jpg as the landscape picture');
        window.external.ServerFun('tpx', 'addImg', root + '/other/x.jpg', '', '', '');
        window.external.ServerFun('tpx', 'addImg', root + '/photos/missing.jpg', '', '', '');
        eq(folder(calls).sort(), ['a.png', 'b.png', 'c.png', 'x.jpg']);
        await open(ctx);
        await showPicture(win, sleep, 'x.jpg');
        await until(sleep, () => view(win).join() === '163,490', 'x.jpg now the portrait picture');
    });

test('a delete outside the picture folder is a script exception and deletes nothing', async (ctx) => {
    const { win, eq, ok, sleep } = ctx;
    await open(ctx);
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
