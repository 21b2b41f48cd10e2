/* Tavelo entry dialogs: adding and editing notes, ledger entries and reminders. Loaded after the
   toolkit (JS 174 and its parts) by the calendar page and the entries page; its parts follow it:
   entry-time-pickers.js (the hour and minute pickers), entry-repeat.js (重复, 结束 and 提前提醒),
   entry-scope.js (the question before an occurrence is changed, and what a save sends) and
   entry-drafts.js (the drafts and the entries list's links). */

var htmlno = HTML_rili;
var Lmsg1 = null;
var txshiPanel = null;

// What the open dialog is about, so that its buttons know what to send.
var tvEntryDlg = null;

var tvPlaceholderSb = '内容...';
var tvPlaceholderJz = '备注...';

function setHtmlNo(n) {
    htmlno = n;
}

/* ---------------------------------------------------------------- time texts */

function dateToSpan(time) {
    var text = String(time);
    var blank = text.indexOf(' ');
    var day = blank >= 0 ? text.substring(0, blank) : text;
    var rest = blank >= 0 ? text.substring(blank + 1) : '';
    if (day === GetDateStr(0)) return '今天 ' + rest;
    if (day === GetDateStr(-1)) return '昨天 ' + rest;
    if (day === GetDateStr(-2)) return '前天 ' + rest;
    return text;
}

// Builds YYYY-MM-DD HH:MM from the three fields, or null when they name no real moment: an
// entry stored under an impossible time would never appear in its day's list.
function tvEntryTime(dateText, hourText, minuteText) {
    var d = /^\s*(\d{4})-(\d{1,2})-(\d{1,2})\s*$/.exec(tvHalfWidth(dateText));
    var h = /^\s*(\d{1,2})\s*$/.exec(tvHalfWidth(hourText));
    var m = /^\s*(\d{1,2})\s*$/.exec(tvHalfWidth(minuteText));
    if (!d || !h || !m) return null;
    var year = parseInt(d[1], 10), month = parseInt(d[2], 10), day = parseInt(d[3], 10);
    var hour = parseInt(h[1], 10), minute = parseInt(m[1], 10);
    if (year < 1000 || month < 1 || month > 12 || day < 1) return null;
    if (day > tvMonthLength(year, month - 1)) return null;
    if (hour > 23 || minute > 59) return null;
    return tvPad4(year) + '-' + tvPad2(month) + '-' + tvPad2(day) + ' ' + tvPad2(hour) + ':' + tvPad2(minute);
}

// A Chinese input method in full-width mode types ０-９, ．, －, ＋ and often 。 for the point;
// read as their plain forms, they mean what the person meant. A full-width comma stays, so that
// a thousands separator is still named as such.
function tvHalfWidth(text) {
    return String(text).replace(/[\uff10-\uff19\uff0e\uff0d\uff0b]/g, function (c) {
        return String.fromCharCode(c.charCodeAt(0) - 0xfee0);
    }).replace(/\u3002/g, '.');
}

var tvAmountAccepted = '只可输入数字和一个小数点，最多两位小数，小于1000000000。';

// The amount as the user typed it, or null when it is not a plain number; the native side would
// otherwise store such a text silently as 0.
function tvEntryAmount(text) {
    return tvAmountProblem(text) === null ? tvHalfWidth(text).replace(/^\s+|\s+$/g, '') : null;
}

// What is wrong with a typed amount, said with what is accepted; null when it is fine.
function tvAmountProblem(text) {
    var t = tvHalfWidth(text).replace(/^\s+|\s+$/g, '');
    if (t === '') return '请输入金额：' + tvAmountAccepted;
    if (/^[-+]/.test(t)) return '金额不带正负号，收入或支出请在上面选择；' + tvAmountAccepted;
    if (/^[\d.]*[,，][\d.,，]*$/.test(t)) return '金额不用千位分隔符“,”；' + tvAmountAccepted;
    if (!/^[\d.]+$/.test(t)) return '金额含有数字和小数点以外的字符；' + tvAmountAccepted;
    if (!/^(\d+(\.\d*)?|\.\d+)$/.test(t)) return '金额只能有一个小数点；' + tvAmountAccepted;
    if (/\.\d{3,}$/.test(t)) return '金额最多两位小数；' + tvAmountAccepted;
    // The stored amount's text has room for nine whole digits only.
    if (parseFloat(t) >= 1e9) return '金额太大；' + tvAmountAccepted;
    return null;
}

/* ---------------------------------------------------------------- dialogs */

function tvDlgImg(src, alt) {
    var im = GIm(src, alt);
    im.style.width = '22px';
    im.style.height = '22px';
    im.style.verticalAlign = 'middle';
    return im;
}

function tvDlgField(id, width, value) {
    var f = GTe(value, id);
    f.style.width = width + 'px';
    f.style.height = '15px';
    f.style.fontSize = '11px';
    f.style.padding = '0 1px';
    f.style.verticalAlign = 'middle';
    return f;
}

function tvRadio(value, label, checked) {
    var box = Gel('div');
    box.style.width = '60px';
    box.className = 'rbdiv';
    var r = Gel('input');
    r.type = 'radio';
    r.className = 'styled';
    r.name = 'rd';
    r.id = 'rd_' + value;
    r.value = value;
    r.checked = !!checked;
    box.appendChild(r);
    var l = Gel('div');
    l.style.margin = '0 2px 0 0';
    l.style.lineHeight = '25px';
    l.appendChild(Gtext(label));
    box.appendChild(l);
    return box;
}

// Builds and opens one dialog box. desc: kind, mode ('add' or 'edit'), id, title, icon, label,
// date, hour, minute, text, placeholder, areaHeight, income, amount.
function tvOpenEntryDialog(desc) {
    tvCloseTimePanel();
    if (Lmsg1) Lmsg1.Close();
    tvEntryDlg = desc;

    var root = Gel('div');
    var titleRow = tvDialogHead(root, desc.icon, desc.title);
    if (desc.kind === 'tx') titleRow.style.height = '15px';

    var body = Gel('div');
    body.style.padding = '3px';
    var dateRow = Gel('div');
    dateRow.style.cssFloat = 'left';
    dateRow.style.marginLeft = '1px';
    dateRow.style.marginBottom = '2px';
    dateRow.style.whiteSpace = 'nowrap';
    dateRow.appendChild(Gtext(desc.label));
    var date = tvDlgField('txtdata', 72, desc.date);
    date.onclick = function () { setday(this); };
    date.onchange = date.oninput = tvShowReminderPast;
    dateRow.appendChild(date);
    dateRow.appendChild(tvDlgImg(img_ri, '日'));
    var hour = tvDlgField('txtime1', 18, desc.hour);
    hour.onclick = function () { tvOpenTimePanel(this, true); };
    hour.oninput = tvShowReminderPast;
    dateRow.appendChild(hour);
    dateRow.appendChild(tvDlgImg(img_shi, '时'));
    var minute = tvDlgField('txtime2', 18, desc.minute);
    minute.onclick = function () { tvOpenTimePanel(this, false); };
    minute.oninput = tvShowReminderPast;
    dateRow.appendChild(minute);
    dateRow.appendChild(tvDlgImg(img_fen, '分'));
    body.appendChild(dateRow);
    if (desc.kind === 'tx') {
        var past = Gel('div');
        past.id = 'tvReminderPast';
        past.style.cssText = 'clear:left;height:16px;line-height:16px;color:#a05a00';
        body.appendChild(past);
    }
    if (desc.kind === 'sb' || desc.kind === 'tx') {
        if (desc.scope) tvScopeNote(body, desc);
        tvRepeatControls(body, desc);
    }

    if (desc.kind === 'jz') {
        body.appendChild(tvRadio('sr', '收入', desc.income));
        body.appendChild(tvRadio('zc', '支出', !desc.income));
        var amountBox = Gel('div');
        amountBox.className = 'rbdiv';
        amountBox.style.width = '130px';
        amountBox.style.whiteSpace = 'nowrap';
        var amount = GTe(desc.amount, 'jzvcont');
        amount.style.width = '100px';
        amount.style.verticalAlign = 'middle';
        amountBox.appendChild(amount);
        amountBox.appendChild(tvDlgImg(img_yuan, '元'));
        body.appendChild(amountBox);
    }

    var area = Gel('textarea');
    area.id = 'TextArea1';
    area.name = 'TextArea1';
    area.style.width = '244px';
    area.style.height = desc.areaHeight + 'px';
    area.style.clear = 'left';
    area.style.display = 'block';
    if (desc.placeholder) {
        area.value = desc.placeholder;
        area.style.color = '#555';
        area.tvPlaceholder = true;
    } else {
        area.value = desc.text;
        area.style.color = '#000';
        area.tvPlaceholder = false;
    }
    // Keyboard focus clears the placeholder too, so typed text never lands behind it.
    area.onclick = area.onfocus = function () {
        if (this.tvPlaceholder) {
            this.value = '';
            this.tvPlaceholder = false;
        }
        this.style.color = '#000';
    };
    body.appendChild(area);
    root.appendChild(body);

    // Says why a save stored nothing; the dialog stays open with what was typed.
    root.appendChild(LFailureLine('tvEntryFailure'));

    var buttons = Gel('div');
    buttons.style.textAlign = 'center';
    buttons.style.clear = 'both';
    buttons.appendChild(LButton(desc.mode === 'add' ? '添加' : '保存', 'tvEntrySave'));
    buttons.appendChild(LButton('取消', 'tvEntryCancel'));
    root.appendChild(buttons);

    Lmsg1 = new LMsg();
    Lmsg1.SetData(root, 260, desc.kind === 'jz' ? 320 : 400, desc.title);
    if (desc.kind === 'jz') LForm.init();
    else initSelect();
    tvShowReminderPast();
    tvRepeatRefresh();
    return Lmsg1;
}

// A reminder is proposed where it can still ring: today at the next whole hour, another day at
// nine in the morning; notes and ledger entries keep the day's start.
function tvDefaultMoment(useMdate, kind) {
    var now = new Date();
    var chosen = null;
    if (useMdate && mdate) {
        var p = String(mdate).split('|');
        var y = parseInt(p[0], 10), m = parseInt(p[1], 10), d = parseInt(p[2], 10);
        if (!isNaN(y) && !isNaN(m) && !isNaN(d)) chosen = tvPad4(y) + '-' + tvPad2(m + 1) + '-' + tvPad2(d);
    }
    if (kind === 'tx') {
        if (chosen !== null && chosen !== tvDateText(now)) return { date: chosen, hour: '9', minute: '0' };
        var next = new Date(now.getTime());
        next.setHours(now.getHours() + 1, 0, 0, 0);
        return { date: tvDateText(next), hour: String(next.getHours()), minute: '0' };
    }
    if (chosen !== null) return { date: chosen, hour: '0', minute: '0' };
    return { date: tvDateText(now), hour: String(now.getHours()), minute: String(now.getMinutes()) };
}

var tvReminderPastText = '该时间已过，提醒不会再响。';

// The reminder dialog says, as the time is changed, when it has gone by: such a reminder is kept
// but never announced.
function tvShowReminderPast() {
    var line = El('tvReminderPast');
    if (!line) return;
    var time = tvEntryTime(El('txtdata').value, El('txtime1').value, El('txtime2').value);
    var now = new Date();
    var nowText = tvDateText(now) + ' ' + tvPad2(now.getHours()) + ':' + tvPad2(now.getMinutes());
    line.textContent = time !== null && time <= nowText ? tvReminderPastText : '';
}

function tvAddDialog(kind, title, icon, label, placeholder, areaHeight, useMdate) {
    var at = tvDefaultMoment(useMdate, kind);
    return tvOpenEntryDialog({
        kind: kind, mode: 'add', id: '', title: title, icon: icon, label: label,
        date: at.date, hour: at.hour, minute: at.minute, text: '', placeholder: placeholder,
        areaHeight: areaHeight, income: true, amount: ''
    });
}

function EventAddSb() {
    return tvAddDialog('sb', '记事', img_sb, '记事时间 ', tvPlaceholderSb, 188, true);
}

function EventAddJz() {
    return tvAddDialog('jz', '记账', img_calculator, '记账时间 ', tvPlaceholderJz, 188, true);
}

// A reminder is proposed on the page's day, like a note, rather than always today.
function EventAddTx() {
    return tvAddDialog('tx', '提醒', img_clock_add, '提醒时间 ', tvPlaceholderSb, 146, true);
}

// Accepts the row literal the native side sends, or rows already evaluated.
function tvFirstRow(rows) {
    if (typeof rows === 'string') {
        if (rows === '') return null;
        try {
            rows = (new Function('return ' + rows))();
        } catch (e) {
            return null;
        }
    }
    if (!(rows instanceof Array) || !rows.length) return null;
    return rows[0] instanceof Array ? rows[0] : rows;
}

function tvEditDialog(row, kind) {
    var time = String(row[3]);
    var m = /^(\S*)\s+(\d*):(\d*)/.exec(time);
    var amount = Number(row[1]) || 0;
    var desc = {
        kind: kind, mode: 'edit', id: String(row[4]),
        title: { sb: '记事', jz: '记账', tx: '提醒' }[kind],
        icon: { sb: img_sb, jz: img_calculator, tx: img_clock_add }[kind],
        label: { sb: '记事时间 ', jz: '记账时间 ', tx: '提醒时间 ' }[kind],
        date: m ? m[1] : time, hour: m ? m[2] : '', minute: m ? m[3] : '',
        text: row[2] === undefined || row[2] === null ? '' : String(row[2]), placeholder: null,
        areaHeight: { sb: 188, jz: 188, tx: 146 }[kind],
        income: amount > 0, amount: String(amount > 0 ? amount : -amount)
    };
    tvTakeScope(desc);
    var box = tvOpenEntryDialog(desc);
    tvRepeatLoad(desc.id);
    return box;
}

function EventEditSb(rows) {
    var row = tvFirstRow(rows);
    if (row) tvEditDialog(row, 'sb');
}

function EventEditJz(rows) {
    var row = tvFirstRow(rows);
    if (row) tvEditDialog(row, 'jz');
}

function EventSelFun(rows) {
    var row = tvFirstRow(rows);
    if (!row) return;
    if (row[0] === 'sb' || row[0] === 'tx') tvEditDialog(row, row[0]);
    else tvEditDialog(row, 'jz');
}

// Runs the dialog's save: checks what the user typed, sends it, and reloads the right page.
function tvEntrySave() {
    var dlg = tvEntryDlg;
    if (!dlg) return;
    var time = tvEntryTime(El('txtdata').value, El('txtime1').value, El('txtime2').value);
    if (time === null) {
        alert('请输入正确的时间！');
        return;
    }
    var amount = '0';
    if (dlg.kind === 'jz') {
        var sr = El('rd_sr'), zc = El('rd_zc');
        if (!sr.checked && !zc.checked) {
            alert('请选择！');
            return;
        }
        var problem = tvAmountProblem(El('jzvcont').value);
        if (problem !== null) {
            alert(problem);
            return;
        }
        var typed = tvEntryAmount(El('jzvcont').value);
        amount = sr.checked ? typed : '-' + typed;
    }
    var area = El('TextArea1');
    var text = area.tvPlaceholder ? '' : area.value;
    if (dlg.mode !== 'add') tvKeepPage(true);
    try {
        if (tvRepeatSave(dlg, time, amount, text)) {
            // Sent with its rule and advance.
        } else if (dlg.mode === 'add') {
            window.external.ServerFun('shzl', 'addData', time, dlg.kind, amount, text);
        } else if (dlg.kind === 'sb' || dlg.kind === 'tx') {
            // A reminder edited stays a reminder.
            window.external.ServerFun('shzl', dlg.kind === 'sb' ? 'editDataSb' : 'editDataTx',
                dlg.id, time, '0', text);
        } else {
            window.external.ServerFun('shzl', 'editDataJz', dlg.id, time, amount, text);
        }
    } catch (e) {
        tvKeepPage(false);
        LShowFailure('tvEntryFailure', '未能保存：', e);
        return;
    }
    tvDraftDone();
    if (dlg.mode === 'add') window.external.GotoHtml(htmlno);
}


function tvEntryCancel() {
    var dlg = tvEntryDlg;
    tvDraftDone();
    tvCloseTimePanel();
    closeLayer();
    if (dlg && dlg.mode === 'edit') {
        tvKeepPage(true);
        window.external.GotoHtml(HTML_shzl);
        return;
    }
    if (Lmsg1) Lmsg1.Close();
    Lmsg1 = null;
    tvEntryDlg = null;
}
