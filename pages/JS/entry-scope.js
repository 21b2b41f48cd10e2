/* Tavelo entry dialogs, continued: the question asked before an occurrence of a repeating entry
   is edited or deleted (仅此一次, 此后全部 or 全部), and what a save sends with a rule, an advance
   and that choice. Follows entry-repeat.js in the page. */

// The scope chosen for the edit dialog the next editRili answer opens: {id, scope, occurrence}.
var tvPendingScope = null;

var tvScopeChoices = [['仅此一次', 'one'], ['此后全部', 'following'], ['全部', 'all']];

// Asks which occurrences an edit or a delete is about; time is the occurrence's row time, whose
// date names the occurrence.
function tvAskScope(action, id, time) {
    id = tvLinkId(id);
    if (id === null) return;
    var date = String(time).split(' ')[0];
    tvCloseTimePanel();
    if (Lmsg1) Lmsg1.Close();
    var title = action === 'delete' ? '删除重复的记录' : '修改重复的记录';
    var what = typeof tvEntrySummary === 'function' ? tvEntrySummary(id, time) : '';
    var buttons = tvScopeChoices.map(function (c) { return [c[0], 'tvScopeChosen_' + c[1]]; });
    buttons.push(['取消', 'tvDeleteCancel']);
    tvQuestionBox(title, '这是一条重复的记录，' + (action === 'delete' ? '要删除' : '要修改') + ' ' +
                  dateToSpan(date).replace(/\s+$/, '') + ' 的这一次，还是以后各次或全部？', what, 'tvScopeWhat',
                  buttons, [260, what ? 112 : 96, 16]);
    tvEntryDlg = { mode: 'scope', action: action, id: id, occurrence: date };
}

// Opens the program's modal box with a question, a line naming the entry (when known) and the
// buttons, each [caption, name of the function it calls]; size is [width, height, line height of
// the question or null for the box's own].
function tvQuestionBox(title, question, what, whatId, buttons, size) {
    var root = Gel('div');
    tvDialogHead(root, img_sb, title);
    var body = Gel('div');
    body.style.padding = '6px 8px 4px 8px';
    if (size[2]) body.style.lineHeight = size[2] + 'px';
    body.appendChild(Gtext(question));
    if (what) {
        var line = Gel('div');
        line.id = whatId;
        line.style.cssText = 'white-space:nowrap;overflow:hidden;text-overflow:ellipsis;color:#555';
        line.title = what;
        line.appendChild(Gtext(what));
        body.appendChild(line);
    }
    root.appendChild(body);
    var row = Gel('div');
    row.style.textAlign = 'center';
    buttons.forEach(function (b) { row.appendChild(LButton(b[0], b[1])); });
    root.appendChild(row);
    Lmsg1 = new LMsg();
    Lmsg1.SetData(root, size[0], size[1], title);
}

function tvScopeChosen(scope) {
    var dlg = tvEntryDlg;
    tvDeleteCancel();
    if (!dlg || dlg.mode !== 'scope') return;
    if (dlg.action === 'edit') {
        tvPendingScope = { id: dlg.id, scope: scope, occurrence: dlg.occurrence };
        editRili(dlg.id);
        return;
    }
    tvKeepPage(true);
    try {
        window.external.ServerFun('shzl', 'deleteEntry', dlg.id, scope, dlg.occurrence, '');
    } catch (e) {
        tvKeepPage(false);
        LShowFailure(null, '未能删除：', e);
    }
}

function tvScopeChosen_one() { tvScopeChosen('one'); }
function tvScopeChosen_following() { tvScopeChosen('following'); }
function tvScopeChosen_all() { tvScopeChosen('all'); }

// Takes the scope chosen for the entry whose dialog opens now; an edit of only this occurrence
// or of those after it starts on the occurrence's date.
function tvTakeScope(desc) {
    var p = tvPendingScope;
    tvPendingScope = null;
    if (!p || p.id !== String(desc.id)) return;
    desc.scope = p.scope;
    desc.occurrence = p.occurrence;
    if (p.scope !== 'all') desc.date = p.occurrence;
}

// The line an edit of only one occurrence shows in place of the repeat controls.
function tvScopeNote(body, desc) {
    var line = Gel('div');
    line.id = 'tvScopeNote';
    line.className = 'tvRepeatRow';
    line.style.color = '#555';
    line.appendChild(Gtext(desc.scope === 'one' ? '只修改 ' + desc.occurrence + ' 这一次，其余各次不变。'
                                                : '修改 ' + desc.occurrence + ' 及以后各次。'));
    body.appendChild(line);
}

/* ---------------------------------------------------------------- saving */

// What the repeat controls add to a save: {rule, advance}, or {problem} in words.
function tvRepeatFields() {
    var s = tvRepeatState();
    if (!s) return { rule: '', advance: 0 };
    var made = tvEntryDlg && tvEntryDlg.scope === 'one' ? { rule: '' } : tvRuleText(s, El('txtdata').value);
    if (made.problem) return { problem: made.problem };
    var advance = tvAdvanceMinutes(s.advance, s.advanceN);
    if (advance === null) return { problem: '提前提醒请填 1 或以上的整数，最多一年。' };
    return { rule: made.rule, advance: advance };
}

// Sends a save that carries a rule or an advance, or changes an entry that had one; returns
// false when the old requests are enough.
function tvRepeatSave(dlg, time, amount, text) {
    var extra = tvRepeatFields();
    if (extra.problem) throw new Error(extra.problem);
    if (dlg.kind === 'jz' || (!extra.rule && !extra.advance && !dlg.storedRepeat && !dlg.scope)) return false;
    var entry = JSON.stringify({ time: time, type: dlg.kind, amount: amount, remark: text,
                                 rule: extra.rule, advance: extra.advance });
    if (dlg.mode === 'add') window.external.ServerFun('shzl', 'addEntry', entry, '', '', '');
    else window.external.ServerFun('shzl', 'editEntry', dlg.id, entry, dlg.scope || '', dlg.occurrence || '');
    return true;
}

// Opening an entry's dialog presets its controls from what is stored with it.
function tvRepeatLoad(id) {
    if (!El('tvRepeat')) return;
    try {
        window.external.ServerFun('shzl', 'getRepeat', id, '', '', '');
    } catch (e) {
        tvRuleWordsShow('未能读取重复设置：' + (e && e.message ? e.message : e), true);
    }
}
