/*
 * Tavelo ledger year: the twelve months of a year as a bar chart of income and spending with the
 * balance as a line, and the same figures in a table below; a month opens its list. The calendar
 * loads this script too, for tvOpenLedgerYear, which leads here.
 *
 * Every figure arrives as an exact decimal text and is shown as that text; numbers are made of
 * them only to draw.
 */

var HTML_ledgerYear = 214;
var LY_FIRST_YEAR = 1900;
var LY_LAST_YEAR = 2100;
var LY_SVG = 'http://www.w3.org/2000/svg';
var LY_INCOME = '#e0474c';
var LY_SPENDING = '#3a9d4f';
var LY_BALANCE = '#15428b';

// The year on show and the calendar's month to go back to (m counted from 0).
var lyYear = 0;
var lyMonth = 0;
// The last answer read, or null while none has been.
var lyData = null;

/* ---------------------------------------------------------------- leaving and coming back */

function lyMemory() {
    try {
        var m = JSON.parse(window.name || '{}');
        return m && typeof m === 'object' ? m : {};
    } catch (e) {
        return {};
    }
}

function lySetMemory(key, value) {
    var m = lyMemory();
    if (value === undefined) delete m[key];
    else m[key] = value;
    window.name = JSON.stringify(m);
}

// Opens the year page on year y, remembering month m (from 0) for the way back.
function tvOpenLedgerYear(y, m) {
    lySetMemory('tvLedgerYear', { y: y, m: m });
    window.external.GotoHtml(HTML_ledgerYear);
}

// Back to the calendar, on the remembered month of the year on show.
function lyBackToCalendar() {
    lySetMemory('tvCalendarMonth', lyYear + '-' + (lyMonth + 1));
    window.external.GotoRili('', '');
}

// The condition the entries page is filled with for month m (1 to 12) of the year on show, as
// the calendar sends it; December's bound is month 13.
function lyMonthCondition(m) {
    var pad = function (n) { return n < 10 ? '0' + n : String(n); };
    return " time>='" + lyYear + '-' + pad(m) + "-01' and time<'" + lyYear + '-' + pad(m + 1) +
        "-01' ORDER BY time DESC";
}

// Opens month m's list; the list leads back to the calendar on that month.
function lyOpenMonth(m) {
    lySetMemory('tvListMonth', lyYear + '年' + m + '月');
    try {
        window.external.ServerFun('shzl', 'getDataByData', lyMonthCondition(m), '', '', '');
    } catch (e) {
        lyShowFault('这个月的记录未能打开：' + (e && e.message ? e.message : e));
    }
}

/* ---------------------------------------------------------------- reading the year */

function lyShowFault(text) {
    var fault = El('lyFault');
    fault.textContent = text;
    fault.style.display = text ? 'block' : 'none';
}

function lyAsk(y) {
    if (y < LY_FIRST_YEAR || y > LY_LAST_YEAR) return;
    lyYear = y;
    El('lyYearText').textContent = y + ' 年';
    El('lyPrev').style.visibility = y > LY_FIRST_YEAR ? 'visible' : 'hidden';
    El('lyNext').style.visibility = y < LY_LAST_YEAR ? 'visible' : 'hidden';
    lyShowFault('');
    try {
        window.external.ServerFun('shzl', 'ledgerYear', String(y), '', '', '');
    } catch (e) {
        lyData = null;
        lyDraw();
        lyShowFault('年度账目读取失败：' + (e && e.message ? e.message : e));
    }
}

// A figure as the program sends it: a decimal text with an optional minus sign.
function lyIsAmount(text) {
    return typeof text === 'string' && /^-?[0-9]+(\.[0-9]+)?$/.test(text);
}

function lySumsOk(s) {
    return s && typeof s === 'object' && lyIsAmount(s.income) && lyIsAmount(s.spending) &&
        lyIsAmount(s.balance) && typeof s.count === 'number';
}

// The answer to "ledgerYear": {year, months: twelve {month, income, spending, balance, count},
// total}.
function InitLedgerYear(answer) {
    var data = null;
    try {
        data = JSON.parse(String(answer));
    } catch (e) {
        data = null;
    }
    var ok = data && data.year === lyYear && data.months instanceof Array &&
        data.months.length === 12 && lySumsOk(data.total);
    for (var i = 0; ok && i < 12; i++) ok = lySumsOk(data.months[i]) && data.months[i].month === i + 1;
    lyData = ok ? data : null;
    lyDraw();
    if (!ok) lyShowFault('年度账目的数据无法读取。');
}

/* ---------------------------------------------------------------- the chart */

function lySvg(tag, attrs, parent) {
    var e = document.createElementNS(LY_SVG, tag);
    for (var k in attrs) e.setAttribute(k, attrs[k]);
    if (parent) parent.appendChild(e);
    return e;
}

// A step of 1, 2 or 5 times a power of ten, about a quarter of the range.
function lyStep(range) {
    var rough = range / 4;
    var power = Math.pow(10, Math.floor(Math.log10(rough)));
    var f = rough / power;
    return (f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10) * power;
}

// An axis label: whole yuan, or 万 and 亿 for large ones.
function lyAxisText(v) {
    var a = Math.abs(v);
    var text = a >= 1e8 ? Number((v / 1e8).toPrecision(6)) + '亿'
        : a >= 1e4 ? Number((v / 1e4).toPrecision(6)) + '万'
        : String(Number(v.toPrecision(6)));
    return text;
}

function lyTextWidth(text) {
    var c = lyTextWidth.canvas || (lyTextWidth.canvas = document.createElement('canvas').getContext('2d'));
    c.font = '10px sans-serif';
    return c.measureText(text).width;
}

function lyDrawChart(holder, width, height) {
    ClearChildrenNode(holder);
    var svg = lySvg('svg', { id: 'lySvg', width: width, height: height, viewBox: '0 0 ' + width + ' ' + height });
    holder.appendChild(svg);
    if (!lyData || width < 60 || height < 60) return;
    var months = lyData.months;
    var top = 0, bottom = 0;
    for (var i = 0; i < 12; i++) {
        top = Math.max(top, Number(months[i].income), -Number(months[i].spending), Number(months[i].balance));
        bottom = Math.min(bottom, Number(months[i].balance));
    }
    if (top === bottom) top = 100;
    var step = lyStep(top - bottom);
    top = Math.ceil(top / step) * step;
    bottom = Math.floor(bottom / step) * step;
    var ticks = [];
    for (var t = bottom; t <= top + step / 2; t += step) ticks.push(Math.abs(t) < step / 1e6 ? 0 : t);
    var left = 6;
    for (var k = 0; k < ticks.length; k++) left = Math.max(left, lyTextWidth(lyAxisText(ticks[k])) + 8);
    left = Math.ceil(left);
    var plotTop = 24, plotBottom = height - 16, right = width - 6;
    var scale = (plotBottom - plotTop) / (top - bottom);
    var yOf = function (v) { return plotBottom - (v - bottom) * scale; };
    var axis = lySvg('g', { 'class': 'lyAxis' }, svg);
    lySvg('text', { x: 2, y: 11, 'class': 'lyUnit' }, axis).textContent = '元';
    for (k = 0; k < ticks.length; k++) {
        var y = Math.round(yOf(ticks[k])) + 0.5;
        lySvg('line', { x1: left, x2: right, y1: y, y2: y, 'class': ticks[k] === 0 ? 'lyZero' : 'lyGrid' }, axis);
        var label = lySvg('text', { x: left - 4, y: y + 3.5, 'text-anchor': 'end' }, axis);
        label.textContent = lyAxisText(ticks[k]);
    }
    var band = (right - left) / 12;
    var barWidth = Math.max(2, Math.floor(band * 0.34));
    var zero = yOf(0);
    var points = [];
    for (i = 0; i < 12; i++) {
        var m = months[i];
        var x = left + band * i;
        var mid = x + band / 2;
        var g = lySvg('g', { 'class': 'lyMonth', 'data-month': i + 1 }, svg);
        lySvg('title', {}, g).textContent = (i + 1) + '月  收入 ' + m.income + '  支出 ' + m.spending +
            '  结余 ' + m.balance + '  ' + m.count + '笔';
        // The whole band takes the click, so an empty month opens its list too.
        lySvg('rect', { x: x, y: plotTop, width: band, height: plotBottom - plotTop, 'class': 'lyHit' }, g);
        var bars = [['lyIncome', Number(m.income), mid - barWidth - 0.5],
                    ['lySpending', -Number(m.spending), mid + 0.5]];
        for (var b = 0; b < bars.length; b++) {
            if (!(bars[b][1] > 0)) continue;
            var h = bars[b][1] * scale;
            lySvg('rect', { x: bars[b][2], y: zero - h, width: barWidth, height: h,
                            'class': bars[b][0], 'data-value': bars[b][1] }, g);
        }
        lySvg('text', { x: mid, y: height - 4, 'text-anchor': 'middle', 'class': 'lyMonthText' }, g)
            .textContent = (i + 1) + '月';
        points.push(mid + ',' + yOf(Number(m.balance)));
        g.addEventListener('click', (function (n) { return function () { lyOpenMonth(n); }; })(i + 1), false);
    }
    lySvg('polyline', { points: points.join(' '), 'class': 'lyBalance' }, svg);
    for (i = 0; i < points.length; i++) {
        var p = points[i].split(',');
        lySvg('circle', { cx: p[0], cy: p[1], r: 2.5, 'class': 'lyPoint' }, svg);
    }
}

/* ---------------------------------------------------------------- the table */

function lyCell(row, text, className) {
    var td = Gel('td');
    if (className) td.className = className;
    td.textContent = text;
    td.title = text;
    row.appendChild(td);
    return td;
}

function lySignClass(text) {
    return /^-/.test(text) ? 'lyNeg' : /^0$/.test(text) ? '' : 'lyPos';
}

function lyFillRow(row, name, s) {
    lyCell(row, name, 'lyName');
    lyCell(row, s.income, 'lyNum ' + lySignClass(s.income));
    lyCell(row, s.spending, 'lyNum ' + lySignClass(s.spending));
    lyCell(row, s.balance, 'lyNum ' + lySignClass(s.balance));
    lyCell(row, String(s.count), 'lyNum');
}

function lyDrawTable(holder) {
    ClearChildrenNode(holder);
    var table = Gel('table');
    table.id = 'lyTableBody';
    var head = Gel('tr');
    head.className = 'lyHead';
    var names = ['月份', '收入', '支出', '结余', '笔数'];
    for (var i = 0; i < names.length; i++) lyCell(head, names[i], i ? 'lyNum' : 'lyName');
    table.appendChild(head);
    if (lyData) {
        for (i = 0; i < 12; i++) {
            var row = Gel('tr');
            row.className = 'lyRow';
            row.setAttribute('data-month', i + 1);
            lyFillRow(row, (i + 1) + '月', lyData.months[i]);
            row.addEventListener('click', (function (n) { return function () { lyOpenMonth(n); }; })(i + 1), false);
            table.appendChild(row);
        }
        var total = Gel('tr');
        total.className = 'lyTotal';
        lyFillRow(total, '全年', lyData.total);
        table.appendChild(total);
    }
    holder.appendChild(table);
}

/* ---------------------------------------------------------------- the page */

// Fits the chart into what the window leaves above the table.
function lyDraw() {
    var w = document.documentElement.clientWidth;
    var h = document.documentElement.clientHeight;
    var table = El('lyTable');
    lyDrawTable(table);
    // In a short window the chart keeps 80 pixels and the table scrolls below it.
    var above = El('lyBar').offsetHeight + El('lyFault').offsetHeight;
    table.style.maxHeight = Math.max(0, h - above - 80) + 'px';
    // Long figures take a smaller type before they would have to scroll.
    table.classList.remove('lySmall');
    if (table.scrollWidth > table.clientWidth) table.classList.add('lySmall');
    lyDrawChart(El('lyChart'), w, Math.max(80, h - above - table.offsetHeight));
}

function lyKey(e) {
    if (e.key === 'Escape') lyBackToCalendar();
    else if (e.key === 'ArrowLeft' || e.key === 'PageUp') lyAsk(lyYear - 1);
    else if (e.key === 'ArrowRight' || e.key === 'PageDown') lyAsk(lyYear + 1);
    else return;
    e.preventDefault();
}

// A link that shows the year delta years away.
function lyStepLink(id, text, title, delta) {
    var a = Gel('a');
    a.id = id;
    a.textContent = text;
    a.title = title;
    a.addEventListener('click', function () { lyAsk(lyYear + delta); }, false);
    return a;
}

function lyLoad() {
    var bar = El('lyBar');
    var tool = new LTool();
    tool.SetData([['日历', 'lyBackToCalendar', img_image, 'lyCalendar']]);
    bar.appendChild(tool.tool);
    var nav = Gel('div');
    nav.id = 'lyNav';
    var year = Gel('span');
    year.id = 'lyYearText';
    nav.appendChild(lyStepLink('lyPrev', '\u25c0', '上一年', -1));
    nav.appendChild(year);
    nav.appendChild(lyStepLink('lyNext', '\u25b6', '下一年', 1));
    bar.appendChild(nav);
    var legend = Gel('div');
    legend.id = 'lyLegend';
    var keys = [['lyKeyIncome', '收入'], ['lyKeySpending', '支出'], ['lyKeyBalance', '结余']];
    for (var i = 0; i < keys.length; i++) {
        var k = Gel('span');
        k.className = 'lyKey ' + keys[i][0];
        legend.appendChild(k);
        legend.appendChild(Gtext(keys[i][1]));
    }
    bar.appendChild(legend);
    var memory = lyMemory().tvLedgerYear;
    var today = new Date();
    var y = memory && memory.y >= LY_FIRST_YEAR && memory.y <= LY_LAST_YEAR ? Math.floor(memory.y) : today.getFullYear();
    lyMonth = memory && memory.m >= 0 && memory.m <= 11 ? Math.floor(memory.m) : today.getMonth();
    document.addEventListener('keydown', lyKey, false);
    window.onresize = lyDraw;
    lyAsk(y);
}

/* ---------------------------------------------------------------- on the calendar */

// The calendar's way to the year of the month on show.
function rlOpenLedgerYear() {
    tvOpenLedgerYear(rlYear(), rlMonth());
}

// The month's ledger at the foot of the calendar opens the year.
function rlLedgerYearLink(line) {
    line.classList.add('rlYearLink');
    line.addEventListener('click', rlOpenLedgerYear, false);
}
