// The picture show over a folder holding odd names, entries that are no pictures and a subfolder,
// until the last picture is deleted.
const LAND = 'pictures/800x600.png';
const TALL = 'pictures/300x900.png';
const ODD = ['it\'s.png', 'a b.png', '#1.png', '%20.png', '图片.png'];

suite({
    size: [355, 490],
    files: [
        ...ODD.map((name, i) => ['tpx/' + name, i % 2 ? TALL : LAND]),
        ['tpx/notes.txt', 'pictures/notes.txt'], ['tpx/fake.jpg', 'pictures/notes.txt'], ['tpx/old'],
        ['tpx/old/inside.png', LAND],
    ],
});

// The helpers the picture suites share (fixtures/pictures.js).
const { PAGE, onShow, step, open, folder, openDialog, dialogButton } =
    (() => {
        const request = new XMLHttpRequest();
        request.open('GET', 'tavelo://app/TEST/pictures.js', false);
        request.send();
        return new Function(request.responseText)();
    })();

const fitted = (requests) => requests().filter((r) => r[1] === 'changeSize')
    .map((r) => decodeURIComponent(r[2].split('/').pop()));

test('entries that are no pictures stay listed, but the show passes over them and never fits the window to them',
    async (t) => {
        const { win, eq, ok, calls, requests } = t;
        eq(folder(calls), [...ODD, 'notes.txt', 'fake.jpg', 'old'].sort());
        await open(t);
        const shown = [onShow(win)];
        for (let i = 0; i < 2 * ODD.length; i++) shown.push(await step(t));
        eq([...new Set(shown)].sort(), ODD.slice().sort(), 'every picture, and nothing else, came on show');
        eq(fitted(requests), shown);
        ok(win.bannerAD.length === ODD.length + 3, 'the page had the whole list');
    });

test(
    'deleting the picture on show through the dialog, whatever its name, down to an empty folder',
    async (t) => {
        const {win, doc, eq, ok, until, click, calls, requests, screenshot} = t;
        await open(t);
        const deleted = [];
        while (deleted.length < ODD.length) {
            await openDialog(t, 'sc');
            eq([win.isShop, win.theTimer], [true, null], 'paused');
            const held = onShow(win);
            const box = doc.getElementById('msgDiv').getBoundingClientRect();
            eq([box.width, box.height, box.top], [280, 120, 240]);
            ok(doc.getElementById('msgDiv').textContent.startsWith(
                   '删除图片是否删除该图片？' + held),
               'title, question and name');
            eq(doc.getElementById('tpxDelName').textContent, held, 'the name as text');
            if (!deleted.length) await screenshot('delete-dialog');
            await click(dialogButton(doc, '确定'));
            eq(doc.getElementById('msgDiv'), null, 'the dialog closed');
            ok(!folder(calls).includes(held), held + ' deleted');
            deleted.push(held);
            if (deleted.length < ODD.length)
                await until(() => onShow(win) && onShow(win) !== held, 5000, 'the next picture');
        }
        eq(deleted.sort(), ODD.slice().sort());
        eq(folder(calls), ['fake.jpg', 'notes.txt', 'old']);
        const before = fitted(requests).length;
        await until(() => doc.getElementById('tpxEmpty').offsetHeight > 0, 5000, 'the empty folder text');
        ok(doc.getElementById('tpxEmpty').textContent.includes('添加'), 'it says how to add a picture');
        eq([onShow(win), win.theTimer, fitted(requests).length], [null, null, before], 'no picture, no fit');
        await screenshot('empty');
    });

test('a list that cannot be read shows the empty folder text and fits nothing', async (t) => {
    const { win, doc, eq, ok, goto, requests } = t;
    await goto(PAGE);
    const before = requests().length;
    for (const list of ["['a", '[1,2]', '{}', "['a.png']x"]) {
        win.execImg(list);
        ok(doc.getElementById('tpxEmpty').offsetHeight > 0, list);
    }
    eq(requests().length, before, 'no request at all');
});
