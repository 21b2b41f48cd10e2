/*
 * Tavelo backups: the copies of the data file kept beside it, with what each holds; a copy taken
 * now (into backups/ or a folder the person chooses) and one brought back. The work runs on the
 * program's side while this page shows its progress and can stop it.
 */

var BK_POLL_MS = 150;
var BK_KINDS = { daily: '每日', onDemand: '手动', setAside: '恢复前' };

// The copies last listed, the name of the chosen one, and whether work is under way.
var bkCopies = [];
var bkChosen = '';
var bkBusy = false;

function bkAsk(action, argument) {
    try {
        window.external.ServerFun('backup', action, argument || '', '', '', '');
        return true;
    } catch (e) {
        bkSay(e && e.message ? e.message : String(e), true);
        return false;
    }
}

function bkSay(text, fault) {
    var box = El('bkMessage');
    box.textContent = text;
    box.className = fault ? 'bkFault' : '';
    box.style.display = text ? 'block' : 'none';
}

/* ---------------------------------------------------------------- the list */

function bkCell(row, text, cls) {
    var td = Gel('td');
    if (cls) td.className = cls;
    td.appendChild(Gtext(text));
    row.appendChild(td);
    return td;
}

// The answer to "list": [{name, kind, date, time, damaged, notes, ledger, reminders, bytes}],
// newest first.
function InitBackups(answer) {
    var copies;
    try {
        copies = JSON.parse(String(answer));
    } catch (e) {
        copies = null;
    }
    if (!(copies instanceof Array)) {
        bkSay('备份的列表无法读取。', true);
        copies = [];
    }
    bkCopies = copies;
    var still = false;
    for (var i = 0; i < copies.length; i++) still = still || copies[i].name === bkChosen;
    if (!still) bkChosen = '';
    bkDraw();
}

function bkDraw() {
    var list = El('bkList');
    list.textContent = '';
    if (!bkCopies.length) {
        var empty = Gel('div');
        empty.id = 'bkEmpty';
        empty.appendChild(Gtext('还没有备份。'));
        list.appendChild(empty);
        return;
    }
    var table = Gel('table');
    var head = Gel('tr');
    head.className = 'bkHead';
    var titles = ['日期', '时间', '种类', '记事', '记账', '提醒'];
    for (var t = 0; t < titles.length; t++) bkCell(head, titles[t], t >= 3 ? 'bkNum' : '');
    table.appendChild(head);
    var body = Gel('tbody');
    body.id = 'bkRows';
    for (var i = 0; i < bkCopies.length; i++) {
        var c = bkCopies[i];
        var row = Gel('tr');
        row.setAttribute('data-name', String(c.name));
        row.title = String(c.name);
        bkCell(row, String(c.date));
        bkCell(row, String(c.time || ''));
        bkCell(row, BK_KINDS[c.kind] || '');
        if (c.damaged) {
            row.className = 'bkDamaged';
            var bad = bkCell(row, '已损坏，不能恢复', 'bkNum');
            bad.colSpan = 3;
        } else {
            row.className = 'bkRow' + (c.name === bkChosen ? ' bkChosen' : '');
            bkCell(row, String(c.notes), 'bkNum');
            bkCell(row, String(c.ledger), 'bkNum');
            bkCell(row, String(c.reminders), 'bkNum');
            row.addEventListener('click', bkChoose.bind(null, String(c.name)), false);
            row.addEventListener('dblclick', bkRestore, false);
        }
        body.appendChild(row);
    }
    table.appendChild(body);
    list.appendChild(table);
}

function bkChoose(name) {
    bkChosen = name;
    bkDraw();
}

/* ---------------------------------------------------------------- the work */

function bkTake() {
    if (!bkBusy) {
        bkSay('');
        bkAsk('take');
    }
}

function bkTakeInto() {
    if (!bkBusy) {
        bkSay('');
        bkAsk('takeInto');
    }
}

function bkRestore() {
    if (bkBusy) return;
    if (!bkChosen) {
        bkSay('请先在列表里选一份备份。', true);
        return;
    }
    bkSay('');
    El('bkConfirmText').textContent = '从 ' + bkChosen + ' 恢复？恢复后，当前的数据会先另存为一份备份，可以再从它恢复。';
    El('bkConfirm').style.display = 'block';
}

function bkConfirmed(yes) {
    El('bkConfirm').style.display = 'none';
    if (yes && !bkBusy) bkAsk('restore', bkChosen);
}

// The program began the work: "backup" or "restore".
function BackupStarted(kind) {
    bkBusy = true;
    El('bkConfirm').style.display = 'none';
    El('bkWorkText').textContent = kind === 'restore' ? '恢复中…' : '备份中…';
    El('bkFill').style.width = '0';
    El('bkPercent').textContent = '';
    El('bkWork').style.display = 'block';
    setTimeout(bkPoll, BK_POLL_MS);
}

function bkPoll() {
    if (bkBusy && !bkAsk('progress')) bkEnd();
}

// How far the work has come: {running, done, total}.
function BackupProgress(answer) {
    var p;
    try {
        p = JSON.parse(String(answer));
    } catch (e) {
        p = null;
    }
    if (p && p.total > 0) {
        var percent = Math.min(100, Math.floor(p.done * 100 / p.total));
        El('bkFill').style.width = percent + '%';
        El('bkPercent').textContent = percent + '%';
    }
    if (p && p.running) setTimeout(bkPoll, BK_POLL_MS);
    else bkEnd();
}

// The work has ended: {ok, cancelled, message}.
function BackupEnded(answer) {
    var e;
    try {
        e = JSON.parse(String(answer));
    } catch (x) {
        e = { ok: false, message: '结果无法读取。' };
    }
    bkEnd();
    bkSay(e.cancelled ? '已取消，没有留下文件，数据未作更改。' : String(e.message), !e.ok);
}

function bkEnd() {
    bkBusy = false;
    El('bkWork').style.display = 'none';
}

function bkCancel() {
    if (bkBusy) bkAsk('cancel');
}

function bkLoad() {
    var tool = new LTool();
    tool.SetData([['日历', 'bkBackToCalendar', img_image, 'bkCalendar'], ['|'],
        ['立即备份', 'bkTake', '', 'bkTakeNow'], ['备份到文件夹…', 'bkTakeInto', '', 'bkTakeInto'], ['|'],
        ['从此备份恢复', 'bkRestore', '', 'bkRestore']]);
    El('bkBar').appendChild(tool.tool);
    tvBindNamed(El('bkCancel'), 'bkCancel');
    tvBindNamed(El('bkConfirmYes'), 'bkConfirmed(true)');
    tvBindNamed(El('bkConfirmNo'), 'bkConfirmed(false)');
    bkAsk('list');
}

function bkBackToCalendar() {
    window.external.GotoRili('', '');
}
