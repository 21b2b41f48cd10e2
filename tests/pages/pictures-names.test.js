// The picture show over names that are no text, or hold a backslash, "%" or quotes, beside what
// another program may plant in the program's folders: links, a pipe and a link to /dev/zero.
const LAND = 'pictures/800x600.png';
const TALL = 'pictures/300x900.png';
const BYTES = { bytes: true };
const LINK = { link: true };

suite({
    size: [355, 490],
    files: [
        ['tpx/bad%FF.png', LAND, BYTES],
        ['tpx/bad%EF%BF%BD.png', TALL, BYTES],
        ['tpx/a\\b.png', LAND],
        ['tpx/%2541.png', TALL, BYTES],
        ['tpx/it\'s "q".png', LAND],
        ['keep.png', LAND],
        ['tpx/link.png', '../keep.png', LINK],
        ['tpx/dangling.png', '../gone.png', LINK],
        ['tpx/zero.png', '/dev/zero', LINK],
        ['tpx/fifo.png', '', { fifo: true }],
        ['icons/icon1.png', '/dev/zero', LINK],
        ['icons/icon2.png', '', { fifo: true }],
        ['icons/icon3.png', '../keep.png', LINK],
        ['icons/icon4.png', TALL],
    ],
});

const {escapedName, nameOf, onShow, step, open, view, workDir, folder, openDialog, dialogButton} =
    (() => {
        const request = new XMLHttpRequest();
        request.open('GET', 'tavelo://app/TEST/pictures.js', false);
        request.send();
        return new Function(request.responseText)();
    })();

// Each picture's name as the addresses carry it: its bytes escaped.
const PICTURES = ['bad%FF.png', 'bad%EF%BF%BD.png', 'a%5Cb.png', '%2541.png', 'it%27s%20%22q%22.png'];
const PLANTED = ['link.png', 'dangling.png', 'zero.png', 'fifo.png'];

function escapedOnShow(win) {
    return onShow(win) === null ? null : escapedName(win.document.getElementById('showImg').src);
}

async function showEscaped(t, name) {
    for (let i = 0; i <= t.win.bannerAD.length && escapedOnShow(t.win) !== name; i++) await step(t);
    if (escapedOnShow(t.win) !== name) throw new Error(name + ' never came on show');
}

// The width of a picture loaded from an address, or 0 when it does not load.
function widthOf(win, address) {
    const probe = new win.Image();
    probe.src = address;
    return probe.decode().then(() => probe.naturalWidth, () => 0);
}

test('each name comes on show as itself, fitted to its own picture; planted entries never do',
    async (t) => {
        const { win, eq, until } = t;
        await open(t);
        eq(win.bannerAD.length, PICTURES.length + PLANTED.length, 'the whole folder is listed');
        const shown = new Set([escapedOnShow(win)]);
        for (let i = 0; i < 2 * win.bannerAD.length; i++) {
            await step(t);
            shown.add(escapedOnShow(win));
        }
        eq([...shown].sort(), PICTURES.slice().sort());
        // The name that is no text and the name its replacement character gives are two pictures.
        await showEscaped(t, 'bad%FF.png');
        await until(() => view(win) === '355 x 266', 5000, 'bad\\xff.png, the landscape picture');
        await showEscaped(t, 'bad%EF%BF%BD.png');
        await until(() => view(win) === '163 x 490', 5000, 'bad\\uFFFD.png, the portrait picture');
    });

test('the program serves no link, pipe or endless device from the picture and icon folders',
    async (t) => {
        const { win, eq } = t;
        await open(t);
        const started = Date.now();
        const widths = {};
        for (const name of PLANTED.concat(['%2541.png'])) {
            widths['TPX/' + name] = await widthOf(win, 'tavelo://app/TPX/' + name);
        }
        for (const id of [1, 2, 3, 4]) widths['ICON/' + id] = await widthOf(win, 'tavelo://app/ICON/' + id);
        eq(widths, {
            'TPX/link.png': 0, 'TPX/dangling.png': 0, 'TPX/zero.png': 0, 'TPX/fifo.png': 0, 'TPX/%2541.png': 300,
            'ICON/1': 0, 'ICON/2': 0, 'ICON/3': 0, 'ICON/4': 300,
        });
        eq(Date.now() - started < 2000, true, 'answered at once');
        eq(await widthOf(win, 'file://' + workDir(win) + '/keep.png'), 800, 'keep.png is untouched');
    });

test('deleting the picture on show deletes that very file, never its look-alike', async (t) => {
    const {win, doc, eq, ok, until, click, calls} = t;
    await open(t);
    for (const name of ['bad%FF.png', 'a%5Cb.png', 'it%27s%20%22q%22.png']) {
        await showEscaped(t, name);
        const before = folder(calls);
        await openDialog(t, 'sc');
        await click(dialogButton(doc, '确定'));
        const now = folder(calls);
        eq(before.filter((n) => !now.includes(n)), [nameOf(name)], 'only ' + name + ' is deleted');
        await until(
            () => escapedOnShow(win) && escapedOnShow(win) !== name, 5000, 'the next picture');
    }
    eq(folder(calls), ['%41.png', 'bad\uFFFD.png', ...PLANTED].sort(), 'the look-alike and the rest are kept');
});
