/*
 * The month calendar, its data: the requests for what the month's days carry and the answers,
 * the month navigation, and the page's start-up. Follows calendar-month.js in the page.
 */

/* ---------------------------------------------------------------- requests */

// The first and last day of the month on show: only its days carry marks.
function rlMonthDays(y, m) {
    return [rlDateText(y, m, 1), rlDateText(y, m, calendar(y, m).length)];
}

// Asks for what the month's days carry, summed up per day, so that a month costs the same however
// many entries it or any other month holds; true when the answer has drawn the marks.
function rlAskEntries(y, m) {
    var days = rlMonthDays(y, m);
    rlMarked = false;
    try {
        window.external.ServerFun('shzl', 'getDayMarks', days[0], days[1], '', '');
    } catch (e) {
        // The native side says why the database could not be read.
        rlShowFault(e, '无法读取记录：');
    }
    return rlMarked;
}

// A request or an answer that failed is said in the toolbar rather than left as missing marks;
// with a lead, the reason itself is the notice, as text.
function rlShowFault(error, lead) {
    var box = El('rlFault');
    var text = String(error && error.message ? error.message : error);
    if (window.console) console.error('Tavelo calendar: ' + text);
    if (!box) return;
    box.textContent = lead ? lead + text : '记录读取失败';
    box.title = text;
    box.style.display = 'block';
}

function rlHideFault() {
    var fault = El('rlFault');
    if (fault) fault.style.display = 'none';
}

// The calendar's own answers are JSON, read as data whatever their size; an answer in the older
// script form is still read by evaluating it.
function rlReadRows(answer) {
    try {
        return JSON.parse(answer);
    } catch (e) {
        return new Function('return ' + answer + ';')();
    }
}

function InitData(answer) {
    if (answer === ']' || answer === undefined || answer === null || answer === '') {
        rlHideFault();
        return;
    }
    var rows;
    try {
        rows = rlReadRows(String(answer));
        if (!Array.isArray(rows)) throw new Error('the answer is not a list of entries');
    } catch (e) {
        rlShowFault(e);
        return;
    }
    rlHideFault();
    DataSet1 = rows;
    rlDays = null;
    drawIcon();
    rlMarked = true;
}

// The answer to "getDayMarks": for each day with entries, [day, notes, first note, ledger
// entries, ledger sum, reminders, first reminder]; it replaces the marks of the month on show.
function InitMarks(answer) {
    var days = new Map();
    try {
        var list = JSON.parse(String(answer));
        if (!Array.isArray(list)) throw new Error('the answer is not a list of days');
        for (var k = 0; k < list.length; k++) {
            var d = list[k];
            if (!Array.isArray(d) || typeof d[0] !== 'string') continue;
            days.set(d[0], {
                sb: Number(d[1]) || 0, sbText: d[2] === null || d[2] === undefined ? '' : String(d[2]),
                jz: Number(d[3]) > 0, jzSum: Number(d[4]) || 0,
                tx: Number(d[5]) || 0, txText: d[6] === null || d[6] === undefined ? '' : String(d[6])
            });
        }
    } catch (e) {
        rlShowFault(e);
        return;
    }
    rlHideFault();
    rlDays = days;
    drawIcon();
    rlMarked = true;
}

// The answer to the month's marks that gives its ledger, [income, spending, balance], shown along
// the foot of the calendar.
function InitMonthTotal(answer) {
    var line = El('rlTotal');
    if (line) tvMonthTotalLine(line, answer);
}

// The balance in the toolbar: red from zero up, green with its minus sign below zero.
function setZJVal(value) {
    var box = El('ZJVal');
    var text = String(value);
    var n = Number(text);
    if (!box || text === '' || !isFinite(n)) return;
    box.style.color = n >= 0 ? 'red' : 'green';
    box.textContent = text.trim();
}

function daypop(n) {
    if (!cld) return;
    var i = n - cld.firstWeek;
    if (i < 0 || i >= cld.length) return;
    var y = rlYear();
    var m = rlMonth();
    window.external.ServerFun('shzl', 'SetData', y + '|' + m + '|' + (i + 1), '', '', '');
    window.external.ServerFun('shzl', 'getDataByData', rlDayCondition(y, m, i + 1), '', '', '');
}

// The entries page names an empty month's list by the month the calendar remembers here.
function rlMonthQuery() {
    try {
        var memory = JSON.parse(window.name || '{}');
        if (!memory || typeof memory !== 'object') memory = {};
        memory.tvListMonth = rlYear() + '年' + (rlMonth() + 1) + '月';
        window.name = JSON.stringify(memory);
    } catch (e) {
        window.name = JSON.stringify({ tvListMonth: rlYear() + '年' + (rlMonth() + 1) + '月' });
    }
    window.external.ServerFun('shzl', 'getDataByData', rlMonthCondition(rlYear(), rlMonth()), '', '', '');
}

/* ---------------------------------------------------------------- navigation */

// At the ends of the year list the month buttons stay on the month on show, as the year buttons
// do, rather than jumping to the other end of the same year.
function pushBtm(key) {
    var y = rlYear();
    var m = rlMonth();
    switch (key) {
    case 'yearBack':
        if (y > rlFirstYear) rlSelectMonth(y - 1, m);
        break;
    case 'yearForward':
        if (y < rlLastYear) rlSelectMonth(y + 1, m);
        break;
    case 'monthBack':
        if (m > 0) rlSelectMonth(y, m - 1);
        else if (y > rlFirstYear) rlSelectMonth(y - 1, 11);
        break;
    case 'monthForward':
        if (m < 11) rlSelectMonth(y, m + 1);
        else if (y < rlLastYear) rlSelectMonth(y + 1, 0);
        break;
    case 'today':
        rlSelectMonth(tY, tM);
        break;
    }
    changeCld();
}

function rlListChanged() {
    if (!rlSyncing) changeCld();
}

/* ---------------------------------------------------------------- page */

function rlTarget(e) {
    var t = e && e.target;
    if (t && t.nodeType === 3) t = t.parentNode;
    return t && t.tagName ? t : null;
}

// Clicks outside the date picker close it; clicks outside an hour or minute panel close that.
function rlDocumentClick(e) {
    tvDocumentClick(e);
    var t = rlTarget(e);
    if (!t || t.tagName === 'INPUT') return;
    if (t.closest && t.closest('[IsTime1]')) return;
    if (typeof tvCloseTimePanel === 'function') tvCloseTimePanel();
}

function rlBuildLists() {
    var sy = El('SY');
    var sm = El('SM');
    for (var y = rlFirstYear; y <= rlLastYear; y++) sy.options.add(new Option(y + '年', String(y)));
    for (var m = 1; m <= 12; m++) sm.options.add(new Option(m + '月', String(m)));
    sy.onchange = rlListChanged;
    sm.onchange = rlListChanged;
}

function rlNavImage(holder, src, alt, key) {
    var block = Gel('div');
    block.className = 'rlBtn';
    var img = GIm(src, alt, 'rl_' + key);
    img.title = alt;
    img.onmousedown = function (e) {
        if (e) e.preventDefault();
        pushBtm(key);
    };
    block.appendChild(img);
    holder.appendChild(block);
}

function rlListBox(holder, name, boxClass) {
    var box = Gel('div');
    box.className = boxClass;
    var sel = Gel('select');
    sel.name = name;
    sel.id = name;
    box.appendChild(sel);
    holder.appendChild(box);
}

// Writes the month table (navigation row, weekday heads, six rows of day cells) and the
// places of the toolbar and the mark layer; runs while the page is parsed.
function rlWritePage() {
    var body = document.body;
    var show = Gel('div');
    show.id = 'showDiv';
    body.appendChild(show);
    var bar = Gel('div');
    bar.id = 'tool';
    body.appendChild(bar);

    var form = Gel('form');
    form.name = 'CLD';
    form.id = 'CLD';
    form.onsubmit = function () { return false; };
    var table = Gel('table');
    table.id = 'contTable';
    var head = Gel('thead');
    var navRow = Gel('tr');
    var navCell = Gel('td');
    navCell.colSpan = 7;
    navCell.className = 'rlNavCell';
    var nav = Gel('div');
    nav.id = 'rlNav';
    rlNavImage(nav, img_control_rewind_blue, '前一年', 'yearBack');
    rlNavImage(nav, img_control_play_left_blue, '前一月', 'monthBack');
    rlListBox(nav, 'SY', 'LSelWidth80');
    rlListBox(nav, 'SM', 'LSelWidth60');
    rlNavImage(nav, img_control_play_blue, '后一月', 'monthForward');
    rlNavImage(nav, img_control_fastforward_blue, '后一年', 'yearForward');
    rlNavImage(nav, img_control_repeat_blue, '今天', 'today');
    navCell.appendChild(nav);
    navRow.appendChild(navCell);
    head.appendChild(navRow);
    var weekRow = Gel('tr');
    for (var w = 0; w < 7; w++) {
        var th = Gel('td');
        th.className = 'rlWeek';
        th.textContent = nStr1[w];
        weekRow.appendChild(th);
    }
    head.appendChild(weekRow);
    table.appendChild(head);
    var tbody = Gel('tbody');
    tbody.id = 'contBody';
    table.appendChild(tbody);
    form.appendChild(table);
    body.appendChild(form);

    rlBuildLists();
    rlWriteCells();
}

function rlBuildTool() {
    var bar = El('tool');
    bar.className = 'LGird_table_head';
    var zj = Gel('div');
    zj.id = 'ZJVal';
    if (rlAbout) zj.style.left = '22px';
    bar.appendChild(zj);
    var fault = Gel('div');
    fault.id = 'rlFault';
    fault.textContent = '记录读取失败';
    bar.appendChild(fault);
    var tool = new LTool();
    tool.SetData([
        ['当月记录', 'rlMonthQuery', img_image, 'rlMonthItem'],
        ['|'],
        ['记事', 'EventAddSb', img_sb, 'rlSbItem'],
        ['记账', 'EventAddJz', img_calculator, 'rlJzItem'],
        ['提醒', 'EventAddTx', img_clock_add, 'rlTxItem']
    ]);
    // The search field comes first: the toolbar stands at the right, so the items keep their places.
    if (typeof tvSearchField === 'function') tool.tool.insertBefore(tvSearchField(), tool.tool.firstChild);
    bar.appendChild(tool.tool);
}

// The line along the foot of the calendar that gives the month's ledger; the about page's bare
// calendar has none.
function rlBuildTotal() {
    if (rlAbout) return;
    var line = Gel('div');
    line.id = 'rlTotal';
    rlLedgerYearLink(line);
    document.body.appendChild(line);
}

// An opened list of years or months scrolls within the window, starting at the chosen item.
function rlFitLists() {
    var names = ['SY', 'SM'];
    for (var i = 0; i < names.length; i++) {
        var list = El('options_' + names[i]);
        if (!list || typeof MutationObserver !== 'function') continue;
        new MutationObserver((function (l, name) {
            return function () {
                if (l.style.display !== 'block') return;
                var top = l.getBoundingClientRect().top;
                var fit = Math.max(48, Math.floor(rlClientHeight() - top - 4)) + 'px';
                // Only a change is written: the write is itself a change of the style seen here.
                if (l.style.maxHeight === fit) return;
                l.style.maxHeight = fit;
                var chosen = El('selected_' + name);
                if (chosen) l.scrollTop = chosen.offsetTop - (l.clientHeight - chosen.offsetHeight) / 2;
            };
        })(list, names[i])).observe(list, { attributes: true, attributeFilter: ['style'] });
    }
}

function rlBuildLayer() {
    var holder = El('showDiv');
    var layer = Gel('div');
    layer.id = 'ShowIcon';
    holder.appendChild(layer);
}

function rlLoad() {
    rlBuildTool();
    rlBuildLayer();
    rlBuildTotal();
    var back = rlAbout ? null : rlTakeListMonth();
    if (back) rlSelectMonth(back.y, back.m);
    else rlSelectMonth(tY, tM);
    drawCld(rlYear(), rlMonth());
    initSelect();
    rlFitLists();
    if (typeof setHtmlNo === 'function') setHtmlNo(HTML_rili);
    document.onclick = rlDocumentClick;
    document.addEventListener('keydown', rlKey, false);
    window.onresize = function () {
        rlSizes = null;
        ChangeRowHeight();
        drawIcon();
    };
}

// The calendar's sizes do not wait on its pictures, so it is drawn and asks for its marks as soon
// as the document is parsed.
document.addEventListener('DOMContentLoaded', rlLoad, false);
