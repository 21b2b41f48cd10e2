/*
 * Search over notes, ledger entries and reminders: the field in the calendar's and the entries
 * page's toolbars (Ctrl+F), and the results in the entries page's paged list, a page at a time
 * from the program.
 */

// The query whose results are on show; '' when the list shows its day or month.
var tvSearchQuery = '';
// The last answer: { query, total, page, pages, perPage, income, spending, balance, rows }.
var tvSearchAnswer = null;

// What the search keeps across a page load, in the window's name as the other pages keep theirs.
function tvSearchMemory(key, value) {
    var m = {};
    try {
        m = JSON.parse(window.name || '{}');
        if (!m || typeof m !== 'object' || m instanceof Array) m = {};
    } catch (e) {
        m = {};
    }
    if (arguments.length < 2) return m[key];
    if (value === undefined) delete m[key];
    else m[key] = value;
    window.name = JSON.stringify(m);
    return value;
}

// Whether this page already told the native side that a search is coming.
var tvSearchAheadSaid = false;

// The search field for a toolbar: Enter searches, Escape leaves the search.
function tvSearchField() {
    var box = Gel('span');
    box.className = 'tvSearch';
    var input = Gel('input');
    input.type = 'text';
    input.id = 'tvSearchBox';
    input.placeholder = '搜索';
    input.title = '搜索记事、记账和提醒（Ctrl+F），按回车开始，Esc 返回';
    input.autocomplete = 'off';
    input.spellcheck = false;
    input.value = tvSearchQuery || tvSearchMemory('tvSearchText') || '';
    input.onkeydown = function (e) {
        if (e.key === 'Enter' || e.keyCode === 13) {
            e.preventDefault();
            tvSearchStart(input.value);
        }
    };
    // The native side reads what a search looks through while the query is being typed.
    input.onfocus = function () {
        if (!tvSearchAheadSaid) {
            tvSearchAheadSaid = true;
            window.external.ServerFun('shzl', 'searchAhead', '', '', '', '');
        }
    };
    box.appendChild(input);
    // Bound again here, as a page that writes itself anew (the calendar) drops what was bound
    // before; binding the same function twice binds it once.
    window.addEventListener('keydown', tvSearchKey, true);
    return box;
}

// Whether this page is the entries page, where the results are shown.
function tvSearchHere() {
    return !!El('tableDiv') && typeof LGirdByJz === 'function';
}

function tvSearchStart(text) {
    var query = String(text || '');
    if (!/\S/.test(query)) {
        tvSearchMemory('tvSearchText', undefined);
        tvSearchEnd();
        return;
    }
    tvSearchMemory('tvSearchText', query);
    if (!tvSearchHere()) {
        // The calendar opens its month's list, which then searches.
        tvSearchMemory('tvSearchPending', query);
        if (typeof rlMonthQuery === 'function') rlMonthQuery();
        return;
    }
    tvSearchPage(query, 1);
}

// Asks for one page of results; the answer comes back through InitSearch.
function tvSearchPage(query, page) {
    window.external.ServerFun('shzl', 'search', query, String(page), String(tvSearchPerPage()), '');
}

// As many result rows as the list has room for.
function tvSearchPerPage() {
    var h = document.documentElement.clientHeight;
    return Math.max(1, Math.floor((h - 50 - 18) / TV_ROW_HEIGHT));
}

// Back from the results to the list they replaced.
function tvSearchEnd() {
    if (!tvSearchQuery) return false;
    tvSearchQuery = '';
    tvSearchAnswer = null;
    window.external.ServerFun('shzl', 'InitData', '', '', '', '');
    return true;
}

// Called when the entries page has drawn its list: a search begun on the calendar runs now.
function tvSearchResume() {
    var pending = tvSearchMemory('tvSearchPending');
    if (pending === undefined) return;
    tvSearchMemory('tvSearchPending', undefined);
    var box = El('tvSearchBox');
    if (box) box.value = String(pending);
    tvSearchPage(String(pending), 1);
}

// The grid of results: its pages are the program's, each asked for when it is turned to.
function LGirdBySearch(answer) {
    LGird.call(this);
    this.answer = answer;
}
LGirdBySearch.prototype = Object.create(LGird.prototype);
LGirdBySearch.prototype.constructor = LGirdBySearch;
LGirdBySearch.prototype.countPages = function () {
    return Math.max(1, Number(this.answer.pages) || 0);
};
LGirdBySearch.prototype.pageRange = function () {
    return [0, this.DataSet.length];
};
LGirdBySearch.prototype.gotoPage = function (n) {
    var page = parseInt(n, 10);
    if (isNaN(page) || page < 0) page = 0;
    if (page >= this.pageTol) page = this.pageTol - 1;
    if (page === this.pageNo) return;
    tvSearchPage(this.answer.query, page + 1);
};
LGirdBySearch.prototype.changePage = function (d) {
    this.gotoPage(this.pageNo + d);
};

var TV_SEARCH_KINDS = { sb: '记事', jz: '记账', tx: '提醒' };

// The text with each match in a marked span, every part a text node.
function tvSearchMarked(text, spans) {
    var out = Gel('span');
    var chars = Array.from(String(text));
    var at = 0;
    for (var i = 0; i < spans.length; i++) {
        var s = Number(spans[i][0]);
        var e = Number(spans[i][1]);
        if (!(s >= at && e > s && e <= chars.length)) continue;
        if (s > at) out.appendChild(Gtext(chars.slice(at, s).join('')));
        var mark = Gel('span');
        mark.className = 'tvMatch';
        mark.appendChild(Gtext(chars.slice(s, e).join('')));
        out.appendChild(mark);
        at = e;
    }
    if (at < chars.length) out.appendChild(Gtext(chars.slice(at).join('')));
    return out;
}

// A ledger amount with its sign and colour, as the list shows it.
function tvSearchAmount(amount, matched) {
    var b = Gel('b');
    var negative = String(amount).charAt(0) === '-';
    b.className = 'tvSearchAmount' + (matched ? ' tvMatch' : '');
    b.style.color = negative ? 'green' : 'red';
    b.appendChild(Gtext((negative ? '支出 ' : '收入 ') + String(amount).replace(/^-/, '')));
    return b;
}

// One result: the day, weekday, lunar day, time and kind above, the text with its matches below.
// A click opens that day's list.
function tvSearchCell(r) {
    var w = document.documentElement.clientWidth;
    var cell = Gel('div');
    cell.className = 'rowCell tvSearchRow';
    var line = Gel('span');
    line.className = 'timeLine';
    var when = [r.date, r.weekday, r.lunar ? '农历' + r.lunar : '', r.time, TV_SEARCH_KINDS[r.kind] || r.kind];
    line.appendChild(Gtext('\u25aa ' + when.filter(function (x) { return !!x; }).join(' ')));
    cell.appendChild(line);
    if (r.repeat) {
        var sign = Gel('span');
        sign.className = 'tvRepeatSign';
        sign.title = '重复：' + r.repeat;
        sign.appendChild(Gtext('\u21bb ' + r.repeat));
        cell.appendChild(sign);
    }
    var body = Gel('div');
    body.className = 'rowWidth';
    body.style.width = (w - 15) + 'px';
    if (r.kind === 'jz' && r.amount !== '') {
        body.appendChild(tvSearchAmount(r.amount, !!r.amountMatch));
        body.appendChild(Gtext(' '));
    }
    body.appendChild(tvSearchMarked(r.text, r.spans || []));
    body.title = String(r.text);
    cell.appendChild(body);
    cell.onclick = function () { tvSearchOpenDay(r.date); };
    return cell;
}

// Opens the list of a result's day, as the calendar opens a day.
function tvSearchOpenDay(date) {
    var d = /^(\d{4})-(\d{2})-(\d{2})$/.exec(String(date));
    if (!d) return;
    tvSearchQuery = '';
    window.external.ServerFun('shzl', 'SetData', Number(d[1]) + '|' + (Number(d[2]) - 1) + '|' + Number(d[3]), '', '', '');
    window.external.ServerFun('shzl', 'getDataByData', " time>='" + date + " ' and time<='" + date + " 23:59:59' ORDER BY time DESC", '', '', '');
}

// The ledger of every result along the list's foot.
function tvSearchTotal(answer) {
    var line = Gel('div');
    line.id = 'tvMonthTotal';
    // The sums are exact decimal texts, so their sign is read from the text.
    var sign = function (amount) { return amount.charAt(0) === '-' ? -1 : amount === '0' ? 0 : 1; };
    var parts = [['收入', answer.income], ['支出', answer.spending], ['结余', answer.balance]];
    for (var i = 0; i < parts.length; i++) {
        parts[i][1] = String(parts[i][1]);
        parts[i].push(sign(parts[i][1]));
    }
    tvLedgerLine(line, '找到的记账合计', parts);
    return line;
}

// The program's answer to a search: one page of results drawn in the list.
function InitSearch(json) {
    var a;
    try {
        a = JSON.parse(String(json));
    } catch (e) {
        return;
    }
    if (!a || typeof a !== 'object' || !(a.rows instanceof Array) || !tvSearchHere()) return;
    if (!a.query) {
        tvSearchEnd();
        return;
    }
    tvSearchQuery = String(a.query);
    tvSearchAnswer = a;
    var holder = El('tableDiv');
    ClearChildrenNode(holder);
    var rows = [];
    for (var i = 0; i < a.rows.length; i++) rows.push([tvSearchCell.bind(null, a.rows[i])]);
    if (!rows.length) {
        var none = Gel('div');
        none.className = 'rowWidth';
        none.appendChild(Gtext('没有找到含“' + a.query + '”的记事、记账或提醒。按 Esc 返回。'));
        rows.push([none]);
    }
    t1 = new LGirdBySearch(a);
    t1.pageNo = Math.max(0, (Number(a.page) || 1) - 1);
    t1.SetData({ ColSet: [{ id: 'goodsNum', text: '', type: 'string', no: 0 }], DataSet: rows });
    holder.appendChild(t1.Gird);
    var title = Gel('span');
    title.id = 'listTitle';
    // Short, as the toolbar leaves the title little room; the tooltip says it whole.
    title.title = '搜索“' + a.query + '”：共 ' + a.total + ' 条';
    title.appendChild(Gtext('“' + a.query + '” ' + a.total + ' 条'));
    El('goodsNum').appendChild(title);
    if (a.income !== '0' || a.spending !== '0') holder.appendChild(tvSearchTotal(a));
    var box = El('tvSearchBox');
    if (box && box.value !== a.query && document.activeElement !== box) box.value = a.query;
    // Fitted to the window as the list is: its rows, the ledger and the page bar.
    tvEntriesFit();
}

// Ctrl+F goes to the field; Escape leaves the results for the list, unless a box over it takes
// the key. Seen before the page's own keys.
function tvSearchKey(e) {
    if ((e.ctrlKey || e.metaKey) && !e.altKey && (e.key === 'f' || e.key === 'F')) {
        var box = El('tvSearchBox');
        if (box) {
            e.preventDefault();
            box.focus();
            box.select();
        }
        return;
    }
    if (e.key !== 'Escape' || e.defaultPrevented) return;
    if (El('msgDiv') || (typeof tvPickerIsOpen === 'function' && tvPickerIsOpen())) return;
    if (tvSearchQuery) {
        e.preventDefault();
        tvSearchEnd();
    } else if (document.activeElement && document.activeElement.id === 'tvSearchBox') {
        e.preventDefault();
        document.activeElement.value = '';
        document.activeElement.blur();
        tvSearchMemory('tvSearchText', undefined);
    }
}

window.addEventListener('keydown', tvSearchKey, true);
