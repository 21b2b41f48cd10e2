/*
 * The month calendar, its drawing: the six rows of day cells and the marks of what each day
 * carries. Follows calendar.js in the page.
 */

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
    var cellWidth = rlKnownSizes().cell;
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
    if (typeof rlDrawHolidays === 'function') rlDrawHolidays(y, m);
    ChangeRowHeight();
    if (!rlAskEntries(y, m)) drawIcon();
}

function changeCld() {
    drawCld(rlYear(), rlMonth());
}

// The page's height and a day cell's width change only with the window's size, and asking the
// engine for them lays the page out there and then; a month step keeps them rather than pay for
// a layout of its own before the one its drawing needs.
var rlSizes = null;

function rlKnownSizes() {
    if (!rlSizes) {
        rlSizes = {
            height: document.documentElement.clientHeight || window.innerHeight || 0,
            cell: El('GD0').clientWidth
        };
    }
    return rlSizes;
}

function rlClientHeight() {
    return rlKnownSizes().height;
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
    var foot = (El('rlTotal') ? RL_TOTAL_HEIGHT : 0) + (typeof rlHolidayNote === 'number' ? rlHolidayNote : 0);
    var h = Math.floor((rlClientHeight() - 89 - foot) / rows);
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
        var kinds = (d.sb ? 1 : 0) + (d.jz ? 1 : 0) + (d.tx ? 1 : 0);
        var room = cellPos.y + cell.offsetHeight - (textBottom + 2);
        // A day off's or workday's badge in the cell's corner narrows the marks that reach down to it.
        var widths = typeof rlHolidayMarkWidths === 'function'
            ? rlHolidayMarkWidths(n, cellPos.x + 2, textBottom + 2, kinds, room, width) : [width, width, width];
        var box = Gel('div');
        box.id = 'MK' + n;
        box.className = 'rlMark';
        box.style.left = (cellPos.x + 2 - layerPos.x) + 'px';
        box.style.top = (textBottom + 2 - layerPos.y) + 'px';
        // Counts and sums too long for the mark are written shorter; the tooltip has them whole.
        if (d.sb) {
            width = widths[box.children.length];
            var sb = rlKindBlock('rlIconSb', 'rlSbText',
                ' ' + (d.sb === 1 ? rlCut(d.sbText) : d.sb + '条'), width);
            if (d.sb > 1) rlFitText(sb.lastChild, rlShortForms(d.sb, '条'), width - 15, font);
            sb.title = d.sb === 1 ? d.sbText : d.sb + '条记事';
            box.appendChild(sb);
        }
        if (d.jz) {
            width = widths[box.children.length];
            var jz = rlKindBlock('rlIconJz', 'rlJzText', ' ' + rlSignedForms(d.jzSum)[0], width);
            rlFitText(jz.lastChild, rlSignedForms(d.jzSum), width - 17, font, 4);
            jz.lastChild.style.color = Math.round(d.jzSum * 100) >= 0 ? 'red' : 'green';
            jz.title = '记账合计 ' + rlMoney(d.jzSum);
            box.appendChild(jz);
        }
        if (d.tx) {
            width = widths[box.children.length];
            var tx = rlKindBlock('rlIconTx', 'rlTxText',
                ' ' + (d.tx === 1 ? rlCut(d.txText) : d.tx + '条'), width);
            if (d.tx > 1) rlFitText(tx.lastChild, rlShortForms(d.tx, '条'), width - 15, font);
            tx.title = d.tx === 1 ? d.txText : d.tx + '条提醒';
            box.appendChild(tx);
        }
        rlFitMarks(box, room);
        box.onclick = (function (k) { return function (e) { if (e) e.stopPropagation(); daypop(k); }; })(n);
        fragment.appendChild(box);
    }
    layer.appendChild(fragment);
}
