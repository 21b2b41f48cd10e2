/*
 * Tavelo page toolkit: the pop-up date picker, the keys every page shares, and the start-up
 * that hooks both to the document.
 */

/* ---------------------------------------------------------------- date picker */

var tvPicker = {
    layer: null,
    panel: null,
    slots: [],
    year: 0,
    month: 0,
    target: null,
    openingEvent: null,
    yearSpan: null,
    monthSpan: null,
    yearList: null,
    monthList: null
};

function tvAuthor(e) {
    e.setAttribute('Author', 'tavelo');
    return e;
}

function tvMonthLength(y, m) {
    if (m === 1) return ((y % 4 === 0 && y % 100 !== 0) || y % 400 === 0) ? 29 : 28;
    return [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31][m];
}

function tvPickerImg(src, alt, action) {
    var im = tvAuthor(GIm(src, alt));
    im.title = alt;
    im.style.cursor = 'pointer';
    im.style.verticalAlign = 'middle';
    im.onclick = action;
    return im;
}

function tvBuildPicker() {
    if (tvPicker.layer) return tvPicker.layer;
    var layer = tvAuthor(Gel('div'));
    layer.id = 'setdayLayer';
    var s = layer.style;
    s.position = 'absolute';
    s.width = '142px';
    s.height = '166px';
    s.zIndex = 10002;
    s.display = 'none';
    s.background = '#fff';
    s.font = '12px Tahoma, Verdana, sans-serif';

    var head = tvAuthor(Gel('div'));
    head.style.height = '23px';
    head.style.lineHeight = '23px';
    head.style.background = '#d9e5f3';
    head.style.textAlign = 'center';
    head.style.whiteSpace = 'nowrap';
    head.appendChild(tvPickerImg(img_control_rewind_blue, '前一年', function () { tvPickerStepYear(-1); }));
    head.appendChild(tvPickerImg(img_control_play_left_blue, '前一月', function () { tvPickerStepMonth(-1); }));

    var heading = tvAuthor(Gel('span'));
    heading.style.margin = '0 3px';
    var ys = tvAuthor(Gel('span'));
    ys.title = '选择年份';
    ys.style.cursor = 'pointer';
    ys.onclick = tvPickerYearList;
    var ms = tvAuthor(Gel('span'));
    ms.title = '选择月份';
    ms.style.cursor = 'pointer';
    ms.onclick = tvPickerMonthList;
    heading.appendChild(ys);
    heading.appendChild(tvAuthor(Gel('span'))).appendChild(Gtext('年'));
    heading.appendChild(ms);
    heading.appendChild(tvAuthor(Gel('span'))).appendChild(Gtext('月'));
    tvPicker.yearSpan = ys;
    tvPicker.monthSpan = ms;
    head.appendChild(heading);

    head.appendChild(tvPickerImg(img_control_play_blue, '后一月', function () { tvPickerStepMonth(1); }));
    head.appendChild(tvPickerImg(img_control_fastforward_blue, '后一年', function () { tvPickerStepYear(1); }));
    layer.appendChild(head);
    layer.appendChild(tvAuthor(LHr()));

    var table = tvAuthor(Gel('table'));
    table.cellSpacing = 0;
    table.cellPadding = 0;
    table.style.borderCollapse = 'collapse';
    table.style.tableLayout = 'fixed';
    table.style.width = '140px';
    table.style.margin = '0 1px';
    var weekRow = table.insertRow(-1);
    var week = ['日', '一', '二', '三', '四', '五', '六'];
    for (var w = 0; w < 7; w++) {
        var wc = tvAuthor(weekRow.insertCell(-1));
        wc.appendChild(Gtext(week[w]));
        wc.style.cssText = 'font-size:12px;color:#000;background:#d9e5f3;text-align:center;height:18px;width:20px;padding:0';
    }
    tvPicker.slots = [];
    for (var r = 0; r < 6; r++) {
        var tr = table.insertRow(-1);
        var cols = r < 5 ? 7 : 2;
        for (var c = 0; c < cols; c++) {
            var slot = tvAuthor(tr.insertCell(-1));
            var k = tvPicker.slots.length;
            slot.style.cssText = 'width:20px;height:20px;font-size:12px;text-align:center;padding:0';
            slot.onclick = (function (idx) { return function () { tvPickerSlotClick(idx); }; })(k);
            slot.onmouseover = (function (idx) { return function () { tvPickerSlotHover(idx, true); }; })(k);
            slot.onmouseout = (function (idx) { return function () { tvPickerSlotHover(idx, false); }; })(k);
            tvPicker.slots.push(slot);
        }
        if (r === 5) {
            var tools = tvAuthor(tr.insertCell(-1));
            tools.colSpan = 5;
            tools.style.textAlign = 'right';
            tools.appendChild(tvPickerImg(img_control_repeat_blue, '跳转当前月份', function () {
                var now = new Date();
                tvPickerDraw(now.getFullYear(), now.getMonth() + 1);
            }));
            tools.appendChild(tvPickerImg(img_control_power_blue, '关闭', function () { closeLayer(); }));
        }
    }
    layer.appendChild(table);
    tvPicker.layer = layer;
    (document.body || document.documentElement).appendChild(layer);
    var now = new Date();
    tvPickerDraw(now.getFullYear(), now.getMonth() + 1);
    return layer;
}

// Draws year y, month m (1 to 12); y and m may arrive as the texts of the drop-downs.
function tvPickerDraw(y, m) {
    if (!/^\d+$/.test(String(y))) {
        alert('年份输入参数不是数字！');
        return false;
    }
    y = parseInt(y, 10);
    if (y < 1000 || y > 9999) {
        alert('年份值不在 1000 到 9999 之间！');
        return false;
    }
    if (!/^\d+$/.test(String(m))) {
        alert('月份输入参数不是数字！');
        return false;
    }
    m = parseInt(m, 10);
    if (m < 1 || m > 12) {
        alert('月份输入参数不是数字！');
        return false;
    }
    tvPicker.year = y;
    tvPicker.month = m;
    ClearChildrenNode(tvPicker.yearSpan);
    tvPicker.yearSpan.appendChild(Gtext(y));
    ClearChildrenNode(tvPicker.monthSpan);
    tvPicker.monthSpan.appendChild(Gtext(m));

    var first = new Date(2000, 0, 1);
    first.setFullYear(y, m - 1, 1);
    var start = first.getDay();
    var len = tvMonthLength(y, m - 1);
    var now = new Date();
    var isThisMonth = now.getFullYear() === y && now.getMonth() === m - 1;
    for (var i = 0; i < tvPicker.slots.length; i++) {
        var slot = tvPicker.slots[i];
        var day = i - start + 1;
        ClearChildrenNode(slot);
        slot.day = 0;
        slot.today = false;
        if (day >= 1 && day <= len) {
            slot.day = day;
            slot.today = isThisMonth && now.getDate() === day;
            slot.appendChild(Gtext(day));
            slot.style.cursor = 'pointer';
            slot.style.background = slot.today ? '#4172b4' : '#fff';
            slot.style.color = slot.today ? '#fff' : '#000';
        } else {
            slot.style.cursor = 'default';
            slot.style.background = 'none';
            slot.style.color = '#000';
        }
    }
    return true;
}

function tvPickerSlotHover(i, over) {
    var slot = tvPicker.slots[i];
    if (!slot.day || slot.today || i >= 35) return;
    slot.style.background = over ? '#93b9eb' : '#fff';
}

function tvPickerSlotClick(i) {
    var slot = tvPicker.slots[i];
    var target = tvPicker.target;
    if (!target) {
        closeLayer();
        alert('您所要输出的控件对象并不存在！');
        return;
    }
    if (!slot.day) {
        target.value = '';
        return;
    }
    target.value = tvPad4(tvPicker.year) + '-' + tvPad2(tvPicker.month) + '-' + tvPad2(slot.day);
    // A day picked is a change like one typed, so the field's owner can act on it.
    target.dispatchEvent(new Event('change'));
    closeLayer();
}

function tvPickerStepYear(d) {
    var y = tvPicker.year + d;
    if (y < 1000 || y > 9999) {
        alert('年份超出范围（1000-9999）！');
        return;
    }
    tvPickerDraw(y, tvPicker.month);
}

function tvPickerStepMonth(d) {
    var y = tvPicker.year;
    var m = tvPicker.month + d;
    if (m < 1) { m = 12; y--; }
    if (m > 12) { m = 1; y++; }
    if (y < 1000 || y > 9999) {
        alert('年份超出范围（1000-9999）！');
        return;
    }
    tvPickerDraw(y, m);
}

function tvPickerYearStart(y) {
    var start = Math.max(1000, y - 10);
    if (start + 49 > 9999) start = 9974;
    return start;
}

function tvPickerDropDown(span, values, suffix, current, onChoose) {
    var sel = tvAuthor(Gel('select'));
    sel.className = 'tvPickerList';
    sel.style.fontSize = '12px';
    for (var i = 0; i < values.length; i++) {
        var o = Gel('option');
        o.value = values[i];
        o.text = values[i] + suffix;
        if (values[i] === current) o.selected = true;
        sel.appendChild(o);
    }
    span.style.display = 'none';
    span.parentNode.insertBefore(sel, span);
    var done = false;
    function hide() {
        if (done) return;
        done = true;
        if (sel.parentNode) sel.parentNode.removeChild(sel);
        span.style.display = '';
    }
    sel.onchange = function () {
        var v = sel.value;
        hide();
        onChoose(v);
    };
    sel.onblur = hide;
    sel.hideList = hide;
    try { sel.focus(); } catch (ignored) { /* a hidden layer cannot take focus */ }
    return sel;
}

function tvPickerYearList() {
    tvPickerHideLists();
    var start = tvPickerYearStart(tvPicker.year);
    var years = [];
    // Only years the picker can show are offered.
    for (var y = start; y < start + 50 && y <= 9999; y++) years.push(y);
    tvPicker.yearList = tvPickerDropDown(tvPicker.yearSpan, years, '年', tvPicker.year, function (v) {
        tvPicker.yearList = null;
        tvPickerDraw(v, tvPicker.month);
    });
}

function tvPickerMonthList() {
    tvPickerHideLists();
    var months = [];
    for (var m = 1; m <= 12; m++) months.push(m);
    tvPicker.monthList = tvPickerDropDown(tvPicker.monthSpan, months, '月', tvPicker.month, function (v) {
        tvPicker.monthList = null;
        tvPickerDraw(tvPicker.year, v);
    });
}

function tvPickerHideLists() {
    if (tvPicker.yearList) tvPicker.yearList.hideList();
    if (tvPicker.monthList) tvPicker.monthList.hideList();
    tvPicker.yearList = tvPicker.monthList = null;
}

function setday(field, target) {
    if (arguments.length === 0) {
        alert('对不起！您没有传回本控件任何参数！');
        return;
    }
    if (arguments.length > 2) {
        alert('对不起！传入本控件的参数太多！');
        return;
    }
    field = El(field);
    tvPicker.target = arguments.length === 2 ? El(target) : field;
    var layer = tvBuildPicker();
    if (!tvPicker.panel) {
        var pos = GetPos(field);
        var left = Math.max(0, pos.x - 69);
        var top = field.tagName === 'IMG' ? pos.y + field.clientHeight - 3 : pos.y + field.clientHeight + 3;
        var panel = LPanel('setdayPanel', left, top, 146, 182);
        panel.id = 'setdayPanelDiv';
        // Clicks anywhere on the panel count as clicks inside the picker.
        tvAuthor(panel);
        var parts = panel.getElementsByTagName('*');
        for (var i = 0; i < parts.length; i++) tvAuthor(parts[i]);
        document.body.appendChild(panel);
        El('setdayPanel').appendChild(layer);
        layer.style.left = '1px';
        layer.style.top = '1px';
        tvPicker.panel = panel;
    }
    tvPicker.panel.style.display = '';
    layer.style.display = 'block';
    var e = LEvent.getEvent();
    if (e) {
        tvPicker.openingEvent = e;
        if (e.preventDefault) e.preventDefault();
    }
}

function closeLayer() {
    tvPickerHideLists();
    if (tvPicker.layer) tvPicker.layer.style.display = 'none';
    if (tvPicker.panel) tvPicker.panel.style.display = 'none';
}

function tvPickerIsOpen() {
    return !!(tvPicker.layer && tvPicker.layer.style.display !== 'none');
}

function tvDocumentClick(e) {
    e = LEvent.getEvent(e);
    if (!e || e === tvPicker.openingEvent) return;
    var t = e.target;
    if (t && t.nodeType === 3) t = t.parentNode;
    if (!t || !t.tagName) return;
    if (t.tagName !== 'INPUT' && !(t.hasAttribute && t.hasAttribute('Author'))) closeLayer();
}

// The buttons of the modal box on top, in their order; null when no box is open.
function tvOpenBoxButtons() {
    var boxes = document.querySelectorAll('#msgDiv');
    if (!boxes.length) return null;
    return Array.prototype.slice.call(boxes[boxes.length - 1].querySelectorAll('a.g_a'));
}

// Escape closes the innermost thing open: the date picker, then a page's own picker (a page
// offers tvEscapeFirst, which answers whether it closed one), then the box as its 取消 or 否 does.
// Enter in a one-line field of a box does what the box's first button does.
function tvDocumentKey(e) {
    e = LEvent.getEvent(e);
    if (!e) return;
    var buttons;
    if (e.key === 'Escape' || e.keyCode === 27) {
        if (tvPickerIsOpen()) {
            closeLayer();
        } else if (typeof window.tvEscapeFirst === 'function' && window.tvEscapeFirst()) {
            // the page closed its own picker
        } else if ((buttons = tvOpenBoxButtons())) {
            for (var i = buttons.length - 1; i >= 0; i--) {
                var d = buttons[i].querySelector('.g_d');
                var caption = d ? d.textContent : '';
                if (caption === '取消' || caption === '否') {
                    buttons[i].click();
                    break;
                }
            }
        }
        return;
    }
    if (e.key === 'Enter' || e.keyCode === 13) {
        var t = e.target;
        if (!t || t.tagName !== 'INPUT' || !/^(text|password|number|search|)$/.test(t.type || '')) return;
        var box = t.closest ? t.closest('#msgDiv') : null;
        if (!box) return;
        buttons = tvOpenBoxButtons();
        if (buttons && buttons.length) {
            if (e.preventDefault) e.preventDefault();
            buttons[0].click();
        }
    }
}

/* ---------------------------------------------------------------- loading */

(function () {
    var css = 'input.styled{display:none}' +
        'select.styled{position:relative;width:190px;opacity:0;z-index:5}' +
        '.disabled{opacity:0.5}';
    var style = document.createElement('style');
    style.type = 'text/css';
    style.appendChild(document.createTextNode(css));
    (document.head || document.getElementsByTagName('head')[0] || document.documentElement).appendChild(style);

    document.onclick = tvDocumentClick;
    document.onkeydown = tvDocumentKey;

    if (document.body) tvBuildPicker();
    else document.addEventListener('DOMContentLoaded', tvBuildPicker, false);
})();
