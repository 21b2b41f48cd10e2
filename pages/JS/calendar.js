/*
 * Tavelo month calendar: draws one month with lunar dates, festivals and solar terms, marks the
 * days that have notes, ledger entries or reminders, and opens the entries page for one day or
 * for the whole month. The calendar page and the about page both run it; the about page sets
 * RILI_ABOUT before loading this script.
 *
 * Loaded after the toolkit (JS 174 and its parts), the lunar computation and the entry dialogs
 * (JS 198). This part holds the month's state, its texts, the fitting of texts into cells, the
 * keys and the selection; calendar-month.js draws the month and calendar-data.js reads its data.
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
// Widths already measured, by font and text: a month measures the same day numbers and lunar
// names again and again, and setting a font on the canvas is the costly part.
var rlWidths = new Map();

function rlTextWidth(text, font) {
    var key = font + '\n' + text;
    var width = rlWidths.get(key);
    if (width !== undefined) return width;
    if (!rlMeasure) rlMeasure = document.createElement('canvas').getContext('2d');
    rlMeasure.font = font;
    width = rlMeasure.measureText(text).width;
    if (rlWidths.size > 4000) rlWidths.clear();
    rlWidths.set(key, width);
    return width;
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
