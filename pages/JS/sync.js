/*
 * Tavelo sync: the account this data syncs with through a CalDAV server, set up here (address,
 * user name, password, then one of the account's calendars), synced now or turned off. The
 * network work runs on the program's side; its answers come back to the tvSync… functions.
 */

// The fingerprint of a certificate the person chose to trust, empty for the system's trust.
var syTrusted = '';
// The fingerprint the server showed last, offered for trust.
var syOffered = '';
var syBusy = false;

function syAsk(action, argument) {
    try {
        window.external.ServerFun('sync', action, argument || '', '', '', '');
        return true;
    } catch (e) {
        sySay(e && e.message ? e.message : String(e), 'syFailed');
        return false;
    }
}

function syParse(answer) {
    try {
        var a = JSON.parse(String(answer));
        return a && typeof a === 'object' ? a : null;
    } catch (e) {
        return null;
    }
}

function sySay(text, kind) {
    var box = El('syMessage');
    box.textContent = text || '';
    box.className = kind || '';
    box.style.display = text ? 'block' : 'none';
}

function sySetBusy(busy) {
    syBusy = busy;
    El('syBody').className = busy ? 'syBusy' : '';
}

// What the person typed, with the certificate they trust and the choices made.
function syLogin() {
    return {
        url: El('syUrl').value.trim(),
        user: El('syUser').value.trim(),
        password: El('syPassword').value,
        fingerprint: syTrusted,
        askPassword: El('syAsk').checked
    };
}

/* ---------------------------------------------------------------- the account as it is */

// {on, busy, syncing, status, url?, user?, calendar?, ledger?, askPassword?, trusted?}
function tvSyncState(answer) {
    var s = syParse(answer) || {};
    var account = El('syAccount');
    account.textContent = '';
    if (s.on) {
        account.appendChild(Gtext('与 ' + s.url + ' 上的日历“' + s.calendar + '”同步（用户 ' + s.user + '）。'));
        account.appendChild(Gel('br'));
        account.appendChild(Gtext(s.ledger ? '提醒、记事和记账都同步。' : '同步提醒和记事；这个日历不收日志，记账只留在本机。'));
        if (s.askPassword) {
            account.appendChild(Gel('br'));
            account.appendChild(Gtext('密码不存进密钥环，每次启动时询问。'));
        }
        if (s.trusted) {
            account.appendChild(Gel('br'));
            account.appendChild(Gtext('服务器的证书按指纹信任。'));
        }
        if (!El('syUrl').value) El('syUrl').value = s.url;
        if (!El('syUser').value) El('syUser').value = s.user;
        El('sySetupHead').textContent = '更改设置';
    } else {
        account.appendChild(Gtext('同步未开启：所有记录只在本机。'));
        El('sySetupHead').textContent = '设置';
    }
    El('syStatus').textContent = s.syncing ? '正在同步…' : (s.status || '');
    El('syOnButtons').style.display = s.on ? 'block' : 'none';
    if (!s.busy && syBusy) sySetBusy(false);
}

/* ---------------------------------------------------------------- setting up */

function syFind() {
    if (syBusy) return;
    var login = syLogin();
    if (!login.url || !login.user || !login.password) {
        sySay('请填写服务器地址、用户名和密码。', 'syFailed');
        return;
    }
    El('syCalendars').style.display = 'none';
    sySetBusy(true);
    sySay('正在连接服务器，查找日历…', 'syWorking');
    if (!syAsk('find', JSON.stringify(login))) sySetBusy(false);
}

function syShowCertificate(fingerprint) {
    syOffered = fingerprint || '';
    El('syFingerprint').textContent = syOffered;
    El('syCertificate').style.display = syOffered ? 'block' : 'none';
}

function syTrust() {
    syTrusted = syOffered;
    syShowCertificate('');
    syFind();
}

// {ok, calendars: [{href, name, ledger}]} or {ok: false, message, fingerprint?}
function tvSyncFound(answer) {
    var a = syParse(answer) || { ok: false, message: '未能读懂程序的回答。' };
    sySetBusy(false);
    if (!a.ok) {
        syShowCertificate(a.fingerprint);
        // The certificate's box says it all.
        sySay(a.fingerprint ? '' : String(a.message || '未能连接服务器。'), 'syFailed');
        return;
    }
    syShowCertificate('');
    sySay('');
    var list = El('syCalendarList');
    list.textContent = '';
    var calendars = a.calendars instanceof Array ? a.calendars : [];
    var hasDefault = false;
    for (var i = 0; i < calendars.length; i++) {
        var c = calendars[i];
        hasDefault = hasDefault || c.name === 'Tavelo';
        syCalendarChoice(list, String(c.href), String(c.name) + (c.ledger ? '' : '（不收日志，记账只留在本机）'), i === 0);
    }
    if (!hasDefault) syCalendarChoice(list, '', '新建日历“Tavelo”', calendars.length === 0);
    El('syCalendars').style.display = 'block';
    // With a calendar chosen, Enter sets sync up.
    El('sySetupButton').focus();
}

function syCalendarChoice(list, href, words, checked) {
    var line = Gel('div');
    line.className = 'syLine';
    var label = Gel('label');
    var radio = Gel('input');
    radio.type = 'radio';
    radio.name = 'syCalendar';
    radio.value = href;
    radio.checked = checked;
    label.appendChild(radio);
    label.appendChild(Gtext(words));
    line.appendChild(label);
    list.appendChild(line);
}

function syChosenCalendar() {
    var radios = document.getElementsByName('syCalendar');
    for (var i = 0; i < radios.length; i++) {
        if (radios[i].checked) return radios[i].value;
    }
    return null;
}

function sySetUp() {
    if (syBusy) return;
    var calendar = syChosenCalendar();
    if (calendar === null) {
        sySay('请先选一个日历。', 'syFailed');
        return;
    }
    var login = syLogin();
    login.calendar = calendar;
    sySetBusy(true);
    sySay('正在设置同步…', 'syWorking');
    if (!syAsk('setup', JSON.stringify(login))) sySetBusy(false);
}

// {ok, message} or {ok: false, message, noKeyring?, fingerprint?}
function tvSyncSetUp(answer) {
    var a = syParse(answer) || { ok: false, message: '未能读懂程序的回答。' };
    sySetBusy(false);
    if (a.noKeyring) El('syAsk').checked = true;
    if (!a.ok) syShowCertificate(a.fingerprint);
    if (a.ok) {
        El('syPassword').value = '';
        El('syCalendars').style.display = 'none';
    }
    sySay(String(a.message || ''), a.ok ? 'syOk' : 'syFailed');
}

/* ---------------------------------------------------------------- sync now, off */

function syNow() {
    syAsk('now');
}

function syOff() {
    syAsk('off');
    sySay('同步已关闭，本机的记录都保留。', 'syOk');
}

function syBack() {
    window.external.GotoRili('', '');
}

function syLoad() {
    var bar = El('syBar');
    var tool = new LTool();
    tool.SetData([['日历', 'syBack', img_image, 'syCalendar']]);
    bar.insertBefore(tool.tool, bar.firstChild);
    var buttons = [['syOnButtons', '立即同步', 'syNow', 'syNowButton'], ['syOnButtons', '关闭同步', 'syOff', 'syOffButton'],
        ['syFindButtons', '查找日历', 'syFind', 'syFindButton'], ['syTrustButtons', '信任此证书', 'syTrust', 'syTrustButton'],
        ['sySetupButtons', '开始同步', 'sySetUp', 'sySetupButton']];
    for (var i = 0; i < buttons.length; i++) {
        var b = LButton(buttons[i][1], buttons[i][2]);
        b.id = buttons[i][3];
        El(buttons[i][0]).appendChild(b);
    }
    El('syPassword').onkeydown = function (e) { if (e.key === 'Enter') syFind(); };
    syAsk('state');
}
