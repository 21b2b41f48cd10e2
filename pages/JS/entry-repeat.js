/* Tavelo entry dialogs, continued: how a note or a reminder repeats (重复 and 结束), how early a
   reminder is announced (提前提醒), and the rule in the native side's words. Follows
   entry-dialogs.js in the page. */

var tvWeekCodes = ['MO', 'TU', 'WE', 'TH', 'FR', 'SA', 'SU'];
var tvWeekNames = '一二三四五六日';

var tvRepeatChoices = [['不重复', 'none'], ['每天', 'daily'], ['每周', 'weekly'], ['每月', 'monthly'],
                       ['每年（公历）', 'yearly'], ['每月（农历）', 'lmonthly'], ['每年（农历）', 'lyearly']];
var tvEndChoices = [['永不结束', 'never'], ['到某日', 'until'], ['共几次', 'count']];
var tvAdvanceChoices = [['准时', 'none'], ['分钟前', 'min'], ['天前', 'day']];

// A rule the controls cannot express (one written elsewhere) is kept as it is unless changed.
var tvKeptRule = '';
// The rule and start last asked about, so that a click that changes nothing asks nothing.
var tvWordsAsked = null;
// The choice shown before the last change: 每周 presets the start's weekday when it is chosen.
var tvLastFreq = 'none';

function tvRepeatDate(text) {
    var d = /^\s*(\d{4})-(\d{1,2})-(\d{1,2})\s*$/.exec(tvHalfWidth(text));
    if (!d) return null;
    var y = parseInt(d[1], 10), m = parseInt(d[2], 10), day = parseInt(d[3], 10);
    if (y < 1000 || m < 1 || m > 12 || day < 1 || day > tvMonthLength(y, m - 1)) return null;
    return new Date(y, m - 1, day);
}

// The RRULE text a choice writes for an entry starting on startText ("YYYY-MM-DD"): {rule} or
// {problem} saying in words what to fix. Lunar choices take the start's lunar month and day; a
// leap month or a 三十 the coming years may lack falls back to the day before.
function tvRuleText(c, startText) {
    if (c.freq === 'none') return { rule: '' };
    if (c.freq === 'kept') return { rule: tvKeptRule };
    var start = tvRepeatDate(startText);
    if (!start) return { problem: '请先填写正确的日期。' };
    var rule;
    if (c.freq === 'daily') {
        rule = 'FREQ=DAILY';
    } else if (c.freq === 'weekly') {
        var days = [];
        for (var i = 0; i < 7; i++) if (c.days.charAt(i) === '1') days.push(tvWeekCodes[i]);
        if (!days.length) return { problem: '每周重复时请至少选一天。' };
        rule = 'FREQ=WEEKLY;BYDAY=' + days.join(',');
    } else if (c.freq === 'monthly') {
        rule = 'FREQ=MONTHLY;BYMONTHDAY=' + (c.monthDay === 'last' ? -1 : start.getDate());
    } else if (c.freq === 'yearly') {
        rule = 'FREQ=YEARLY';
    } else {
        var l = typeof Lunar === 'function' ? Lunar(start) : null;
        if (!l) return { problem: '这一天不在农历可推算的年份内。' };
        var skip = l.isLeap || l.day === 30 ? ';SKIP=BACKWARD' : '';
        rule = c.freq === 'lmonthly'
            ? 'RSCALE=CHINESE;FREQ=MONTHLY;BYMONTHDAY=' + l.day + (l.day === 30 ? ';SKIP=BACKWARD' : '')
            : 'RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=' + l.month + (l.isLeap ? 'L' : '') + ';BYMONTHDAY=' + l.day + skip;
    }
    if (c.end === 'until') {
        var until = tvRepeatDate(c.until);
        if (!until) return { problem: '请填写正确的结束日期。' };
        rule += ';UNTIL=' + tvDateText(until).replace(/-/g, '');
    } else if (c.end === 'count') {
        var n = /^\s*(\d{1,4})\s*$/.exec(tvHalfWidth(c.count));
        if (!n || parseInt(n[1], 10) < 1) return { problem: '请填写共重复几次（1 到 9999）。' };
        rule += ';COUNT=' + parseInt(n[1], 10);
    }
    return { rule: rule };
}

// The advance in minutes, or null when its number is not a whole number of 1 or more.
function tvAdvanceMinutes(unit, text) {
    if (unit === 'none') return 0;
    var n = /^\s*(\d{1,5})\s*$/.exec(tvHalfWidth(text));
    if (!n || parseInt(n[1], 10) < 1) return null;
    var minutes = parseInt(n[1], 10) * (unit === 'day' ? 1440 : 1);
    return minutes <= 366 * 1440 ? minutes : null;
}

/* ---------------------------------------------------------------- the controls */

function tvRepeatRow(label, id) {
    var row = Gel('div');
    row.className = 'tvRepeatRow';
    if (id) row.id = id;
    if (label !== null) {
        var l = Gel('span');
        l.className = 'tvRepeatLabel';
        l.appendChild(Gtext(label));
        row.appendChild(l);
    }
    return row;
}

function tvRepeatSelect(row, name, widthClass, choices) {
    var holder = Gel('div');
    holder.className = widthClass + ' tvRepeatList';
    holder.appendChild(GetFormEl({ type: 'select', name: name, id: name, options: choices }));
    row.appendChild(holder);
}

function tvRepeatField(row, id, width, after) {
    var f = tvDlgField(id, width, '');
    f.className = 'tvRepeatField';
    row.appendChild(f);
    if (after) {
        var a = Gel('span');
        a.id = id + 'Unit';
        a.className = 'tvRepeatUnit';
        a.appendChild(Gtext(after));
        row.appendChild(a);
    }
    return f;
}

// Appends the repeat rows (and for a reminder the advance row) to the dialog's body.
function tvRepeatControls(body, desc) {
    tvKeptRule = '';
    tvWordsAsked = null;
    tvLastFreq = 'none';
    var box = Gel('div');
    box.id = 'tvRepeatBox';
    // Only this occurrence changes: it becomes an entry of its own that does not repeat.
    if (desc.scope === 'one') box.style.display = 'none';
    var choose = tvRepeatRow('重复', 'tvRepeatChoose');
    tvRepeatSelect(choose, 'tvRepeat', 'LSelWidth100', tvRepeatChoices);
    var monthDay = Gel('div');
    monthDay.id = 'tvMonthDayBox';
    tvRepeatSelect(monthDay, 'tvMonthDay', 'LSelWidth80', [['几号', 'day'], ['最后一天', 'last']]);
    choose.appendChild(monthDay);
    box.appendChild(choose);

    var week = tvRepeatRow(null, 'tvWeekRow');
    for (var i = 0; i < 7; i++) {
        var t = Gel('span');
        t.className = 'tvWeekDay';
        t.id = 'tvWeek' + i;
        t.title = '星期' + tvWeekNames.charAt(i);
        t.appendChild(Gtext(tvWeekNames.charAt(i)));
        t.onclick = function () {
            this.className = this.className === 'tvWeekDay' ? 'tvWeekDay tvWeekOn' : 'tvWeekDay';
            tvRepeatRefresh();
        };
        week.appendChild(t);
    }
    box.appendChild(week);

    var end = tvRepeatRow('结束', 'tvEndRow');
    tvRepeatSelect(end, 'tvEnd', 'LSelWidth80', tvEndChoices);
    var until = tvRepeatField(end, 'tvUntil', 72, null);
    until.onclick = function () { setday(this); };
    tvRepeatField(end, 'tvCount', 30, '次');
    box.appendChild(end);

    var words = Gel('div');
    words.id = 'tvRuleWords';
    box.appendChild(words);
    body.appendChild(box);

    if (desc.kind === 'tx') {
        var advance = tvRepeatRow('提前提醒', 'tvAdvanceRow');
        tvRepeatSelect(advance, 'tvAdvance', 'LSelWidth80', tvAdvanceChoices);
        tvRepeatField(advance, 'tvAdvanceN', 30, null);
        body.appendChild(advance);
    }
}

// The controls' state as the drafts keep it, or null when the dialog has none.
function tvRepeatState() {
    if (!El('tvRepeat')) return null;
    var days = '';
    for (var i = 0; i < 7; i++) days += El('tvWeek' + i).className.indexOf('tvWeekOn') >= 0 ? '1' : '0';
    var advance = El('tvAdvance');
    var dlg = tvEntryDlg || {};
    return {
        freq: El('tvRepeat').value, days: days, monthDay: El('tvMonthDay').value,
        end: El('tvEnd').value, until: El('tvUntil').value, count: El('tvCount').value,
        advance: advance ? advance.value : 'none', advanceN: advance ? El('tvAdvanceN').value : '',
        kept: tvKeptRule, scope: dlg.scope || '', occurrence: dlg.occurrence || ''
    };
}

// Sets one restyled list to a value, its shown box too.
function tvSetChoice(name, value) {
    var sel = El(name);
    if (!sel) return;
    for (var i = 0; i < sel.options.length; i++) {
        if (sel.options[i].value !== value) continue;
        sel.selectedIndex = i;
        var box = El('select_info_' + name);
        if (box) box.textContent = sel.options[i].text;
        var items = El('options_' + name) ? El('options_' + name).getElementsByTagName('li') : [];
        for (var k = 0; k < items.length; k++) {
            items[k].className = k === i ? 'open_selected' : 'open';
            if (k === i) items[k].id = 'selected_' + name;
            else items[k].removeAttribute('id');
        }
    }
}

function tvRepeatApply(s) {
    if (!s || !El('tvRepeat')) return;
    var text = function (v) { return typeof v === 'string' ? v : ''; };
    tvKeptRule = text(s.kept);
    tvRepeatKeptOption();
    tvSetChoice('tvRepeat', text(s.freq) || 'none');
    for (var i = 0; i < 7; i++) El('tvWeek' + i).className = text(s.days).charAt(i) === '1' ? 'tvWeekDay tvWeekOn' : 'tvWeekDay';
    tvSetChoice('tvMonthDay', text(s.monthDay) || 'day');
    tvSetChoice('tvEnd', text(s.end) || 'never');
    El('tvUntil').value = text(s.until);
    El('tvCount').value = text(s.count);
    if (El('tvAdvance')) {
        tvSetChoice('tvAdvance', text(s.advance) || 'none');
        El('tvAdvanceN').value = text(s.advanceN);
    }
    tvRepeatRefresh();
}

// A rule the controls cannot write gets an entry of its own in the list, named by its words.
function tvRepeatKeptOption() {
    var sel = El('tvRepeat');
    if (!tvKeptRule || sel.querySelector('option[value="kept"]')) return;
    var opt = Gel('option');
    opt.value = 'kept';
    opt.text = '原有规则';
    sel.appendChild(opt);
    var holder = El('select_tvRepeat');
    if (holder) {
        DNode(holder);
        initSelect();
    }
}

// The choice the controls show for a stored rule; a rule they would write differently is kept.
function tvRepeatFromRule(rule, startText) {
    var s = { freq: 'none', days: '0000000', monthDay: 'day', end: 'never', until: '', count: '', kept: '' };
    if (!rule) return s;
    var parts = {};
    String(rule).split(';').forEach(function (p) {
        var eq = p.indexOf('=');
        if (eq > 0) parts[p.substring(0, eq).toUpperCase()] = p.substring(eq + 1);
    });
    var lunar = parts.RSCALE === 'CHINESE';
    var freq = { DAILY: 'daily', WEEKLY: 'weekly', MONTHLY: lunar ? 'lmonthly' : 'monthly', YEARLY: lunar ? 'lyearly' : 'yearly' }[parts.FREQ];
    s.freq = freq || 'kept';
    if (parts.BYDAY) {
        var days = '';
        for (var i = 0; i < 7; i++) days += (',' + parts.BYDAY + ',').indexOf(',' + tvWeekCodes[i] + ',') >= 0 ? '1' : '0';
        s.days = days;
    }
    if (parts.BYMONTHDAY === '-1') s.monthDay = 'last';
    var u = /^(\d{4})(\d{2})(\d{2})/.exec(parts.UNTIL || '');
    if (u) {
        s.end = 'until';
        s.until = u[1] + '-' + u[2] + '-' + u[3];
    } else if (parts.COUNT) {
        s.end = 'count';
        s.count = parts.COUNT;
    }
    var again = tvRuleText(s, startText);
    var same = function (a, b) { return a.split(';').sort().join(';') === b.split(';').sort().join(';'); };
    if (s.freq === 'kept' || !again.rule || !same(again.rule, String(rule).replace(/(UNTIL=\d{8})T\d{6}Z?/, '$1'))) {
        s.freq = 'kept';
        s.kept = String(rule);
    }
    return s;
}

// Shows the parts the choice uses, and asks the native side how the rule reads.
function tvRepeatRefresh() {
    var s = tvRepeatState();
    if (!s) return;
    var weekly = s.freq === 'weekly';
    if (weekly && tvLastFreq !== 'weekly' && s.days === '0000000') {
        var start = tvRepeatDate(El('txtdata').value);
        if (start) {
            El('tvWeek' + ((start.getDay() + 6) % 7)).className = 'tvWeekDay tvWeekOn';
            s = tvRepeatState();
        }
    }
    tvLastFreq = s.freq;
    var repeats = s.freq !== 'none';
    El('tvWeekRow').style.display = weekly ? '' : 'none';
    El('tvMonthDayBox').style.display = s.freq === 'monthly' ? '' : 'none';
    var day = tvRepeatDate(El('txtdata').value);
    var dayBox = El('select_info_tvMonthDay');
    var dayText = day ? day.getDate() + ' 日' : '几号';
    El('tvMonthDay').options[0].text = dayText;
    if (dayBox && s.monthDay === 'day') dayBox.textContent = dayText;
    El('tvEndRow').style.display = El('tvRuleWords').style.display = repeats ? '' : 'none';
    El('tvUntil').style.display = s.end === 'until' ? '' : 'none';
    El('tvCount').style.display = El('tvCountUnit').style.display = s.end === 'count' ? '' : 'none';
    if (El('tvAdvanceN')) El('tvAdvanceN').style.display = s.advance === 'none' ? 'none' : '';
    tvRuleWordsAsk(s);
    tvFitArea();
}

// The text area takes the room the rows leave, keeping a line free for a failure.
function tvFitArea() {
    var face = El('msgCont'), area = El('TextArea1');
    if (!face || !area || !face.firstChild) return;
    var spare = face.clientHeight - face.firstChild.offsetHeight - 18;
    area.style.height = Math.max(48, parseFloat(window.getComputedStyle(area).height) + spare) + 'px';
}

function tvRuleWordsShow(text, refused) {
    var line = El('tvRuleWords');
    if (!line) return;
    line.textContent = text;
    line.title = text;
    line.className = refused ? 'tvRuleRefused' : '';
}

function tvRuleWordsAsk(s) {
    var made = tvRuleText(s, El('txtdata').value);
    if (made.problem) {
        tvWordsAsked = null;
        tvRuleWordsShow(made.problem, true);
        return;
    }
    if (made.rule === '') {
        tvWordsAsked = null;
        tvRuleWordsShow('', false);
        return;
    }
    var start = tvEntryTime(El('txtdata').value, El('txtime1').value, El('txtime2').value);
    var asked = made.rule + '|' + start;
    if (asked === tvWordsAsked) return;
    tvWordsAsked = asked;
    try {
        window.external.ServerFun('shzl', 'ruleWords', made.rule, start || '', '', '');
    } catch (e) {
        tvRuleWordsShow(e && e.message ? String(e.message) : String(e), true);
    }
}

// A JSON text's object, or null for anything else: answers and drafts are read with care.
function tvJsonObject(text) {
    try {
        var a = JSON.parse(String(text));
        return a && typeof a === 'object' && !(a instanceof Array) ? a : null;
    } catch (e) {
        return null;
    }
}

// The native side's answer to ruleWords: the rule in words, or why it is refused.
function InitRuleWords(json) {
    var a = tvJsonObject(json);
    if (!a) return;
    if (typeof a.error === 'string') tvRuleWordsShow(a.error, true);
    else tvRuleWordsShow(typeof a.words === 'string' ? a.words : '', false);
}

// The native side's answer to getRepeat: the stored rule and advance preset the controls.
function InitRepeat(json) {
    var a = tvJsonObject(json);
    if (!a || !El('tvRepeat')) return;
    var s = tvRepeatFromRule(typeof a.rule === 'string' ? a.rule : '', El('txtdata').value);
    var advance = Number(a.advance) || 0;
    s.advance = advance <= 0 ? 'none' : advance % 1440 === 0 ? 'day' : 'min';
    s.advanceN = advance <= 0 ? '' : String(advance % 1440 === 0 ? advance / 1440 : advance);
    tvRepeatApply(s);
    if (tvEntryDlg) tvEntryDlg.storedRepeat = !!a.rule || advance > 0;
}

(function () {
    function changed(e) {
        if (El('tvRepeat') && e.target && e.target.id !== 'TextArea1') tvRepeatRefresh();
    }
    document.addEventListener('input', changed, false);
    document.addEventListener('change', changed, false);
    // The hour and minute pickers change their fields by a click.
    document.addEventListener('click', changed, false);
})();
