// The picture show's fitting of small and wide pictures, its toolbar's place, paths typed into
// the add dialog, the settings dialog, and a paused show through each dialog.
const LAND = 'pictures/800x600.png';
const TALL = 'pictures/300x900.png';
const TINY = 'pictures/40x30.png';
const WIDE = 'pictures/1200x300.png';

suite({
    size: [355, 490],
    // Ten seconds a picture: the show's own steps keep out of the tests' way.
    sql: ["insert into parameter(name,parameter1,parameter2) values('tpx','10','name')"],
    files: [
        ['tpx/1 tiny.png', TINY], ['tpx/2 wide.png', WIDE], ['tpx/10 land.png', LAND],
        ['tpx/9 tall.png', TALL],
        ['photos/typed.png', LAND], ['photos/notes.txt', 'pictures/notes.txt'], ['photos/inner'],
    ],
});

const { onShow, step, open, still, view, showPicture, workDir, folder, hover, openDialog, dialogButton } =
    (() => {
        const request = new XMLHttpRequest();
        request.open('GET', 'tavelo://app/TEST/pictures.js', false);
        request.send();
        return new Function(request.responseText)();
    })();

function rect(el) {
    const r = el.getBoundingClientRect();
    return [r.left, r.top, r.width, r.height];
}

function failure(doc) {
    const line = doc.getElementById('tpxFailure');
    return line && line.style.display !== 'none' ? line.textContent : null;
}

test('pictures go by name, digits by their value; a tiny one is shown at twice its size, centred; a wide one fills its window edge to edge; the toolbar keeps its place',
    async (t) => {
        const { win, doc, eq, ok, until, screenshot } = t;
        eq(await open(t), ['1 tiny.png', '2 wide.png', '9 tall.png', '10 land.png']);
        const cases = [
            // The window never gets narrower than the toolbar needs: the tiny picture sits in the
            // middle of a 160 x 60 view, at 80 x 60.
            { name: '1 tiny.png', view: '160 x 60', img: [40, 0, 80, 60], shot: 'tiny' },
            { name: '2 wide.png', view: '355 x 89', img: [0, 0, 355, 89], shot: 'wide' },
            { name: '9 tall.png', view: '163 x 490', img: [0, 0, 163, 490] },
            { name: '10 land.png', view: '355 x 266', img: [0, 0, 355, 266] },
        ];
        const toolbars = [];
        for (const c of cases) {
            await showPicture(t, c.name);
            await until(() => view(win) === c.view, 5000, c.name + ' fitted');
            await still(t);
            eq(rect(doc.getElementById('showImg')), c.img, c.name);
            win.tpxShowTools(false);
            if (c.shot) await screenshot(c.shot);
            // Shown as the pointer shows it; a real pointer at the middle of the tiny picture's
            // window would land on the toolbar itself.
            win.tpxShowTools(true);
            toolbars.push(rect(doc.getElementById('toolDiv')));
            if (c.shot) await screenshot(c.shot + '-toolbar');
        }
        eq(toolbars, cases.map(() => [6, 6, 145, 38]), 'the toolbar at the same place over every picture');
        const around = win.getComputedStyle(doc.body).backgroundColor;
        ok(around !== 'rgb(0, 0, 0)', 'no black around a picture: ' + around);
    });

test('a path typed into 图片地址 is added like a chosen file, or refused with the reason and nothing added',
    async (t) => {
        const { win, doc, eq, until, click, type, calls, screenshot } = t;
        await open(t);
        // A pointer in the middle of the tiny picture's window would be on the toolbar itself.
        await showPicture(t, '10 land.png');
        const root = workDir(win);
        const before = folder(calls);
        const cases = [
            { typed: root + '/photos/missing.png', says: '未能添加：找不到这个文件' },
            { typed: root + '/photos/inner', says: '未能添加：这是一个文件夹，不是图片' },
            { typed: root + '/photos/notes.txt', says: '未能添加：这个文件不是图片' },
            { typed: 'photos/typed.png', says: '未能添加：请填写图片的完整地址，以 / 或 ~/ 开头' },
            { typed: '   ', says: '未能添加：请先选择图片，或填写图片的完整地址' },
            { typed: root + '/photos/typed.png', says: null },
        ];
        for (const c of cases) {
            await openDialog(t, 'tj');
            const field = doc.getElementById('viewfile');
            await click(field);
            type(c.typed);
            await until(() => field.value === c.typed, 5000, 'the typed path');
            await click(dialogButton(doc, '添加'));
            if (c.says) {
                eq(failure(doc), c.says, c.typed);
                eq(folder(calls), before, 'nothing added for ' + c.typed);
                if (c.typed.endsWith('notes.txt')) await screenshot('typed-refused');
                await click(dialogButton(doc, '取消'));
            } else {
                eq(doc.getElementById('msgDiv'), null, 'the dialog closed');
                eq(folder(calls), before.concat(['typed.png']).sort());
                await until(() => onShow(win) === 'typed.png', 5000, 'the added picture on show');
            }
        }
        window.external.ServerFun('tpx', 'delImg', 'tavelo://app/TPX/typed.png', '', '', '');
    });

test('设置 keeps the seconds each picture stays and the order, in the show and for the next start',
    async (t) => {
        const { win, doc, eq, ok, until, click, goto, screenshot } = t;
        await open(t);
        await showPicture(t, '10 land.png');
        await openDialog(t, 'sz');
        const shown = (name) => doc.getElementById('select_info_' + name).textContent;
        eq([shown('tpxSeconds'), shown('tpxOrder')], ['10 秒', '按文件名'], 'the stored settings');
        await screenshot('settings');
        const pick = async (name, caption) => {
            await click(doc.getElementById('select_info_' + name));
            const item = Array.from(doc.querySelectorAll('#options_' + name + ' li')).find((li) => li.textContent === caption);
            await click(item);
            await until(() => doc.getElementById(name).value && doc.getElementById('select_info_' + name).textContent === caption, 5000, caption);
        };
        await pick('tpxSeconds', '5 秒');
        await pick('tpxOrder', '随机');
        await screenshot('settings-chosen');
        const delays = [];
        const plain = win.setTimeout;
        win.setTimeout = (run, ms) => { delays.push(ms); return plain(run, ms); };
        await click(dialogButton(doc, '确定'));
        eq(doc.getElementById('msgDiv'), null);
        eq([win.tpxSeconds, win.tpxRandom, win.isShop], [5, true, false], 'playing on with the new settings');
        eq(delays.filter((ms) => ms >= 1000), [5000], 'the next picture in 5 seconds');

        // In random order each step takes another picture than the one on show: here always the
        // last of the others.
        win.Math.random = () => 0.99;
        for (let i = 0; i < 3; i++) {
            const from = onShow(win);
            eq(await step(t), from === '10 land.png' ? '9 tall.png' : '10 land.png', 'after ' + from);
        }

        await goto('tavelo://app/HTML/103');
        await until(() => win.theTimer !== null, 5000, 'the show');
        eq([win.tpxSeconds, win.tpxRandom], [5, true], 'kept for the next start');
        let error = null;
        try {
            window.external.ServerFun('tpx', 'saveSet', '7', 'name', '', '');
        } catch (e) {
            error = e;
        }
        ok(error && /间隔/.test(error.message), 'a choice the dialog does not offer is refused');
        window.external.ServerFun('tpx', 'saveSet', '10', 'name', '', '');
    });

test('a paused show stays paused through every dialog, and a delete then shows the next picture, still paused',
    async (t) => {
        const { win, doc, eq, until, click } = t;
        await open(t);
        await showPicture(t, '9 tall.png');
        await hover(t);
        await click(doc.getElementById('bf'));
        const paused = () => [win.isShop, win.theTimer, /\/PNG\/205$/.test(doc.getElementById('toolImg').src)];
        eq(paused(), [true, null, true]);
        for (const [id, button] of [['tj', '取消'], ['sc', '取消'], ['sz', '取消'], ['sz', '确定']]) {
            await openDialog(t, id);
            await click(dialogButton(doc, button));
            eq(doc.getElementById('msgDiv'), null, id + ' ' + button);
            eq(paused(), [true, null, true], 'still paused after ' + id + ' ' + button);
            eq(onShow(win), '9 tall.png');
            await until(() => view(win) === '163 x 490', 5000, 'fitted again after ' + id + ' ' + button);
        }
        await openDialog(t, 'sc');
        eq(doc.getElementById('tpxDelName').textContent, '9 tall.png');
        await click(dialogButton(doc, '确定'));
        await until(() => onShow(win) === '10 land.png', 5000, 'the picture after the deleted one');
        eq(paused(), [true, null, true], 'still paused after the delete');
        await until(() => view(win) === '355 x 266', 5000, 'fitted to the next picture');
    });
