/*
 * Tavelo page toolkit: page constants, picture addresses, element builders, events and dates.
 * Its other parts follow it in the pages that use them, in this order: panels.js (framed panel
 * and modal box), buttons.js (buttons and toolbar), grid.js (the paged grid), form-controls.js
 * (restyled form controls), date-picker.js (the date picker, shared keys and start-up) and
 * month-ledger.js (a month's ledger line). Everything they declare is a page global on purpose,
 * because the pages and the native side address these names directly.
 */

/* ---------------------------------------------------------------- page constants */

var HTML_shzl = 176;
var HTML_rili = 187;
var mdate = null;

var TAVELO_RES = 'tavelo://app/';

function tvRes(type, id) {
    return TAVELO_RES + type + '/' + id;
}

/* ---------------------------------------------------------------- image names */

var img_control_start_blue = tvRes('PNG', 140);
var img_control_play_left_blue = tvRes('PNG', 138);
var img_control_play_blue = tvRes('PNG', 137);
var img_control_end_blue = tvRes('PNG', 136);
var img_control_repeat_blue = tvRes('PNG', 139);
var img_control_rewind_blue = tvRes('PNG', 191);
var img_control_fastforward_blue = tvRes('PNG', 192);
var img_control_power_blue = tvRes('PNG', 197);
var img_sb = tvRes('PNG', 185);
var img_calculator = tvRes('PNG', 186);
var img_calendar_view_day = tvRes('PNG', 183);
var img_image = tvRes('PNG', 184);
var img_money_yen = tvRes('PNG', 178);
var img_ri = tvRes('PNG', 194);
var img_shi = tvRes('PNG', 195);
var img_fen = tvRes('PNG', 193);
var img_yuan = tvRes('PNG', 196);
var img_toolbarAdd = tvRes('PNG', 202);
var img_icon0 = tvRes('PNG', 203);
var img_open = tvRes('GIF', 166);
var img_close = tvRes('GIF', 168);
var img_checkbox = tvRes('PNG', 135);
var img_radio = tvRes('PNG', 159);
var img_pagebg = tvRes('PNG', 157);
var img_popTitle = tvRes('PNG', 158);
var img_toolbt = tvRes('PNG', 134);
var img_toolbt2 = tvRes('PNG', 164);
var img_tableTopBg = tvRes('PNG', 163);
var img_grid_blue_split = tvRes('GIF', 182);
var img_grid_blue_split_h = tvRes('GIF', 171);
var img_calculator_add = tvRes('GIF', 165);
var img_clock_add = tvRes('GIF', 167);
var img_comment_add = tvRes('GIF', 169);
var img_images = tvRes('GIF', 172);
var img_left1 = tvRes('PNG', 141);
var img_left2 = tvRes('PNG', 142);
var img_left3 = tvRes('PNG', 143);
var img_right1 = tvRes('PNG', 160);
var img_right2 = tvRes('PNG', 161);
var img_right3 = tvRes('PNG', 162);
var img_menublksz1 = tvRes('PNG', 144);
var img_menublksz2 = tvRes('PNG', 145);
var img_menublksz3 = tvRes('PNG', 146);
var img_menurjbqh1 = tvRes('PNG', 148);
var img_menurjbqh2 = tvRes('PNG', 149);
var img_menurjbqh3 = tvRes('PNG', 150);
var img_menushzl1 = tvRes('PNG', 151);
var img_menushzl2 = tvRes('PNG', 152);
var img_menushzl3 = tvRes('PNG', 153);
var img_menutpx1 = tvRes('PNG', 154);
var img_menutpx2 = tvRes('PNG', 155);
var img_menutpx3 = tvRes('PNG', 156);
var img_sbTop = tvRes('PNG', 179);
var img_select60 = tvRes('GIF', 188);
var img_select80 = tvRes('GIF', 189);
var img_select = tvRes('GIF', 190);
var img_dzxc1 = tvRes('PNG', 205);
var img_dzxc2 = tvRes('PNG', 206);

/* ---------------------------------------------------------------- element builders */

function El(id) {
    if (id && typeof id === 'object') return id;
    return document.getElementById(id);
}
var el = El;

function Gel(tag) {
    return document.createElement(tag);
}
var CNode = Gel;

function Gtext(text) {
    return document.createTextNode(text === undefined || text === null ? '' : String(text));
}
var TNode = Gtext;

function DNode(id) {
    var e = El(id);
    if (e && e.parentNode) e.parentNode.removeChild(e);
}

function RNode(newNode, oldNode) {
    var o = El(oldNode);
    o.parentNode.replaceChild(El(newNode), o);
}

function IBNode(newNode, oldNode) {
    var o = El(oldNode);
    o.parentNode.insertBefore(El(newNode), o);
}

function IANode(newNode, oldNode) {
    var o = El(oldNode);
    o.parentNode.insertBefore(El(newNode), o.nextSibling);
}

function ClearChildrenNode(e) {
    e = El(e);
    while (e.firstChild) e.removeChild(e.firstChild);
}

function Els(tag) {
    return document.getElementsByTagName(tag);
}

// Deliberately markup: pages use it for their own fixed fragments, never for user text.
function inh(id, markup) {
    El(id).innerHTML = markup;
}

// Numeric style values are pixels; the old engine read bare numbers that way.
function tvPx(v) {
    return (typeof v === 'number' || /^-?[0-9.]+$/.test(String(v))) ? v + 'px' : String(v);
}

function GetPos(e) {
    e = El(e);
    var x = 0, y = 0;
    while (e) {
        x += e.offsetLeft;
        y += e.offsetTop;
        e = e.offsetParent;
    }
    return { x: x, y: y };
}

function GetFormEl(settings) {
    var s = settings || {};
    var type = s.type || 'text';
    var e;
    if (type === 'select' || type === 'textarea' || type === 'img' || type === 'a') {
        e = Gel(type);
    } else {
        e = Gel('input');
        e.type = type;
    }
    for (var k in s) {
        if (!Object.prototype.hasOwnProperty.call(s, k)) continue;
        if (k === 'type' || k === 'options' || k === 'text' || k === 'pno' || k === 'value') continue;
        e[k] = s[k];
    }
    if (s.options && type === 'select') {
        for (var i = 0; i < s.options.length; i++) {
            var o = s.options[i];
            var opt = Gel('option');
            if (o instanceof Array) {
                opt.text = String(o[0]);
                opt.value = String(o[1]);
            } else {
                opt.text = String(o);
            }
            e.appendChild(opt);
        }
    }
    if (s.text !== undefined && s.text !== null) e.appendChild(Gtext(s.text));
    if (s.pno !== undefined && s.pno !== null) e.pno = s.pno;
    if (s.value !== undefined && s.value !== null) e.value = s.value;
    return e;
}

function GTe(value, id, pno) {
    var e = Gel('input');
    e.type = 'text';
    if (id !== undefined && id !== null) {
        e.id = id;
        e.name = id;
    }
    if (value !== undefined && value !== null) e.value = value;
    if (pno !== undefined && pno !== null) e.pno = pno;
    return e;
}

function GIm(src, alt, id) {
    var e = Gel('img');
    e.src = src;
    e.alt = (alt === undefined || alt === null) ? '' : alt;
    if (id !== undefined && id !== null) {
        e.id = id;
        e.name = id;
    }
    return e;
}

function GFi(id) {
    var e = Gel('input');
    e.type = 'file';
    e.id = id;
    e.name = id;
    return e;
}

function GFile(id) {
    var line = Gel('div');
    line.className = 'line';

    var holder = Gel('div');
    holder.style.width = '145px';
    holder.style.cssFloat = 'left';
    var view = GTe('', 'viewfile');
    view.className = 'inputstyle';
    holder.appendChild(view);

    var fileButton = Gel('div');
    fileButton.id = 'filebutton';
    fileButton.className = 'file1';
    var button = tvButtonFace('2', '浏览…');
    button.href = 'javascript:void(0)';
    fileButton.appendChild(button);

    var file = GFi(id);
    file.className = 'file';

    // The real file input lies invisibly over the button so that the click opens the chooser.
    fileButton.onmouseover = function () { file.style.visibility = 'visible'; };
    view.onmouseout = function () { file.style.visibility = 'hidden'; };
    file.onchange = function () {
        view.value = file.value;
        file.style.visibility = 'hidden';
    };

    line.appendChild(holder);
    line.appendChild(fileButton);
    line.appendChild(file);
    return line;
}

function GRadio(name, label, value) {
    var box = Gel('div');
    var r = Gel('input');
    r.type = 'radio';
    r.className = 'styled';
    r.name = name;
    r.id = name;
    r.value = value;
    box.appendChild(r);
    var l = Gel('div');
    l.style.margin = '5px 2px 0 0';
    l.appendChild(Gtext(label));
    box.appendChild(l);
    return box;
}

/* ---------------------------------------------------------------- events and loading */

var LEvent = {
    // Handlers that do not pass their event along still find it through the engine's current event.
    getEvent: function (e) {
        if (e && typeof e === 'object' && 'type' in e) return e;
        var caller = null;
        try {
            caller = LEvent.getEvent.caller;
            for (var depth = 0; caller && depth < 20; depth++) {
                var a = caller.arguments && caller.arguments[0];
                if (a && typeof a === 'object' && typeof Event !== 'undefined' && a instanceof Event) return a;
                caller = caller.caller;
            }
        } catch (ignored) {
            // Strict-mode callers hide their frames; the global event below still answers.
        }
        return window.event;
    },
    addEve: function (e, type, fn) {
        e = El(e);
        if (e.addEventListener) e.addEventListener(type, fn, false);
        else if (e.attachEvent) e.attachEvent('on' + type, fn);
        else e['on' + type] = fn;
    },
    delEve: function (e, type, fn) {
        e = El(e);
        if (e.removeEventListener) e.removeEventListener(type, fn, false);
        else if (e.detachEvent) e.detachEvent('on' + type, fn);
        else e['on' + type] = null;
    }
};

function addLoadEvent(fn) {
    var old = window.onload;
    if (typeof old !== 'function') {
        window.onload = fn;
    } else {
        window.onload = function () {
            old.apply(this, arguments);
            fn.apply(this, arguments);
        };
    }
}

/* ---------------------------------------------------------------- dates and checks */

function tvPad2(n) {
    return (n < 10 ? '0' : '') + n;
}

function tvPad4(n) {
    var s = String(n);
    while (s.length < 4) s = '0' + s;
    return s;
}

function tvDateText(d) {
    return tvPad4(d.getFullYear()) + '-' + tvPad2(d.getMonth() + 1) + '-' + tvPad2(d.getDate());
}

function stringToDate(text) {
    var m = /^\s*(\d{1,4})-(\d{1,2})-(\d{1,2})/.exec(String(text));
    if (!m) return new Date(NaN);
    var d = new Date(2000, 0, 1);
    d.setFullYear(parseInt(m[1], 10), parseInt(m[2], 10) - 1, parseInt(m[3], 10));
    d.setHours(0, 0, 0, 0);
    return d;
}

function NowDateToString() {
    return tvDateText(new Date());
}

function NowTimeToString() {
    var d = new Date();
    return d.getHours() + ':' + tvPad2(d.getMinutes()) + ':' + tvPad2(d.getSeconds());
}
var toTimeToString = NowTimeToString;

function GetDateStr(n) {
    var d = new Date();
    d.setDate(d.getDate() + (parseInt(n, 10) || 0));
    return tvDateText(d);
}

function forcheck(text) {
    return /^[0-9]*[1-9][0-9]*$/.test(text === undefined || text === null ? '' : String(text));
}

// A skinned button: a link holding the skin's left cap and the caption; suffix picks the skin
// ('' for the toolbar's, '2' for the smaller one beside a field).
function tvButtonFace(suffix, caption) {
    var a = Gel('a');
    a.className = 'g_a' + suffix;
    var b = Gel('span');
    b.className = 'g_b' + suffix;
    var c = Gel('span');
    c.className = 'g_c' + suffix;
    c.appendChild(Gtext('\u00a0'));
    var d = Gel('span');
    d.className = 'g_d' + suffix;
    d.appendChild(Gtext(caption));
    b.appendChild(c);
    b.appendChild(d);
    a.appendChild(b);
    return a;
}
