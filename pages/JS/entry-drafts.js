/* Tavelo entry dialogs, continued: the draft kept of an open dialog, and the link handlers of the
   entries list. Follows entry-dialogs.js in the page. */

/* ---------------------------------------------------------------- drafts */

// What is typed in an open dialog is told to the window as it changes: the window keeps it on
// file, opens the dialog again after the page was loaded anew, and offers it at the next start.
function tvDraftPost(text) {
    var handlers = window.webkit && window.webkit.messageHandlers;
    if (!handlers || !handlers.taveloDraft) return;
    try {
        handlers.taveloDraft.postMessage(text);
    } catch (e) {
        // Without the window the draft lives only as long as the page.
    }
}

// The open dialog's fields as the window keeps them, or null when no entry dialog is open.
function tvDraftText() {
    var dlg = tvEntryDlg, area = El('TextArea1');
    if (!dlg || dlg.tvDraftDone || (dlg.mode !== 'add' && dlg.mode !== 'edit') || !area) return null;
    var amount = El('jzvcont'), zc = El('rd_zc');
    var draft = {
        kind: dlg.kind, mode: dlg.mode, id: dlg.mode === 'edit' ? String(dlg.id) : '',
        date: El('txtdata').value, hour: El('txtime1').value, minute: El('txtime2').value,
        text: area.tvPlaceholder ? '' : area.value,
        amount: amount ? amount.value : '', income: !(zc && zc.checked)
    };
    var repeat = tvRepeatState();
    if (repeat) draft.repeat = repeat;
    return JSON.stringify(draft);
}

// A dialog only opened and looked at is no draft: it is told once it differs from how it opened,
// and then each time it changes.
function tvDraftReport(always) {
    var dlg = tvEntryDlg, text = tvDraftText();
    if (text === null) return;
    // The click that opened the dialog is the first to see it.
    if (dlg.tvDraftBase === undefined) dlg.tvDraftBase = text;
    if (!always && (text === dlg.tvDraftSent || (!dlg.tvDraftSent && text === dlg.tvDraftBase))) return;
    dlg.tvDraftSent = text;
    tvDraftPost(text);
}

// Saved or cancelled: nothing is left to keep, and clicks on the way out report nothing more.
function tvDraftDone() {
    if (tvEntryDlg) tvEntryDlg.tvDraftDone = true;
    tvDraftPost('');
}

// Opens the dialog a kept draft describes and puts back what was typed, as values.
function tvDraftRestore(json) {
    var d = tvJsonObject(json);
    var adders = { sb: EventAddSb, jz: EventAddJz, tx: EventAddTx };
    if (!d || !adders.hasOwnProperty(d.kind)) return;
    var text = function (v) { return typeof v === 'string' ? v : ''; };
    if (d.mode === 'add') {
        adders[d.kind]();
    } else if (d.mode === 'edit' && tvLinkId(text(d.id)) !== null) {
        var r = d.repeat && typeof d.repeat === 'object' ? d.repeat : {};
        var scope = { one: 1, following: 1, all: 1 }[text(r.scope)] ? text(r.scope) : '';
        if (scope) tvPendingScope = { id: text(d.id), scope: scope, occurrence: text(r.occurrence) };
        tvEditDialog([d.kind, d.income === false ? -1 : 1, '', '', text(d.id)], d.kind);
    } else {
        return;
    }
    El('txtdata').value = text(d.date);
    El('txtime1').value = text(d.hour);
    El('txtime2').value = text(d.minute);
    var area = El('TextArea1');
    if (text(d.text) !== '' || d.mode === 'edit') {
        area.value = text(d.text);
        area.style.color = '#000';
        area.tvPlaceholder = false;
    }
    if (d.kind === 'jz') {
        El('jzvcont').value = text(d.amount);
        El('rd_sr').checked = d.income !== false;
        El('rd_zc').checked = d.income === false;
        LForm.clear();
    }
    if (d.repeat && typeof d.repeat === 'object') tvRepeatApply(d.repeat);
    tvDraftReport(true);
}

(function () {
    function changed() {
        if (tvEntryDlg) tvDraftReport(false);
    }
    // How the dialog opened, taken before the first key or click can change it.
    function touched() {
        if (tvEntryDlg && tvEntryDlg.tvDraftBase === undefined) {
            var text = tvDraftText();
            if (text !== null) tvEntryDlg.tvDraftBase = text;
        }
    }
    document.addEventListener('keydown', touched, true);
    document.addEventListener('mousedown', touched, true);
    document.addEventListener('focusin', touched, true);
    document.addEventListener('input', changed, false);
    document.addEventListener('change', changed, false);
    // The pickers and the drawn radio buttons change fields without an input event.
    document.addEventListener('click', changed, false);
})();

/* ---------------------------------------------------------------- list links */

// Ids stay texts: past 2^53 a number would name a different entry. Only a whole id is sent.
function tvLinkId(x) {
    if (x && typeof x === 'object') x = x.id !== undefined ? x.id : '';
    var text = String(x);
    return /^-?\d{1,19}$/.test(text) ? text : null;
}

function editRili(x) {
    var id = tvLinkId(x);
    if (id !== null) window.external.ServerFun('shzl', 'editRili', ' id==' + id, '', '', '');
}

// The list page asks the entries page to find its page again after the reload that follows a
// write; other pages have no list to keep.
function tvKeepPage(keep) {
    if (typeof tvRememberListPage === 'function') tvRememberListPage(keep);
}

// A delete cannot be taken back, so it is asked for first; the box names the entry it removes.
function delRili(x) {
    var id = tvLinkId(x);
    if (id === null) return;
    tvCloseTimePanel();
    if (Lmsg1) Lmsg1.Close();
    var what = typeof tvEntrySummary === 'function' ? tvEntrySummary(id) : '';
    tvQuestionBox('删除', '确定删除这条记录吗？删除后不能恢复。', what, 'tvDeleteWhat',
                  [['删除', 'tvDeleteConfirmed'], ['取消', 'tvDeleteCancel']], [240, what ? 102 : 77, null]);
    tvEntryDlg = { mode: 'delete', id: id };
}

function tvDeleteCancel() {
    if (Lmsg1) Lmsg1.Close();
    Lmsg1 = null;
    tvEntryDlg = null;
}

function tvDeleteConfirmed() {
    var dlg = tvEntryDlg;
    tvDeleteCancel();
    if (!dlg || dlg.mode !== 'delete') return;
    tvKeepPage(true);
    try {
        window.external.ServerFun('shzl', 'delData', dlg.id, '', '', '');
    } catch (e) {
        tvKeepPage(false);
        LShowFailure(null, '未能删除：', e);
    }
}

// Escape closes an open hour or minute panel, or an open list of the repeat rows, before the
// dialog under it.
function tvEscapeFirst() {
    var lists = document.querySelectorAll('#msgDiv ul.tag_options');
    for (var i = 0; i < lists.length; i++) {
        if (lists[i].style.display !== 'block') continue;
        tvCloseAllSelects(null);
        return true;
    }
    if (!txshiPanel) return false;
    tvCloseTimePanel();
    return true;
}
