// window.external in the real engine: argument conversion, callback order, page loads, failures,
// and what the view refuses to show.
suite({ page: 'tavelo://app/TEST/bridge',
        sql: ["insert into shzl(time,type,cont,remark) values('2012-05-03 08:30','sb',0,'call home')"] });

const fresh = (win) => { win.log.length = 0; };

test('ServerFun turns strings, numbers and undefined into the texts the routing receives',
     async ({ win, eq }) => {
    const cases = [
        ['2012|4|3', '2012|4|3'],
        [17, '17'],
        [2.5, '2.5'],
        [-8, '-8'],
        [undefined, ''],
        ['', ''],
        ["it's \\ \"odd\"\n中文", "it's \\ \"odd\"\n中文"],
        ['cut \uD83D half \uDE00 😀', 'cut \uFFFD half \uFFFD 😀'],
    ];
    for (const [value, text] of cases) {
        fresh(win);
        win.external.ServerFun('shzl', 'SetData', value, '', '', '');
        win.external.ServerFun('shzl', 'InitData', '', '', '', '');
        eq(win.log[0], 'InitData0:' + text, 'SetData with ' + String(value));
    }
});

test('a null argument raises a script exception at the call and routes nothing',
     async ({ win, eq, ok }) => {
    win.external.ServerFun('shzl', 'SetData', 'kept', '', '', '');
    let raised = null;
    try {
        win.external.ServerFun('shzl', 'SetData', null, '', '', '');
    } catch (e) {
        raised = e;
    }
    ok(raised instanceof win.TypeError, 'a TypeError from the page realm');
    fresh(win);
    win.external.ServerFun('shzl', 'InitData', '', '', '', '');
    eq(win.log[0], 'InitData0:kept', 'the selected day is unchanged');
});

test('the page functions the routing calls have run before ServerFun returns',
     async ({ win, eq }) => {
    fresh(win);
    const seen = win.callThenNote('shzl', 'getData', '');
    eq(seen, ["InitData:[['sb',0.00000000,'call home','2012-05-03 08:30']]", 'returned']);
    fresh(win);
    win.external.ServerFun('shzl', 'SetData', '2012|4|3', '', '', '');
    eq(win.callThenNote('shzl', 'InitData', ''), ['InitData0:2012|4|3', 'InitData:', 'returned']);
});

test('a page load asked for during a call happens after the call and the caller\'s next statements',
     async ({ win, eq, load }) => {
    fresh(win);
    const seen = win.callThenNote('shzl', 'getDataByData',
        " time>='2012-05-03 ' and time<='2012-05-03 23:59:59' ORDER BY time DESC");
    eq(seen, ['returned'], 'the caller went on on its own page');
    eq(win.location.href, 'tavelo://app/TEST/bridge', 'still the calling page');
    const page = await load();
    eq(page.win.location.href, 'tavelo://app/HTML/176');
});

test('GotoRili, GotoPage and GotoHtml load their pages after the calling script',
     async ({ win, eq, goto, load }) => {
    const cases = [
        [(w) => w.external.GotoRili(), 'tavelo://app/HTML/187'],
        [(w) => w.external.GotoRili(null, {}), 'tavelo://app/HTML/187'],
        [(w) => w.external.GotoPage(1, 2), 'tavelo://app/HTML/176'],
        [(w) => w.external.GotoHtml(213), 'tavelo://app/HTML/213'],
        [(w) => w.external.GotoHtml('200'), 'tavelo://app/HTML/200'],
    ];
    for (const [go, address] of cases) {
        const { win: before } = await goto('tavelo://app/TEST/bridge');
        go(before);
        eq(before.location.href, 'tavelo://app/TEST/bridge', 'no load before the script ends');
        const { win: after } = await load();
        eq(after.location.href, address);
    }
    await goto('tavelo://app/TEST/bridge');
});

test('an answer for a page function that is missing or fails is dropped silently',
     async ({ win, eq, calls, clearCalls }) => {
    win.setZJVal = undefined;
    clearCalls();
    fresh(win);
    eq(win.callThenNote('shzl', 'getSum', ''), ['returned'], 'missing setZJVal');
    eq(calls(), [['setZJVal', '0.00']], 'the answer was sent');
    fresh(win);
    eq(win.callThenNote('riliAbout', 'init', ''), ['EventAbout', 'returned'], 'throwing EventAbout');
});

test('an error inside a service reaches the page as a script exception at the call',
     async ({ win, ok }) => {
    let raised = null;
    try {
        win.external.ServerFun('tpx', 'delImg', 'file:///nowhere/tpx/none.jpg', '', '', '');
    } catch (e) {
        raised = e;
    }
    ok(raised instanceof win.Error, 'an Error was raised');
    ok(raised.message.length > 0, 'it says what failed');
});

test('a web address is never shown in the view: links, script navigation and new windows are refused',
     async ({ win, doc, eq, ok, click, refused, sleep }) => {
    await click(doc.getElementById('web'));
    win.location.href = 'file:///etc/hostname';
    const popup = win.open('https://example.org/');
    let seen = [];
    for (let i = 0; i < 20 && !seen.includes('https://example.com/'); i += 1) {
        await sleep(100);
        seen = refused();
    }
    eq(win.location.href, 'tavelo://app/TEST/bridge', 'the page stays');
    ok(seen.includes('https://example.com/'), 'the link was refused: ' + JSON.stringify(seen));
    // The popup blocker may stop window.open before the view is asked; either way no window.
    ok(popup === null || seen.includes('https://example.org/'), 'no new window was opened');
});

test('pages cannot reach the network', async ({ win, ok }) => {
    let failed = false;
    try {
        await win.fetch('http://127.0.0.1:9/');
    } catch (e) {
        failed = true;
    }
    ok(failed, 'the request was blocked');
});

test('the bridge refuses a frame that is not one of the program\'s own pages',
     async ({ win, doc, ok, load, sleep }) => {
    const frame = doc.createElement('iframe');
    frame.setAttribute('sandbox', 'allow-scripts');
    frame.srcdoc = '<script>try { window.external.ServerFun("shzl","SetData","x","","",""); ' +
                   'parent.postMessage("served", "*"); } catch (e) { parent.postMessage("refused:" + e.message, "*"); }</' + 'script>';
    const answer = new Promise((resolve) => win.addEventListener('message', (e) => resolve(e.data)));
    doc.body.appendChild(frame);
    const result = await Promise.race([answer, sleep(3000).then(() => 'no answer')]);
    ok(String(result).startsWith('refused'), String(result));
});

test('openWeb hands the web site to the default browser instead of the view',
     async ({ win, eq, opened }) => {
    win.external.ServerFun('riliAbout', 'openWeb', '', '', '', '');
    const targets = opened();
    eq(targets.length, 1);
    eq(win.location.href, 'tavelo://app/TEST/bridge');
});

test('real clicks and keys reach the page', async ({ win, doc, eq, click, key }) => {
    await click(doc.getElementById('button'));
    eq(win.clicked, 1);
    await click(doc.getElementById('field'));
    await key('a');
    await key('shift+b');
    eq(doc.getElementById('field').value, 'aB');
});
