// The import and export page (HTML 217) over the real routing and the window's own import and
// export work: the choices it sends, the mistakes it tells before asking, the native file dialog,
// the progress while work goes on, and what an import file holds shown as text before anything
// is written.
suite({
    page: 'tavelo://app/HTML/217',
    clock: '2012-05-15T10:00:00',
    size: [355, 490],
    sql: [
        "insert into shzl(time,type,cont,remark) values('2012-05-03 12:00','jz',-35.5,'午饭, \"汤\"')",
        "insert into shzl(time,type,cont,remark) values('2012-05-04 08:00','tx',0,'交电费')",
    ],
    files: [['exchange-import.ics', 'exchange-import.ics']],
});

const exports = (ctx) => ctx.sent().filter((r) => r[0] === 'exchange' && r[1] === 'export');
const result = (doc) => {
    const line = doc.getElementById('exResult');
    return line.style.display === 'none' ? '' : line.textContent;
};

test('the page asks how work stands when it opens and shows its choices', async (ctx) => {
    const { doc, eq, ok, until, screenshot } = ctx;
    await until(() => ctx.sent().some((r) => r[0] === 'exchange' && r[1] === 'state'), 3000, 'the state asked');
    eq(doc.getElementById('exFrom').value, '2012-01-01');
    eq(doc.getElementById('exTo').value, '2012-12-31');
    ok(doc.getElementById('exRangeAll').checked, 'everything by default');
    ok(doc.getElementById('exFormatIcs').checked, 'iCalendar by default');
    eq(doc.getElementById('exWork').style.display, 'none');
    await screenshot('page');
});

test('wrong ranges and year counts are told on the page and nothing is asked', async (ctx) => {
    const { doc, eq, click } = ctx;
    const cases = [
        ['2012-02-30', '2012-03-01', '10', '开始日期应写成 YYYY-MM-DD，例如 2026-01-01。'],
        ['2012-03-01', '12/31', '10', '结束日期应写成 YYYY-MM-DD，例如 2026-12-31。'],
        ['2012-06-01', '2012-05-01', '10', '开始日期在结束日期之后。'],
        ['2012-01-01', '2012-12-31', '0', '农历重复另写的年数应在 1 到 100 之间。'],
        ['2012-01-01', '2012-12-31', 'x', '农历重复另写的年数应在 1 到 100 之间。'],
    ];
    const before = exports(ctx).length;
    for (const [from, to, years, told] of cases) {
        doc.getElementById('exRangeSome').checked = true;
        doc.getElementById('exFrom').value = from;
        doc.getElementById('exTo').value = to;
        doc.getElementById('exLunarYears').value = years;
        await click(doc.getElementById('exExportButton'));
        eq(result(doc), told, from + ' ' + to + ' ' + years);
    }
    eq(exports(ctx).length, before, 'nothing was asked');
    doc.getElementById('exLunarYears').value = '10';
    doc.getElementById('exRangeAll').checked = true;
});

test('a CSV table leaves the iCalendar choices aside', async (ctx) => {
    const { doc, ok, click } = ctx;
    await click(doc.getElementById('exFormatCsv'));
    ok(doc.getElementById('exLunar').disabled && doc.getElementById('exNotesAsEvents').disabled, 'greyed');
    await click(doc.getElementById('exFormatIcs'));
    ok(!doc.getElementById('exLunar').disabled, 'back for iCalendar');
});

test('progress shows as a bar with its share, and the end is told in its colour', async (ctx) => {
    const { win, doc, eq, ok, screenshot } = ctx;
    win.tvExchangeStarted(JSON.stringify({ what: '正在导出到 /tmp/<b>x</b>.ics' }));
    eq(doc.getElementById('exWorkWhat').textContent, '正在导出到 /tmp/<b>x</b>.ics', 'as text');
    ok(doc.getElementById('exTrack').className === 'exUnknown', 'no share known yet');
    ok(doc.getElementById('exExportButton').closest('.exIdleOnly') && doc.body.className === 'exBusy', 'choices held');
    win.tvExchangeProgress(JSON.stringify({ done: 450, total: 1000 }));
    eq(doc.getElementById('exPercent').textContent, '45%');
    eq(doc.getElementById('exFill').style.width, '45%');
    await screenshot('progress');
    win.tvExchangeEnded(JSON.stringify({ kind: 'failed', message: '文件夹是只读的' }));
    eq(doc.getElementById('exWork').style.display, 'none');
    eq(result(doc), '文件夹是只读的');
    eq(doc.getElementById('exResult').className, 'exFailed');
    win.tvExchangeEnded('not json');
    eq(result(doc), '未能读懂程序的回答。');
});

test('what an import file holds is shown as text, with 导入 only when there is something to write',
    async (ctx) => {
        const { win, doc, eq, ok, screenshot } = ctx;
        win.tvExchangeEnded(JSON.stringify({
            kind: 'done', message: '',
            plan: {
                file: '/home/a/<i>cal</i>.ics', writable: 3,
                lines: ['提醒 2 条（新增 2）', '记事 1 条（新增 1）'],
                skipped: ['跳过 1 条：没有开始时间 <script>'],
            },
        }));
        eq(doc.getElementById('exPlanFile').textContent, '/home/a/<i>cal</i>.ics');
        eq(Array.from(doc.querySelectorAll('#exPlanLines div'), (d) => d.textContent),
            ['提醒 2 条（新增 2）', '记事 1 条（新增 1）']);
        eq(doc.querySelectorAll('#exPlan i, #exPlan script').length, 0, 'no markup made');
        ok(doc.getElementById('exApply'), '导入 offered');
        await screenshot('plan');
        win.tvExchangeEnded(JSON.stringify({
            kind: 'done', message: '', plan: { file: 'a.ics', writable: 0, lines: [], skipped: ['跳过 2 条'] },
        }));
        ok(!doc.getElementById('exApply'), 'nothing to write: no 导入');
        eq(doc.getElementById('exDrop').textContent.trim(), '关闭');
    });

test('日历 goes back to the calendar', async (ctx) => {
    const { doc, click, load, until } = ctx;
    await click(doc.getElementById('exCalendar'));
    await load();
    await until(() => doc.getElementById('SY'), 5000, 'the calendar');
});

// Exports and imports with the real work: the native dialog, the file written, the file read.
test('a cancelled file dialog leaves everything as it was', async (ctx) => {
    const { doc, click, chooseInDialog, eq } = ctx;
    await ctx.goto('tavelo://app/HTML/217');
    await click(doc.getElementById('exExportButton'));
    await chooseInDialog(null);
    eq(doc.getElementById('exWork').style.display, 'none');
    eq(result(doc), '');
});

test('the ledger goes to a CSV file chosen in the dialog, and the page tells what it wrote',
    async (ctx) => {
        const { doc, click, chooseInDialog, until, eq, workDir } = ctx;
        await click(doc.getElementById('exFormatCsv'));
        await click(doc.getElementById('exExportButton'));
        // The dialog offers a name and keeps its extension when another name is typed over it.
        await chooseInDialog(workDir() + '/ledger');
        await until(() => result(doc), 10000, 'the outcome');
        eq(result(doc), '已导出 1 条记账（合计 -35.5）到 ' + workDir() + '/ledger.csv');
        eq(doc.getElementById('exResult').className, 'exOk');
    });

test('everything goes to an iCalendar file, and reading it back finds nothing new to write',
    async (ctx) => {
        const { doc, click, chooseInDialog, until, eq, ok, workDir } = ctx;
        await click(doc.getElementById('exFormatIcs'));
        await click(doc.getElementById('exExportButton'));
        await chooseInDialog(workDir() + '/all');
        await until(() => result(doc), 10000, 'the outcome');
        eq(result(doc), '已导出提醒 1 条、记事 0 条、记账 1 条到 ' + workDir() + '/all.ics');
        await click(doc.getElementById('exImportButton'));
        await chooseInDialog(workDir() + '/all.ics');
        await until(() => doc.getElementById('exPlan').style.display === 'block', 10000, 'what the file holds');
        eq(Array.from(doc.querySelectorAll('#exPlanLines div'), (d) => d.textContent),
            ['提醒 1 条（已有且未变 1）', '记账 1 条（已有且未变 1）']);
        ok(!doc.getElementById('exApply'), 'nothing to write');
    });

test('another program\'s file is shown first, written on 导入, and a second reading adds nothing',
    async (ctx) => {
        const { doc, click, chooseInDialog, until, eq, ok, screenshot } = ctx;
        await click(doc.getElementById('exImportButton'));
        await chooseInDialog(ctx.workDir() + '/exchange-import.ics');
        await until(() => doc.getElementById('exPlan').style.display === 'block', 10000, 'what the file holds');
        eq(Array.from(doc.querySelectorAll('#exPlanLines div'), (d) => d.textContent),
            ['提醒 1 条（新增 1）', '记事 1 条（新增 1）']);
        ok(doc.getElementById('exPlanSkipped').textContent.includes('跳过 1 条'), doc.getElementById('exPlanSkipped').textContent);
        await screenshot('import-plan');
        await click(doc.getElementById('exApply'));
        await until(() => result(doc), 10000, 'the outcome');
        eq(result(doc), '已导入 2 条。');
        await click(doc.getElementById('exImportButton'));
        await chooseInDialog(ctx.workDir() + '/exchange-import.ics');
        await until(() => doc.getElementById('exPlan').style.display === 'block', 10000, 'the second reading');
        eq(Array.from(doc.querySelectorAll('#exPlanLines div'), (d) => d.textContent),
            ['提醒 1 条（已有且未变 1）', '记事 1 条（已有且未变 1）']);
    });
