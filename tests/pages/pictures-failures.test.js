// A picture that cannot be added or deleted is said in its dialog, which stays open; the folder
// keeps what it held.
const LAND = 'pictures/800x600.png';

suite({
    size: [355, 490],
    // A folder of the picture's name stands where the copy must go.
    files: [['tpx/a.png', LAND], ['tpx/b.png', LAND], ['tpx/x.jpg'], ['photos/x.jpg', LAND]],
});

const { onShow, open, workDir, folder, openDialog, dialogButton, choose } =
    (() => {
        const request = new XMLHttpRequest();
        request.open('GET', 'tavelo://app/TEST/pictures.js', false);
        request.send();
        return new Function(request.responseText)();
    })();

// The dialog's failure line, or null while it is hidden.
function failure(doc) {
    const line = doc.getElementById('tpxFailure');
    return line && line.style.display !== 'none' ? line.textContent : null;
}

test('an add that cannot copy, and a delete of a picture gone meanwhile, say why and keep the dialog open',
    async (t) => {
        const { win, doc, eq, ok, click, sleep, calls, requests, screenshot } = t;
        await open(t);
        const root = workDir(win);
        const cases = [
            { id: 'tj', button: '添加', says: '未能添加：图片文件夹里有同名的文件夹',
              before: () => choose(t, root + '/photos/x.jpg') },
            { id: 'sc', button: '确定', says: '未能删除：图片已不在文件夹里',
              // Another program takes the picture on show away first.
              before: async () => {
                  window.external.ServerFun('tpx', 'delImg', doc.getElementById('showImg').src, '', '', '');
              } },
        ];
        for (const c of cases) {
            const gone = onShow(win);
            await openDialog(t, c.id);
            await c.before();
            const loads = requests().length;
            await click(dialogButton(doc, c.button));
            eq(failure(doc), c.says, c.button);
            await sleep(300);
            ok(doc.getElementById('msgDiv'), 'the dialog stays open: ' + c.button);
            eq(requests().slice(loads).map((r) => r[1]), [c.id === 'tj' ? 'addImg' : 'delImg'], 'no reload');
            const line = doc.getElementById('tpxFailure').getBoundingClientRect();
            const box = doc.getElementById('msgDiv').getBoundingClientRect();
            ok(line.bottom <= box.bottom && line.height > 0, 'the line is inside the dialog');
            await screenshot(c.id === 'tj' ? 'add-failed' : 'delete-failed');
            if (c.id === 'tj') {
                ok(doc.getElementById('filepath').value.endsWith('x.jpg'), 'the chosen file is kept');
                eq(folder(calls), ['a.png', 'b.png', 'x.jpg'], 'the folder as it was');
            } else {
                eq(folder(calls), ['a.png', 'b.png', 'x.jpg'].filter((n) => n !== gone), 'only the other program\'s delete');
            }
            await t.goto('tavelo://app/HTML/103');
            await t.until(() => onShow(win), 5000, 'the show again');
        }
    });
