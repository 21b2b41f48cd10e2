/*
 * The month calendar's official days off (休) and adjusted workdays (班): a badge in the corner of
 * each such day with the holiday's name as the day's tooltip, the legend once beside the month's
 * navigation, and a line along the foot when the year on show, or in December the next one, is
 * not covered yet. Follows calendar-month.js in the calendar page; the about page has none.
 */

// Year -> what the native side answered for it, asked once per year and kept: { covered,
// nextCovered, days: { 'YYYY-MM-DD': [mark, name] }, problem }.
var rlHolidayYears = {};
// The height of the coverage line along the foot, 0 while it is hidden.
var rlHolidayNote = 0;

var RL_HOLIDAY_WORDS = { '休': '放假', '班': '调休上班' };

function InitHolidays(answer) {
    var year;
    try {
        year = JSON.parse(String(answer));
    } catch (e) {
        return;
    }
    if (!year || typeof year !== 'object' || typeof year.year !== 'number') return;
    rlHolidayYears[year.year] = {
        covered: year.covered === true,
        nextCovered: year.nextCovered === true,
        days: year.days && typeof year.days === 'object' ? year.days : {},
        problem: typeof year.problem === 'string' ? year.problem : ''
    };
}

function rlHolidayYear(y) {
    if (!rlHolidayYears[y]) {
        try {
            window.external.ServerFun('shzl', 'getHolidays', String(y), '', '', '');
        } catch (e) {
            rlHolidayYears[y] = { covered: false, nextCovered: true, days: {},
                                  problem: '放假安排读取失败：' + String(e && e.message ? e.message : e) };
        }
    }
    return rlHolidayYears[y] || { covered: false, nextCovered: true, days: {}, problem: '' };
}

// The native side imported a schedule: every year is asked again and the month drawn again.
function rlHolidaysChanged() {
    rlHolidayYears = {};
    if (El('SY')) changeCld();
}

// The window's sizes and the words the foot line's height was last measured at.
var rlFootMeasured = { text: '', sizes: null, height: 0 };

// The legend, written once beside the month's navigation; hidden when the window is too narrow
// (or its type too large) to leave it room there.
function rlHolidayLegend() {
    if (El('rlHolLegend')) return;
    var legend = Gel('div');
    legend.id = 'rlHolLegend';
    for (var mark in RL_HOLIDAY_WORDS) {
        var line = Gel('div');
        var badge = Gel('span');
        badge.className = 'rlHolBadge ' + (mark === '休' ? 'rlHolOff' : 'rlHolWork');
        badge.textContent = mark;
        line.appendChild(badge);
        line.appendChild(Gtext(mark === '休' ? '放假' : '上班'));
        legend.appendChild(line);
    }
    legend.title = '休：法定节假日放假　班：调休上班';
    document.body.appendChild(legend);
    rlFitLegend();
    // Whether it fits changes only when the page or the legend changes size; measuring it at every
    // month step would lay the page out there and then, before the month's own drawing needs it.
    if (typeof ResizeObserver === 'function') {
        var watch = new ResizeObserver(rlFitLegend);
        watch.observe(legend);
        watch.observe(document.documentElement);
    }
}

function rlFitLegend() {
    var legend = El('rlHolLegend');
    if (!legend) return;
    var nav = El('rlNav');
    var fits = !nav || legend.offsetWidth + 6 <= nav.getBoundingClientRect().left;
    legend.style.visibility = fits ? '' : 'hidden';
}

// The line along the foot that says which year is not covered yet, above the month's ledger.
function rlHolidayFoot(text) {
    var line = El('rlHolNote');
    if (!line && !text) return;
    if (!line) {
        line = Gel('div');
        line.id = 'rlHolNote';
        document.body.appendChild(line);
    }
    if (line.textContent !== text) line.textContent = text;
    line.title = text;
    line.style.display = text ? 'block' : 'none';
    // Its height changes only with its words and the window's size; measured once for each.
    var sizes = typeof rlKnownSizes === 'function' ? rlKnownSizes() : null;
    if (!text) {
        rlHolidayNote = 0;
    } else if (!sizes || rlFootMeasured.text !== text || rlFootMeasured.sizes !== sizes) {
        rlHolidayNote = line.offsetHeight;
        rlFootMeasured = { text: text, sizes: sizes, height: rlHolidayNote };
    } else {
        rlHolidayNote = rlFootMeasured.height;
    }
}

function rlHolidayMissing(y) {
    return y + ' 年放假安排尚未收录，可从系统菜单导入';
}

// Marks the days of month m (from 0) of year y; cells outside the month carry no mark.
function rlDrawHolidays(y, m) {
    rlHolidayLegend();
    var year = rlHolidayYear(y);
    var note = year.problem;
    if (!note && !year.covered) note = rlHolidayMissing(y);
    else if (!note && m === 11 && !year.nextCovered) note = rlHolidayMissing(y + 1);
    rlHolidayFoot(note);
    for (var n = 0; n < 42; n++) {
        var cell = El('GD' + n);
        if (!cell) continue;
        var i = n - cld.firstWeek;
        var day = i >= 0 && i < cld.length ? year.days[rlDateText(y, m, i + 1)] : null;
        var badge = El('HB' + n);
        if (!day || !Array.isArray(day)) {
            if (badge) badge.style.display = 'none';
            if (cell.title) cell.title = '';
            continue;
        }
        var mark = day[0] === '班' ? '班' : '休';
        if (!badge) {
            badge = Gel('span');
            badge.id = 'HB' + n;
            cell.appendChild(badge);
        }
        badge.className = 'rlHolBadge rlHolDay ' + (mark === '休' ? 'rlHolOff' : 'rlHolWork');
        if (badge.textContent !== mark) badge.textContent = mark;
        badge.style.display = '';
        var name = typeof day[1] === 'string' ? day[1] : '';
        cell.title = (name ? name + ' ' : '') + RL_HOLIDAY_WORDS[mark];
    }
}

// The width of each of a day's marks (kinds of them from top, each a line of the room left, as
// the calendar fits them) so that those reaching down to the day's badge end before it.
function rlHolidayMarkWidths(n, left, top, kinds, room, width) {
    var widths = [width, width, width];
    var badge = El('HB' + n);
    if (!badge || badge.style.display === 'none' || !kinds) return widths;
    var at = rlPagePos(badge);
    var line = kinds * 15 <= room ? 15 : Math.max(9, Math.floor(room / kinds));
    for (var k = 0; k < kinds; k++) {
        if (top + line * (k + 1) > at.y) widths[k] = Math.min(width, Math.floor(at.x - left - 2));
    }
    return widths;
}
