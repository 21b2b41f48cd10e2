/*
 * Tavelo import and export: everything or a range of days written as an iCalendar file or the
 * ledger as a CSV table, and iCalendar files from other programs read in after the person has
 * seen what they hold. The native side chooses the files and does the work on a thread of its
 * own; this page shows its progress, lets it be stopped and tells how it ended.
 */

var HTML_exchange = 217;

/* ---------------------------------------------------------------- asking the native side */

function exAsk(action, a1, a2, a3, a4) {
    try {
        window.external.ServerFun('exchange', action, a1 || '', a2 || '', a3 || '', a4 || '');
        return true;
    } catch (e) {
        exShowResult('failed', e && e.message ? String(e.message) : String(e));
        return false;
    }
}

/* ---------------------------------------------------------------- the export's choices */

function exIsDate(text) {
    var m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
    if (!m) return false;
    var y = Number(m[1]), mo = Number(m[2]), d = Number(m[3]);
    return y >= 1900 && y <= 2100 && mo >= 1 && mo <= 12 && d >= 1 && d <= tvMonthLength(y, mo - 1);
}

// The range as [from, to] ('' for no bound), or a reason it cannot be used.
function exRange() {
    if (!El('exRangeSome').checked) return { from: '', to: '' };
    var from = El('exFrom').value.trim(), to = El('exTo').value.trim();
    if (from && !exIsDate(from)) return { error: '开始日期应写成 YYYY-MM-DD，例如 2026-01-01。' };
    if (to && !exIsDate(to)) return { error: '结束日期应写成 YYYY-MM-DD，例如 2026-12-31。' };
    if (from && to && from > to) return { error: '开始日期在结束日期之后。' };
    return { from: from, to: to };
}

function exFormat() {
    return El('exFormatCsv').checked ? 'csv' : 'ics';
}

function exOptions() {
    var years = 0;
    if (El('exLunar').checked) {
        var text = El('exLunarYears').value.trim();
        years = /^\d{1,3}$/.test(text) ? Number(text) : NaN;
    }
    return { lunarYears: years, notesAsEvents: El('exNotesAsEvents').checked };
}

// The iCalendar choices only count for an iCalendar file.
function exFormatChanged() {
    var ics = exFormat() === 'ics';
    var parts = ['exLunar', 'exLunarYears', 'exNotesAsEvents'];
    for (var i = 0; i < parts.length; i++) El(parts[i]).disabled = !ics;
    El('exLunarLine').style.opacity = El('exNotesLine').style.opacity = ics ? '' : '0.5';
}

function exExport() {
    if (exBusy) return;
    var range = exRange();
    if (range.error) {
        exShowResult('failed', range.error);
        return;
    }
    var options = exOptions();
    if (exFormat() === 'ics' && El('exLunar').checked && !(options.lunarYears >= 1 && options.lunarYears <= 100)) {
        exShowResult('failed', '农历重复另写的年数应在 1 到 100 之间。');
        return;
    }
    exShowResult('', '');
    exAsk('export', exFormat(), range.from, range.to, JSON.stringify(options));
}

/* ---------------------------------------------------------------- the import */

function exChooseImport() {
    if (exBusy) return;
    exShowResult('', '');
    exShowPlan(null);
    exAsk('importChoose');
}

function exApplyImport() {
    if (exBusy) return;
    exShowPlan(null);
    exAsk('importApply');
}

function exDropImport() {
    exShowPlan(null);
    exAsk('importDrop');
}

function exLines(holder, lines) {
    ClearChildrenNode(holder);
    for (var i = 0; i < lines.length; i++) {
        var line = Gel('div');
        line.textContent = String(lines[i]);
        holder.appendChild(line);
    }
}

// What a file would bring: {file, lines, skipped, writable}; null hides it.
function exShowPlan(plan) {
    var box = El('exPlan');
    if (!plan) {
        box.style.display = 'none';
        return;
    }
    El('exPlanFile').textContent = String(plan.file || '');
    exLines(El('exPlanLines'), plan.lines instanceof Array ? plan.lines : []);
    exLines(El('exPlanSkipped'), plan.skipped instanceof Array ? plan.skipped : []);
    var buttons = El('exPlanButtons');
    ClearChildrenNode(buttons);
    if (plan.writable > 0) {
        var go = LButton('导入', 'exApplyImport');
        go.id = 'exApply';
        buttons.appendChild(go);
    }
    var drop = LButton(plan.writable > 0 ? '不导入' : '关闭', 'exDropImport');
    drop.id = 'exDrop';
    buttons.appendChild(drop);
    box.style.display = 'block';
    box.scrollIntoView({ block: 'nearest' });
    // Enter takes the file in, once its contents are on show.
    (El('exApply') || drop).focus();
}

/* ---------------------------------------------------------------- work under way */

var exBusy = false;

function exSetBusy(busy, what) {
    exBusy = busy;
    document.body.className = busy ? 'exBusy' : '';
    var inputs = document.querySelectorAll('.exIdleOnly input');
    for (var i = 0; i < inputs.length; i++) inputs[i].disabled = busy;
    if (!busy) exFormatChanged();
    El('exWork').style.display = busy ? 'block' : 'none';
    if (busy) {
        El('exWorkWhat').textContent = String(what || '');
        exShowProgress(0, 0);
        El('exWork').scrollIntoView({ block: 'nearest' });
    }
}

function exShowProgress(done, total) {
    var track = El('exTrack');
    if (!(total > 0)) {
        track.className = 'exUnknown';
        El('exFill').style.width = '';
        El('exPercent').textContent = '';
        return;
    }
    var share = Math.max(0, Math.min(1, done / total));
    track.className = '';
    El('exFill').style.width = (share * 100).toFixed(1) + '%';
    El('exPercent').textContent = Math.floor(share * 100) + '%';
}

function exCancel() {
    exAsk('cancel');
}

// kind is 'done', 'failed' or 'cancelled'; an empty text hides the line.
function exShowResult(kind, text) {
    var line = El('exResult');
    line.textContent = String(text || '');
    line.className = kind === 'done' ? 'exOk' : kind === 'cancelled' ? 'exCancelled' : 'exFailed';
    line.style.display = text ? 'block' : 'none';
    if (text) line.scrollIntoView({ block: 'nearest' });
}

function exParse(answer) {
    try {
        var value = JSON.parse(String(answer));
        return value && typeof value === 'object' ? value : null;
    } catch (e) {
        return null;
    }
}

/* ---------------------------------------------------------------- what the native side calls */

// Work began: {what}.
function tvExchangeStarted(answer) {
    var a = exParse(answer) || {};
    exShowResult('', '');
    exSetBusy(true, a.what);
}

// {done, total}; total 0 while not known.
function tvExchangeProgress(answer) {
    var a = exParse(answer);
    if (a && exBusy) exShowProgress(Number(a.done), Number(a.total));
}

// {kind, message, plan?}: the work ended; a read import file brings what it would import.
function tvExchangeEnded(answer) {
    var a = exParse(answer) || { kind: 'failed', message: '未能读懂程序的回答。' };
    exSetBusy(false);
    if (a.plan) exShowPlan(a.plan);
    exShowResult(a.kind, a.message);
}

// On coming back to the page: {busy, what, plan?}.
function tvExchangeState(answer) {
    var a = exParse(answer) || {};
    exSetBusy(!!a.busy, a.what);
    exShowPlan(a.plan || null);
}

/* ---------------------------------------------------------------- the page */

function exBack() {
    window.external.GotoRili('', '');
}

function exLoad() {
    var bar = El('exBar');
    var tool = new LTool();
    tool.SetData([['日历', 'exBack', img_image, 'exCalendar']]);
    bar.insertBefore(tool.tool, bar.firstChild);
    var exportButton = LButton('导出…', 'exExport');
    exportButton.id = 'exExportButton';
    El('exExportButtons').appendChild(exportButton);
    var importButton = LButton('选择文件…', 'exChooseImport');
    importButton.id = 'exImportButton';
    El('exImportButtons').appendChild(importButton);
    var cancel = LButton('取消', 'exCancel');
    cancel.id = 'exCancelButton';
    El('exCancelHolder').appendChild(cancel);
    El('exFormatIcs').onchange = El('exFormatCsv').onchange = exFormatChanged;
    var pickDay = function () { El('exRangeSome').checked = true; };
    El('exFrom').onfocus = El('exTo').onfocus = pickDay;
    var today = new Date();
    El('exFrom').value = today.getFullYear() + '-01-01';
    El('exTo').value = today.getFullYear() + '-12-31';
    exFormatChanged();
    exSetBusy(false);
    exAsk('state');
}
