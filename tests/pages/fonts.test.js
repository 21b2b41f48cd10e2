// The calendar, the list, a dialog and the picture show drawn with whatever font the system
// has; run.sh also runs this suite with each Chinese font alone (Noto Sans CJK SC, WenQuanYi Micro
// Hei, Droid Sans Fallback), and each run saves its pictures under the font's name. Texts must lie
// inside the boxes that clip them and sit on the middle of their line whatever the font's ascent
// and descent.
suite({
    page: 'tavelo://app/HTML/187',
    clock: '2012-05-15T10:00:00',
    size: [355, 490],
    sql: [
        "insert into shzl(time,type,cont,remark) values('2012-05-04 09:30','sb',0,'明天加班')",
        "insert into shzl(time,type,cont,remark) values('2012-05-04 10:30','jz',-25.5,'午饭')",
        "insert into shzl(time,type,cont,remark) values('2012-05-10 08:00','tx',0,'提醒我吃药')",
        "insert into shzl(time,type,cont,remark) values('2012-05-14 12:00','sb',0,'Meeting 会议')",
    ],
    files: [['tpx/a.png', 'pictures/800x600.png'], ['tpx/b.png', 'pictures/800x600.png']],
});

// The helpers the picture suites share (fixtures/pictures.js).
const pictures = (() => {
    const request = new XMLHttpRequest();
    request.open('GET', 'tavelo://app/TEST/pictures.js', false);
    request.send();
    return new Function(request.responseText)();
})();

// The box of an element's text as the engine lays out its glyphs (the text's inline boxes).
function textBox(doc, e) {
    const range = doc.createRange();
    range.selectNodeContents(e);
    const r = range.getBoundingClientRect();
    return { top: r.top, bottom: r.bottom, left: r.left, right: r.right, middle: (r.top + r.bottom) / 2 };
}
// Where the glyphs of an element's text reach, from its baseline (found with an empty inline
// block placed on it) and the ink ascent and descent the engine measures for its font.
function inkBox(doc, e) {
    const probe = doc.createElement('span');
    probe.style.cssText = 'display: inline-block; width: 0; height: 0; vertical-align: baseline;';
    e.insertBefore(probe, e.firstChild);
    const baseline = probe.getBoundingClientRect().bottom;
    probe.remove();
    const ctx = doc.createElement('canvas').getContext('2d');
    const style = doc.defaultView.getComputedStyle(e);
    ctx.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
    const m = ctx.measureText(e.textContent);
    const top = baseline - m.actualBoundingBoxAscent;
    const bottom = baseline + m.actualBoundingBoxDescent;
    return { top, bottom, middle: (top + bottom) / 2 };
}
function box(e) {
    const r = e.getBoundingClientRect();
    return { top: r.top, bottom: r.bottom, left: r.left, right: r.right, middle: (r.top + r.bottom) / 2 };
}
const f1 = (n) => Math.round(n * 10) / 10;
const inside = (inner, outer) => inner.top >= outer.top - 0.5 && inner.bottom <= outer.bottom + 0.5;
// Ink that touches a clipping edge loses its anti-aliased rim, so clipped text keeps a pixel off it.
const clear = (ink, clip) => ink.top >= clip.top + 1 && ink.bottom <= clip.bottom - 1;

// Every element of the list whose text is not inside its box or off the box's middle by more
// than `slack` pixels, described for the failure message.
function misplaced(doc, elements, name, slack = 1.5) {
    const wrong = [];
    for (const e of elements) {
        if (!e.textContent.trim()) continue;
        const t = inkBox(doc, e);
        const b = box(e);
        if (!inside(t, b) || Math.abs(t.middle - b.middle) > slack) {
            wrong.push(`${name} "${e.textContent.trim()}": text ${f1(t.top)}..${f1(t.bottom)} in box ${f1(b.top)}..${f1(b.bottom)}`);
        }
    }
    return wrong;
}

test('calendar: lunar labels, day numbers, weekday heads and the year and month boxes fit their boxes on their line',
    async ({ win, doc, eq, ok, until, log, screenshot }) => {
        await until(() => doc.querySelectorAll('.rlLD').length >= 35, 5000, 'the month is drawn');
        const wrong = [];
        for (const ld of doc.querySelectorAll('.rlLD')) {
            if (!ld.textContent) continue;
            const t = inkBox(doc, ld);
            const cell = box(ld.closest('td'));
            const label = box(ld);
            if (!clear(t, label) || !clear(t, cell)) {
                wrong.push(`lunar "${ld.textContent}": text ${f1(t.top)}..${f1(t.bottom)} in label ${f1(label.top)}..${f1(label.bottom)}, cell ${f1(cell.top)}..${f1(cell.bottom)}`);
            }
            const sd = ld.parentNode.querySelector('.rlSD');
            if (sd) {
                const d = inkBox(doc, sd);
                if (!clear(d, cell)) wrong.push(`day ${sd.textContent}: ink ${f1(d.top)}..${f1(d.bottom)} in cell ${f1(cell.top)}..${f1(cell.bottom)}`);
                if (Math.abs(d.middle - t.middle) > 1.5) {
                    wrong.push(`day ${sd.textContent} at ${f1(d.middle)}, its lunar label at ${f1(t.middle)}`);
                }
            }
        }
        wrong.push(...misplaced(doc, doc.querySelectorAll('#contTable td.rlWeek'), 'weekday', 2));
        const tags = Array.from(doc.querySelectorAll('#rlNav div.tag_select'));
        eq(tags.length, 2, 'the year and month boxes');
        wrong.push(...misplaced(doc, tags, 'list box', 2.5));
        wrong.push(...misplaced(doc, [doc.getElementById('ZJVal')], 'title'));
        wrong.push(...misplaced(doc, [doc.getElementById('rlTotal')], 'month ledger'));
        const buttons = box(doc.querySelector('#rlNav .rlBtn img'));
        for (const tag of tags) {
            const t = inkBox(doc, tag);
            if (Math.abs(t.middle - buttons.middle) > 2.5) {
                wrong.push(`"${tag.textContent}" at ${f1(t.middle)}, the arrows at ${f1(buttons.middle)}`);
            }
        }
        await screenshot('calendar');
        eq(wrong, []);
    });

test('list: toolbar items, the title and the rows fit their boxes on their line',
    async ({ win, doc, load, eq, until, screenshot }) => {
        win.external.ServerFun('shzl', 'getDataByData',
            " time>='2012-05-01' and time<'2012-06-01' ORDER BY time DESC", '', '', '');
        await load();
        await until(() => doc.querySelectorAll('#tableDiv tbody .rowWidth').length >= 4, 5000, 'the rows are drawn');
        const wrong = [];
        for (const item of doc.querySelectorAll('#toolDiv a.toola')) {
            const t = inkBox(doc, item.querySelector('.toolb'));
            const b = box(item);
            if (!inside(t, b) || Math.abs(t.middle - b.middle) > 2) {
                wrong.push(`tool "${item.textContent}": ink ${f1(t.top)}..${f1(t.bottom)} in ${f1(b.top)}..${f1(b.bottom)}`);
            }
        }
        const rows = Array.from(doc.querySelectorAll('#tableDiv tbody td.rowCell'));
        for (const cell of rows) {
            const c = box(cell);
            for (const part of cell.querySelectorAll('.timeLine, .rowWidth, .rowLink')) {
                const t = inkBox(doc, part);
                if (!inside(t, c)) wrong.push(`row text "${part.textContent}" ${f1(t.top)}..${f1(t.bottom)} outside ${f1(c.top)}..${f1(c.bottom)}`);
            }
        }
        await screenshot('list');
        eq(wrong, []);
    });

test('dialog: the note dialog\'s button captions sit inside and on the middle of their faces',
    async ({ doc, eq, ok, click, until, screenshot }) => {
        const add = Array.from(doc.querySelectorAll('#toolDiv a.toola')).find((a) => a.textContent === '记事');
        ok(add, 'the toolbar has 记事');
        await click(add);
        await until(() => doc.getElementById('msgDiv'), 5000, 'the dialog opens');
        const wrong = [];
        for (const caption of doc.querySelectorAll('#msgDiv .g_d')) {
            const t = inkBox(doc, caption);
            const face = box(caption.closest('.g_a'));
            if (!inside(t, face) || Math.abs(t.middle - face.middle) > 2) {
                wrong.push(`button "${caption.textContent}": text ${f1(t.top)}..${f1(t.bottom)} on face ${f1(face.top)}..${f1(face.bottom)}`);
            }
        }
        await screenshot('dialog');
        eq(wrong, []);
    });

test('picture show: the hover toolbar is one 38-pixel row and no element of the page is drawn at size 0',
    async (t) => {
        const { win, doc, eq, until, screenshot } = t;
        await pictures.open(t);
        await pictures.hover(t);
        const bar = doc.getElementById('toolDiv');
        const parts = Array.from(bar.children, (e) => [e.id, Math.round(box(e).top), Math.round(box(e).bottom - box(e).top)]);
        eq(parts, [['tj', 6, 38], ['sc', 6, 38], ['sz', 6, 38], ['bf', 6, 38], ['toolImg', 6, 38]]);
        eq(Math.round(box(bar).bottom - box(bar).top), 38);
        const zero = Array.from(doc.querySelectorAll('*')).filter((e) => win.getComputedStyle(e).fontSize === '0px');
        eq(zero.map((e) => e.id || e.tagName), []);
        await pictures.still(t);
        await screenshot('picture-toolbar');
    });
