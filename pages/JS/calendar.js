/*
 * Tavelo month calendar: draws one month with lunar dates, festivals and solar terms, marks the
 * days that have notes, ledger entries or reminders, and opens the entries page for one day or
 * for the whole month. The calendar page and the about page both run it; the about page sets
 * RILI_ABOUT before loading this script.
 *
 * Loaded after the toolkit (JS 174), the lunar computation and the entry dialogs (JS 198).
 */

var rlAbout = typeof RILI_ABOUT !== 'undefined' && RILI_ABOUT === true;
var rlFirstYear = rlAbout ? 2000 : 2010;
var rlLastYear = LUNAR_LAST_YEAR;

// Entries as [kind, amount, text, time] rows when a caller hands the page rows ("getData");
// null until then. An empty answer leaves them as they are: rows of another month mark no day of
// this one.
var DataSet1 = null;
// Month record of the month on show.
var cld = null;
// What each day carries ('YYYY-MM-DD' -> summary): the native side's summary of the month on
// show, or gathered in one pass from DataSet1 whenever that changes.
var rlDays = null;
// Set when an answer has drawn the marks, so that a month drawn meanwhile needs no second pass.
var rlMarked = false;
// Set while the buttons move the restyled lists, so the lists' own change handler stays quiet.
var rlSyncing = false;

var RL_DATE = /^[0-9]{4}-[0-9]{2}-[0-9]{2}$/;

/* ---------------------------------------------------------------- texts */

function rlPad2(n) {
    return n < 10 ? '0' + n : String(n);
}

function rlDateText(y, m, d) {
    return y + '-' + rlPad2(m + 1) + '-' + rlPad2(d);
}

// The condition the entries page is filled with for one day (month m counted from 0).
function rlDayCondition(y, m, d) {
    var day = rlDateText(y, m, d);
    return " time>='" + day + " ' and time<='" + day + " 23:59:59' ORDER BY time DESC";
}

// The condition for a whole month; for December the bound is month 13 of the same year, which
// still sorts above every December time and below every time of the next year.
function rlMonthCondition(y, m) {
    return " time>='" + y + '-' + rlPad2(m + 1) + "-01' and time<'" + y + '-' + rlPad2(m + 2) +
        "-01' ORDER BY time DESC";
}

// Keeps the first two characters (whole characters, not halves of a surrogate pair) and shows
// that something was cut only when something was.
function rlCut(text) {
    var chars = Array.from(text);
    return chars.length > 2 ? chars.slice(0, 2).join('') + '..' : text;
}

// Sums of money are shown without the noise of binary fractions, so that adding 0.1 and 0.2
// shows 0.3, yet with every decimal a stored amount has.
function rlMoney(v) {
    var r = Math.round(v * 1e6) / 1e6;
    return String(r === 0 ? 0 : r);
}

/* ---------------------------------------------------------------- fitting texts into cells */

var rlMeasure = null;
// The lunar texts' own style, read once: every cell's is the same.
var rlLunarFont = null;

// The width of a text in a font, measured without laying the page out again.
function rlTextWidth(text, font) {
    if (!rlMeasure) rlMeasure = document.createElement('canvas').getContext('2d');
    rlMeasure.font = font;
    return rlMeasure.measureText(text).width;
}

function rlFontOf(e) {
    var s = window.getComputedStyle(e);
    return s.fontStyle + ' ' + s.fontWeight + ' ' + s.fontSize + ' ' + s.fontFamily;
}

// The figure written in units of 10^k, cut (never rounded up) to d decimals, without trailing
// zeros; worked on the digits, so that no binary fraction can carry it up to the next unit.
function rlCutDecimals(full, k, d) {
    var parts = full.split('.');
    var whole = parts[0].slice(0, parts[0].length - k) || '0';
    var dec = (parts[0].slice(parts[0].length - k) + (parts[1] || '')).slice(0, d).replace(/0+$/, '');
    return dec ? whole + '.' + dec : whole;
}

// The ways to write a figure v (0 or more) with its unit, fullest first: the figure itself, then
// in 万 or 亿 with fewer decimals, then its leading digits followed by an ellipsis. Every one of
// them reads as the figure or plainly as a part of it.
function rlShortForms(v, unit) {
    var full = rlMoney(v);
    var forms = [full + unit];
    if (unit) forms.push(full);
    var k = v >= 1e8 ? 8 : v >= 1e4 ? 4 : 0;
    if (k) {
        var name = k === 8 ? '亿' : '万';
        for (var d = 2; d >= 0; d--) {
            var f = rlCutDecimals(full, k, d) + name;
            if (forms.indexOf(f) < 0) forms.push(f);
        }
    }
    for (var k = full.length - 1; k >= 1; k--) {
        var head = full.slice(0, k).replace(/\.$/, '');
        if (head) forms.push(head + '\u2026');
    }
    return forms;
}

// The short forms of a signed sum: those of its size, with a minus sign before each when the sum,
// in cents, is below zero.
function rlSignedForms(v) {
    var negative = Math.round(v * 100) < 0;
    var forms = rlShortForms(Math.abs(v), '');
    return negative ? forms.map(function (f) { return '-' + f; }) : forms;
}

// The font of the marks' texts at a size ('' for their own), from their layer's style.
function rlMarkFont(layer) {
    var c = window.getComputedStyle(layer);
    return function (size) {
        return c.fontStyle + ' ' + c.fontWeight + ' ' + (size || c.fontSize) + ' ' + c.fontFamily;
    };
}

// Writes into span the fullest form that fits room pixels at 11, 10 or 9 pixels, after its
// leading blank or, when only that is too much, without it and with the spare pixels of space
// between the icon and the text narrowed to RL_GAP, so the text never touches its icon; what does
// not fit even then is cut by the ellipsis the mark's own style draws.
var RL_GAP = 2;

function rlFitText(span, forms, room, font, spare) {
    var sizes = ['', '10px', '9px'];
    var tight = room + (spare || 0) - RL_GAP;
    for (var i = 0; i < forms.length; i++) {
        for (var j = 0; j < sizes.length; j++) {
            if (rlTextWidth(' ' + forms[i], font(sizes[j])) <= room) {
                span.style.fontSize = sizes[j];
                span.textContent = ' ' + forms[i];
                return;
            }
            if (rlTextWidth(forms[i], font(sizes[j])) <= tight) {
                span.style.fontSize = sizes[j];
                span.textContent = forms[i];
                span.style.paddingLeft = RL_GAP + 'px';
                span.previousSibling.style.marginRight = '0';
                return;
            }
        }
    }
    span.style.fontSize = '9px';
    span.textContent = ' ' + forms[forms.length - 1];
}

// Fits a day's lunar text into room pixels beside its day number: smaller type first, then an
// ellipsis; the full text is the tooltip whenever it is not shown whole.
function rlFitLunar(ld, full, room) {
    ld.style.fontSize = '';
    ld.style.maxWidth = '';
    ld.title = full !== ld.textContent ? full : '';
    if (!ld.textContent) return;
    if (!rlLunarFont) {
        var c = window.getComputedStyle(ld);
        rlLunarFont = { fontStyle: c.fontStyle, fontWeight: c.fontWeight, fontSize: c.fontSize, fontFamily: c.fontFamily };
    }
    var s = rlLunarFont;
    var sizes = ['', '11px', '10px', '9px'];
    for (var i = 0; i < sizes.length; i++) {
        var font = s.fontStyle + ' ' + s.fontWeight + ' ' + (sizes[i] || s.fontSize) + ' ' + s.fontFamily;
        if (rlTextWidth(ld.textContent, font) <= room) {
            ld.style.fontSize = sizes[i];
            return;
        }
    }
    ld.style.fontSize = '9px';
    ld.style.maxWidth = Math.max(Math.floor(room), 0) + 'px';
    ld.title = full;
}

/* ---------------------------------------------------------------- keys */

// The day the keys act on; shown only once a key has moved it, so the pointer's look stays.
var rlSelDay = 0;
var rlKeysUsed = false;

function rlShowSelected() {
    var cells = document.querySelectorAll('#contBody td.rlSel');
    for (var i = 0; i < cells.length; i++) cells[i].classList.remove('rlSel');
    if (!rlKeysUsed || !cld) return;
    var cell = El('GD' + (cld.firstWeek + rlSelDay - 1));
    if (cell) cell.classList.add('rlSel');
}

// Moves the selected day by delta days, into the next or previous month when it leaves this one.
function rlMoveDay(delta) {
    var y = rlYear(), m = rlMonth();
    var d = new Date(y, m, rlSelDay + delta);
    if (d.getFullYear() < rlFirstYear || d.getFullYear() > rlLastYear) return;
    rlSelDay = d.getDate();
    if (d.getFullYear() !== y || d.getMonth() !== m) {
        rlSelectMonth(d.getFullYear(), d.getMonth());
        changeCld();
    } else {
        rlShowSelected();
    }
}

function rlMoveMonth(delta) {
    var y = rlYear(), m = rlMonth() + delta;
    if (m < 0) { m = 11; y--; }
    if (m > 11) { m = 0; y++; }
    if (y < rlFirstYear || y > rlLastYear) return;
    rlSelDay = Math.min(rlSelDay, calendar(y, m).length);
    rlSelectMonth(y, m);
    changeCld();
}

// Arrows move the selected day, Page Up and Page Down the month, Enter opens the day; keys typed
// into a field or a box over the calendar are theirs.
function rlKey(e) {
    var t = e.target;
    if (t && /^(INPUT|TEXTAREA|SELECT)$/.test(t.tagName)) return;
    if (El('msgDiv') || tvPickerIsOpen()) return;
    var moves = { ArrowLeft: -1, ArrowRight: 1, ArrowUp: -7, ArrowDown: 7 };
    if (e.key in moves) {
        rlKeysUsed = true;
        rlMoveDay(moves[e.key]);
    } else if (e.key === 'PageUp' || e.key === 'PageDown') {
        rlKeysUsed = true;
        rlMoveMonth(e.key === 'PageUp' ? -1 : 1);
    } else if (e.key === 'Enter') {
        if (cld) daypop(cld.firstWeek + rlSelDay - 1);
    } else {
        return;
    }
    e.preventDefault();
}

/* ---------------------------------------------------------------- selection */

function rlYear() {
    return El('SY').selectedIndex + rlFirstYear;
}

function rlMonth() {
    return El('SM').selectedIndex;
}

// Selects option n of a list and shows it in the list's restyled box as well, when it has one.
function rlSelect(sel, n) {
    if (n < 0 || n >= sel.options.length) return;
    var box = El('options_' + sel.name);
    if (box) {
        var i = Array.prototype.indexOf.call(document.getElementsByTagName('select'), sel);
        rlSyncing = true;
        try {
            clickOptions(i, n, sel.name);
        } finally {
            rlSyncing = false;
        }
    } else {
        sel.selectedIndex = n;
    }
}

function rlSelectMonth(y, m) {
    var sy = El('SY');
    var sm = El('SM');
    var yi = Math.min(Math.max(y - rlFirstYear, 0), sy.options.length - 1);
    if (sy.selectedIndex !== yi) rlSelect(sy, yi);
    if (sm.selectedIndex !== m) rlSelect(sm, m);
}

/* ---------------------------------------------------------------- cells */

function rlMakeRow(r) {
    var tr = Gel('tr');
    tr.id = 'TD' + r;
    tr.style.height = '43px';
    for (var c = 0; c < 7; c++) {
        var n = 7 * r + c;
        var td = Gel('td');
        td.id = 'GD' + n;
        td.className = c === 6 ? 'rlDay rlSat' : 'rlDay';
        var sd = Gel('span');
        sd.id = 'SD' + n;
        sd.className = 'rlSD';
        var ld = Gel('span');
        ld.id = 'LD' + n;
        ld.className = 'rlLD';
        td.appendChild(sd);
        td.appendChild(ld);
        td.onclick = (function (k) { return function () { daypop(k); }; })(n);
        tr.appendChild(td);
    }
    return tr;
}

// Writes the six rows of day cells while the page is parsed.
function rlWriteCells() {
    var body = El('contBody');
    for (var r = 0; r < 6; r++) body.appendChild(rlMakeRow(r));
}

function AddRow() {
    if (!El('TD5')) El('contBody').appendChild(rlMakeRow(5));
}

function rlSetText(e, text) {
    if (e.textContent !== text) e.textContent = text;
}

// The month on show is told to the window, so a page loaded again after its process died comes
// back on the same month.
function rlReportMonth(y, m) {
    var handlers = window.webkit && window.webkit.messageHandlers;
    if (!handlers || !handlers.taveloMonth) return;
    try {
        handlers.taveloMonth.postMessage(y + '-' + (m + 1));
    } catch (e) {
        // Without it the page starts on today's month when it is loaded again.
    }
}

// A month given as "YYYY-M" as { y, m } (m counted from 0) when it is one of the lists', else null.
function rlParseMonth(text) {
    var match = /^(\d{4})-(\d{1,2})$/.exec(String(text));
    if (!match) return null;
    var y = Number(match[1]);
    var m = Number(match[2]) - 1;
    if (y < rlFirstYear || y > rlLastYear || m < 0 || m > 11) return null;
    return { y: y, m: m };
}

// Shows a month given as "YYYY-M", as the window asks after loading the page again.
function rlShowMonth(text) {
    var month = rlParseMonth(text);
    if (!month) return;
    rlSelectMonth(month.y, month.m);
    changeCld();
}

// The month the entries list was showing when it led back here (its "日历" or Escape), taken
// once from the window's name, which a page load leaves; null when the calendar was opened
// otherwise.
function rlTakeListMonth() {
    try {
        var memory = JSON.parse(window.name || '{}');
        if (!memory || typeof memory !== 'object' || !('tvCalendarMonth' in memory)) return null;
        var month = rlParseMonth(memory.tvCalendarMonth);
        delete memory.tvCalendarMonth;
        window.name = JSON.stringify(memory);
        return month;
    } catch (e) {
        return null;
    }
}

function drawCld(y, m) {
    rlReportMonth(y, m);
    AddRow();
    cld = calendar(y, m);
    if (!rlSelDay) rlSelDay = y === tY && m === tM ? tD : 1;
    rlSelDay = Math.min(rlSelDay, cld.length);
    // Every cell is as wide as the others, and every day number has the same font.
    var cellWidth = El('GD0').clientWidth;
    var numberFont = rlFontOf(El('SD0'));
    for (var n = 0; n < 42; n++) {
        var cell = El('GD' + n);
        var sd = El('SD' + n);
        var ld = El('LD' + n);
        var i = n - cld.firstWeek;
        if (i < 0 || i >= cld.length) {
            cell.style.backgroundColor = '#f6f6f6';
            rlSetText(sd, '');
            rlSetText(ld, '');
            rlFitLunar(ld, '', 0);
            continue;
        }
        var day = cld[i];
        cell.style.backgroundColor = day.isToday && !rlAbout ? '#e1eaf5' : (day.isToday ? '#f6f6f6' : '#fff');
        sd.style.color = day.color;
        rlSetText(sd, String(i + 1));
        var text;
        var color = '';
        var full = null;
        if (day.lunarFestival) {
            full = day.lunarFestival;
            text = day.lunarFestival.length > 6 ? day.lunarFestival.substr(0, 4) + '\u2026' : day.lunarFestival;
            color = '#f15762';
        } else if (day.solarFestival) {
            text = day.solarFestival;
            color = '#f15762';
        } else if (day.solarTerms) {
            text = day.solarTerms;
        } else if (day.lDay === 1) {
            text = (day.isLeap ? '闰' : '') + toCn(day.lMonth) + '月';
        } else {
            text = cDay(day.lDay);
        }
        ld.style.color = color;
        rlSetText(ld, text.replace(/ +$/, ''));
        rlFitLunar(ld, (full || text).replace(/ +$/, ''),
            cellWidth - 2 - rlTextWidth(String(i + 1), numberFont) - 3);
    }
    rlShowSelected();
    ChangeRowHeight();
    if (!rlAskEntries(y, m)) drawIcon();
}

function changeCld() {
    drawCld(rlYear(), rlMonth());
}

function rlClientHeight() {
    return document.documentElement.clientHeight || window.innerHeight || 0;
}

// The month's ledger line along the foot of the calendar takes this much of its height.
var RL_TOTAL_HEIGHT = 18;

function ChangeRowHeight() {
    var rows = 6;
    if (El('SD35') && El('SD35').textContent === '') {
        DNode('TD5');
        rows = 5;
    } else if (!El('TD5')) {
        rows = 5;
    }
    var h = Math.floor((rlClientHeight() - 89 - (El('rlTotal') ? RL_TOTAL_HEIGHT : 0)) / rows);
    if (h < 20) h = 20;
    for (var r = 0; r < rows; r++) {
        var tr = El('TD' + r);
        if (tr) tr.style.height = h + 'px';
    }
}

/* ---------------------------------------------------------------- marks */

// One pass over all entries: each usable one is added to the summary of its day. An entry is
// usable when its time is a date, a blank and a time of day that the day's own condition would
// list, so that a mark never leads to an empty list; anything else is skipped.
function rlGatherDays(rows) {
    var days = new Map();
    for (var k = 0; k < rows.length; k++) {
        var row = rows[k];
        if (!row || typeof row !== 'object') continue;
        var t = row[3];
        if (typeof t !== 'string' || t.length < 11 || t.charCodeAt(10) !== 32) continue;
        var key = t.substr(0, 10);
        if (!RL_DATE.test(key) || t > key + ' 23:59:59') continue;
        var kind = row[0];
        if (kind !== 'sb' && kind !== 'jz' && kind !== 'tx') continue;
        var d = days.get(key);
        if (!d) {
            d = { sb: 0, sbText: '', jz: false, jzSum: 0, tx: 0, txText: '' };
            days.set(key, d);
        }
        var text = row[2] === undefined || row[2] === null ? '' : String(row[2]);
        if (kind === 'sb') {
            if (d.sb === 0) d.sbText = text;
            d.sb++;
        } else if (kind === 'jz') {
            var amount = Number(row[1]);
            d.jz = true;
            d.jzSum += isFinite(amount) ? amount : 0;
        } else {
            if (d.tx === 0) d.txText = text;
            d.tx++;
        }
    }
    return days;
}

// A mark's icon is its style's picture rather than a picture element of its own: a month draws
// some ninety of them, and each picture element would load its picture anew.
function rlKindBlock(iconClass, textClass, text, width) {
    var block = Gel('div');
    block.className = 'rlKind';
    block.style.width = width + 'px';
    var img = Gel('i');
    img.className = 'rlIcon ' + iconClass;
    var span = Gel('span');
    span.className = textClass;
    span.textContent = text;
    block.appendChild(img);
    block.appendChild(span);
    return block;
}

// A day with all three kinds under a festival that takes two lines does not leave room for
// three full-size marks when the month has six rows; the marks then shrink to the room left, so
// that they never cover the next row.
function rlFitMarks(box, room) {
    var kinds = box.children.length;
    if (kinds === 0 || kinds * 15 <= room) return;
    var line = Math.max(9, Math.floor(room / kinds));
    for (var i = 0; i < kinds; i++) {
        var block = box.children[i];
        block.style.height = (line - 1) + 'px';
        block.style.lineHeight = (line - 1) + 'px';
        block.style.fontSize = Math.min(11, line - 1) + 'px';
        var icon = block.firstChild;
        var side = Math.min(14, line - 1) + 'px';
        icon.style.height = side;
        icon.style.width = side;
    }
}

function rlPagePos(e) {
    var r = e.getBoundingClientRect();
    return { x: r.left + window.pageXOffset, y: r.top + window.pageYOffset, bottom: r.bottom + window.pageYOffset };
}

function drawIcon() {
    if (!rlDays && DataSet1 === null) return;
    var layer = El('ShowIcon');
    if (!layer) return;
    ClearChildrenNode(layer);
    var y = rlYear();
    var m = rlMonth();
    cld = calendar(y, m);
    if (!rlDays) rlDays = rlGatherDays(DataSet1);
    var prefix = y + '-' + rlPad2(m + 1) + '-';
    var layerPos = rlPagePos(layer);
    var font = rlMarkFont(layer);
    var fragment = document.createDocumentFragment();
    for (var i = 0; i < cld.length; i++) {
        var d = rlDays.get(prefix + rlPad2(i + 1));
        if (!d) continue;
        var n = i + cld.firstWeek;
        var cell = El('GD' + n);
        if (!cell) continue;
        var cellPos = rlPagePos(cell);
        // The marks start under the cell's texts, which take two lines when a festival wraps; the
        // lunar label's bottom padding is room for tall glyphs, not text.
        var ld = El('LD' + n);
        var ldBottom = rlPagePos(ld).bottom - (parseFloat(window.getComputedStyle(ld).paddingBottom) || 0);
        var textBottom = Math.max(rlPagePos(El('SD' + n)).bottom, ldBottom);
        var width = Math.min(50, cell.offsetWidth - 3);
        var box = Gel('div');
        box.id = 'MK' + n;
        box.className = 'rlMark';
        box.style.left = (cellPos.x + 2 - layerPos.x) + 'px';
        box.style.top = (textBottom + 2 - layerPos.y) + 'px';
        // Counts and sums too long for the mark are written shorter; the tooltip has them whole.
        if (d.sb) {
            var sb = rlKindBlock('rlIconSb', 'rlSbText',
                ' ' + (d.sb === 1 ? rlCut(d.sbText) : d.sb + '条'), width);
            if (d.sb > 1) rlFitText(sb.lastChild, rlShortForms(d.sb, '条'), width - 15, font);
            sb.title = d.sb === 1 ? d.sbText : d.sb + '条记事';
            box.appendChild(sb);
        }
        if (d.jz) {
            var jz = rlKindBlock('rlIconJz', 'rlJzText', ' ' + rlSignedForms(d.jzSum)[0], width);
            rlFitText(jz.lastChild, rlSignedForms(d.jzSum), width - 17, font, 4);
            jz.lastChild.style.color = Math.round(d.jzSum * 100) >= 0 ? 'red' : 'green';
            jz.title = '记账合计 ' + rlMoney(d.jzSum);
            box.appendChild(jz);
        }
        if (d.tx) {
            var tx = rlKindBlock('rlIconTx', 'rlTxText',
                ' ' + (d.tx === 1 ? rlCut(d.txText) : d.tx + '条'), width);
            if (d.tx > 1) rlFitText(tx.lastChild, rlShortForms(d.tx, '条'), width - 15, font);
            tx.title = d.tx === 1 ? d.txText : d.tx + '条提醒';
            box.appendChild(tx);
        }
        rlFitMarks(box, cellPos.y + cell.offsetHeight - (textBottom + 2));
        box.onclick = (function (k) { return function (e) { if (e) e.stopPropagation(); daypop(k); }; })(n);
        fragment.appendChild(box);
    }
    layer.appendChild(fragment);
}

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
    bar.appendChild(tool.tool);
}

// The line along the foot of the calendar that gives the month's ledger; the about page's bare
// calendar has none.
function rlBuildTotal() {
    if (rlAbout) return;
    var line = Gel('div');
    line.id = 'rlTotal';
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
        ChangeRowHeight();
        drawIcon();
    };
}

// The calendar's sizes do not wait on its pictures, so it is drawn and asks for its marks as soon
// as the document is parsed.
document.addEventListener('DOMContentLoaded', rlLoad, false);
