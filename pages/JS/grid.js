/*
 * Tavelo page toolkit: the paged grid that lists rows a page at a time.
 */

/* ---------------------------------------------------------------- paged grid */

function LGird() {
    this.pageSize = 10;
    this.pageNo = 0;
    this.pageTol = 0;
    this.ColSet = [];
    this.DataSet = [];
    this.ColIds = [];
    this.ColTypes = [];
    this.lastSorted = -1;
    this.Gird = null;
    this.Table = null;
    this.Thead = null;
    this.Tbody = null;
    this.NavDiv = null;
}

// A page size below one would make the page count meaningless, so it counts as one.
LGird.prototype.effectivePageSize = function () {
    var n = parseInt(this.pageSize, 10);
    return n >= 1 ? n : 1;
};

LGird.prototype.countPages = function () {
    var size = this.effectivePageSize();
    var rows = this.DataSet.length;
    return Math.floor(rows / size) + (rows % size ? 1 : 0);
};

LGird.prototype.SetData = function (data) {
    this.ColSet = data.ColSet || [];
    this.DataSet = data.DataSet || [];
    this.ColIds = [];
    this.ColTypes = [];

    this.Gird = Gel('div');
    this.Gird.className = 'LGird';
    this.Table = Gel('table');
    this.Table.className = 'LGird_table';
    this.Thead = Gel('thead');
    this.Tbody = Gel('tbody');
    var head = Gel('tr');
    head.className = 'LGird_table_head';
    for (var i = 0; i < this.ColSet.length; i++) {
        var col = this.ColSet[i];
        var th = Gel('td');
        th.className = 'LGird_table_head_td';
        if (col.id !== undefined && col.id !== null) th.id = col.id;
        th.appendChild(Gtext(col.text));
        head.appendChild(th);
        this.ColIds.push(col.id);
        this.ColTypes.push(col.type);
    }
    this.Thead.appendChild(head);
    this.Table.appendChild(this.Thead);
    this.Table.appendChild(this.Tbody);

    this.NavDiv = Gel('div');
    this.NavDiv.id = 'NavDiv';
    this.NavDiv.className = 'LGird_navdiv';

    this.pageTol = this.countPages();
    this.Gird.appendChild(this.Table);
    this.Gird.appendChild(this.NavDiv);
    this.GreatNav();
};

// A cell is a text, an element, or a function that builds the element when its page is shown,
// so that a long list costs only the rows on show.
LGird.prototype.cellContent = function (v) {
    if (v === undefined || v === null) return Gtext(' ');
    if (typeof v === 'function') return v();
    if (typeof v === 'object' && v.nodeType) return v;
    return Gtext(v);
};

LGird.prototype.missingCell = function () {
    return Gtext(' ');
};

// The rows [from, to) of the page on show; a grid whose rows differ in height pages otherwise.
LGird.prototype.pageRange = function () {
    var size = this.effectivePageSize();
    return [this.pageNo * size, Math.min((this.pageNo + 1) * size, this.DataSet.length)];
};

LGird.prototype.GreatNav = function () {
    var self = this;
    ClearChildrenNode(this.Tbody);
    ClearChildrenNode(this.NavDiv);
    var range = this.pageRange();
    var from = range[0];
    var to = range[1];
    for (var r = from; r < to; r++) {
        var row = this.DataSet[r];
        var tr = Gel('tr');
        tr.className = ((r - from) % 2 === 0) ? 'LtableBodyTr1' : 'LtableBodyTr2';
        for (var c = 0; c < this.ColSet.length; c++) {
            var td = Gel('td');
            td.appendChild(row && c < row.length ? this.cellContent(row[c]) : this.missingCell());
            tr.appendChild(td);
        }
        this.Tbody.appendChild(tr);
    }

    // The items follow one another in the bar's flow, so a long page count pushes the rest along
    // instead of running over it.
    function place(e, gap) {
        e.style.marginLeft = gap + 'px';
        e.style.flex = 'none';
        self.NavDiv.appendChild(e);
        return e;
    }
    function navImg(src, alt, id, gap, action) {
        var im = place(GIm(src, alt, id), gap);
        // Sized before the picture arrives, so the items after it are laid out once.
        im.style.width = '16px';
        im.style.height = '16px';
        im.title = alt;
        im.style.cursor = 'pointer';
        im.onclick = action;
        return im;
    }
    var bar = this.NavDiv.style;
    bar.display = 'flex';
    bar.alignItems = 'center';
    bar.whiteSpace = 'nowrap';
    bar.overflow = 'hidden';
    navImg(img_control_start_blue, '首页', 'pageStartImg', 3, function () { self.gotoPage(0); });
    navImg(img_control_play_left_blue, '前一页', 'pageLeftImg', 8, function () { self.changePage(-1); });
    var te1 = place(Gel('span'), 8);
    te1.id = 'te1';
    te1.appendChild(Gtext('共' + this.pageTol + '页 当前第'));
    var field = place(GTe(this.pageNo + 1, 'gotoTe'), 3);
    // Wide enough for every digit of the largest page number.
    field.style.width = Math.max(20, 7 * String(Math.max(this.pageTol, 1)).length + 6) + 'px';
    field.style.boxSizing = 'content-box';
    field.onkeydown = function (e) {
        if (e && (e.key === 'Enter' || e.keyCode === 13)) self.jump(field);
    };
    var ye = place(Gel('span'), 3);
    ye.appendChild(Gtext('页'));
    navImg(img_control_repeat_blue, '跳转', 'pageGoImg', 8, function () { self.jump(field); });
    navImg(img_control_play_blue, '后一页', 'pageRightImg', 8, function () { self.changePage(1); });
    navImg(img_control_end_blue, '末页', 'pageEndImg', 8, function () { self.gotoPage(self.pageTol - 1); });
};

// Keeps the page number inside the pages that exist; an empty grid stays on its only page 0.
LGird.prototype.clampPage = function () {
    if (this.pageNo >= this.pageTol) this.pageNo = this.pageTol - 1;
    if (this.pageNo < 0 || isNaN(this.pageNo)) this.pageNo = 0;
};

LGird.prototype.gotoPage = function (n) {
    this.pageNo = parseInt(n, 10);
    this.clampPage();
    this.GreatNav();
};

LGird.prototype.changePage = function (d) {
    this.pageNo = this.pageNo + d;
    this.clampPage();
    this.GreatNav();
};

LGird.prototype.jump = function (field) {
    var v = parseInt(field.value, 10);
    if (!isNaN(v)) {
        if (v > this.pageTol) v = this.pageTol;
        if (v < 1) v = 1;
        field.value = v;
    }
    if (!forcheck(field.value)) {
        field.value = '';
        return;
    }
    this.gotoPage(parseInt(field.value, 10) - 1);
};

LGird.prototype.sortKey = function (td, type) {
    var first = td.firstChild;
    var raw;
    if (first && first.nodeType === 1 && /^(INPUT|SELECT|TEXTAREA)$/.test(first.tagName) && first.value !== '') raw = first.value;
    else raw = first ? first.textContent : '';
    if (type === 'int') return parseInt(raw, 10);
    if (type === 'float') return parseFloat(raw);
    if (type === 'date') return Date.parse(String(raw).replace(/-/g, '/'));
    if (type === 'elements') return raw;
    return String(raw);
};

LGird.prototype.sortBy = function (c) {
    var rows = [];
    for (var i = 0; i < this.Tbody.rows.length; i++) rows.push(this.Tbody.rows[i]);
    if (this.lastSorted === c) {
        rows.reverse();
    } else {
        var self = this;
        var type = this.ColTypes[c];
        rows.sort(function (a, b) {
            var x = self.sortKey(a.cells[c], type);
            var y = self.sortKey(b.cells[c], type);
            return x < y ? -1 : (x > y ? 1 : 0);
        });
    }
    this.lastSorted = c;
    for (var j = 0; j < rows.length; j++) this.Tbody.appendChild(rows[j]);
};

LGird.prototype.taxis = function (c) {
    var self = this;
    var th = this.Thead.rows[0].cells[c];
    th.style.cursor = 'pointer';
    th.onclick = function () { self.sortBy(c); };
};

LGird.prototype.taxisAll = function () {
    for (var c = 0; c < this.ColSet.length; c++) this.taxis(c);
};
