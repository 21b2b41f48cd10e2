// The native file dialog behind a page's file field, driven by real keys: the page sees only
// "C:\fakepath\<name>", the routing gets the full path that was chosen.
suite({ page: 'tavelo://app/TEST/filefields' });

const FILE = '/usr/share/mime/packages/freedesktop.org.xml';
const FOLDER = '/usr/share/mime/packages';

// Opens the field's dialog with a real click and takes the path in it with real keys.
async function choose({ click, chooseInDialog }, field, path) {
    await click(field);
    await chooseInDialog(path);
}

// The path the routing stored for a node added with the field's value.
function storedPath(win, calls, value, kind) {
    const before = calls().length;
    win.external.ServerFun('rjbqh', 'addNewNode', '0', 'n', value, kind);
    win.external.ServerFun('rjbqh', 'GetNodeList', '0', '', '', '');
    const answer = calls().slice(before).find((c) => c[0] === 'GetNodeList');
    const nodes = new Function('return ' + answer[1].split('|^%*!|')[1])();
    return nodes[nodes.length - 1][2];
}

test('a file chosen in the dialog reaches the routing with its full path; cancelling keeps it', async (t) => {
    const { win, doc, eq, until, calls } = t;
    const field = doc.getElementById('file');
    await choose(t, field, FILE);
    await until(() => field.value, 5000, 'the field\'s value');
    eq(field.value, 'C:\\fakepath\\freedesktop.org.xml');
    eq(storedPath(win, calls, field.value, ''), FILE);

    await choose(t, field, null);
    eq(field.value, 'C:\\fakepath\\freedesktop.org.xml', 'a cancelled dialog changes nothing');
});

test('a field that accepts only folders chooses a folder, which the page learns by its name', async (t) => {
    const { win, doc, eq, calls, until } = t;
    await choose(t, doc.getElementById('folder'), FOLDER);
    const value = await until(() => doc.getElementById('folderpath').value, 5000, 'the folder');
    eq(value, 'C:\\fakepath\\packages');
    eq(storedPath(win, calls, value, 'folder'), FOLDER);
});
