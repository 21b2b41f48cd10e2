/*
 * Tavelo page toolkit: restyled radio buttons, check boxes and drop-down lists.
 */

/* ---------------------------------------------------------------- restyled radio buttons and check boxes */

var checkboxHeight = 25;
var radioHeight = 25;

var LForm = {
    spanFor: function (input) {
        var s = input.previousSibling;
        return (s && s.nodeType === 1 && s.tagName === 'SPAN' && (s.className.indexOf('checkbox') >= 0 || s.className.indexOf('radio') >= 0)) ? s : null;
    },
    init: function () {
        var inputs = document.getElementsByTagName('input');
        for (var i = 0; i < inputs.length; i++) {
            var input = inputs[i];
            if ((input.type !== 'checkbox' && input.type !== 'radio') || !/(^|\s)styled(\s|$)/.test(input.className)) continue;
            if (LForm.spanFor(input)) continue;
            var span = Gel('span');
            span.className = input.type;
            if (input.checked) span.style.backgroundPosition = '0 -' + (input.type === 'checkbox' ? checkboxHeight : radioHeight) * 2 + 'px';
            input.parentNode.insertBefore(span, input);
            input.onchange = LForm.clear;
            if (input.disabled) {
                span.className += ' disabled';
            } else {
                span.onmousedown = LForm.pushed;
                span.onmouseup = LForm.check;
            }
        }
        document.addEventListener('mouseup', LForm.clear, false);
    },
    pushed: function () {
        var input = this.nextSibling;
        var h = input.type === 'checkbox' ? checkboxHeight : radioHeight;
        this.style.backgroundPosition = '0 -' + (input.checked ? h * 3 : h) + 'px';
    },
    check: function () {
        var input = this.nextSibling;
        var h = input.type === 'checkbox' ? checkboxHeight : radioHeight;
        if (input.checked && input.type === 'checkbox') {
            this.style.backgroundPosition = '0 0';
            input.checked = false;
            return;
        }
        input.checked = true;
        this.style.backgroundPosition = '0 -' + h * 2 + 'px';
        if (input.type === 'radio') {
            var group = document.getElementsByName(input.name);
            for (var i = 0; i < group.length; i++) {
                if (group[i] === input || group[i].type !== 'radio') continue;
                var s = LForm.spanFor(group[i]);
                if (s) s.style.backgroundPosition = '0 0';
            }
        }
    },
    clear: function () {
        var inputs = document.getElementsByTagName('input');
        for (var i = 0; i < inputs.length; i++) {
            var input = inputs[i];
            if (input.type !== 'checkbox' && input.type !== 'radio') continue;
            var s = LForm.spanFor(input);
            if (!s) continue;
            var h = input.type === 'checkbox' ? checkboxHeight : radioHeight;
            s.style.backgroundPosition = input.checked ? '0 -' + h * 2 + 'px' : '0 0';
        }
    }
};

/* ---------------------------------------------------------------- restyled drop-down lists */

function tvShowIconZ(z) {
    var icon = El('ShowIcon');
    if (icon) icon.style.zIndex = z;
}

function tvCloseAllSelects(except) {
    var selects = document.getElementsByTagName('select');
    for (var i = 0; i < selects.length; i++) {
        var name = selects[i].name;
        if (name === except) continue;
        var box = El('select_info_' + name);
        var list = El('options_' + name);
        if (box) box.className = 'tag_select';
        if (list) list.style.display = 'none';
    }
}

function tvBoxHandlers(box, name) {
    box.onmouseover = function () {
        if (this.className !== 'tag_select_open') this.className = 'tag_select_hover';
    };
    box.onmouseout = function () {
        if (this.className !== 'tag_select_open') this.className = 'tag_select';
    };
    box.onclick = function (e) {
        var list = El('options_' + name);
        tvCloseAllSelects(name);
        if (this.className === 'tag_select_open') {
            this.className = 'tag_select_hover';
            list.style.display = 'none';
            tvShowIconZ(10);
        } else {
            this.className = 'tag_select_open';
            list.style.display = 'block';
            tvShowIconZ(-1);
        }
        if (e) e.stopPropagation();
    };
}

function tvNewBox(name, text) {
    var box = Gel('div');
    box.id = 'select_info_' + name;
    box.className = 'tag_select';
    box.style.cursor = 'pointer';
    box.appendChild(Gtext(text));
    tvBoxHandlers(box, name);
    return box;
}

var tvSelectBodyHooked = false;

function initSelect() {
    var selects = document.getElementsByTagName('select');
    for (var i = 0; i < selects.length; i++) {
        var sel = selects[i];
        var name = sel.name;
        if (El('select_' + name)) continue;
        sel.style.display = 'none';
        var holder = Gel('div');
        holder.id = 'select_' + name;
        holder.className = 'select_box';
        var selectedText = sel.selectedIndex >= 0 ? sel.options[sel.selectedIndex].text : '';
        holder.appendChild(tvNewBox(name, selectedText));

        var list = Gel('ul');
        list.id = 'options_' + name;
        list.className = 'tag_options';
        list.style.position = 'absolute';
        list.style.display = 'none';
        list.style.zIndex = 999;
        for (var n = 0; n < sel.options.length; n++) {
            var li = Gel('li');
            li.style.cursor = 'pointer';
            li.appendChild(Gtext(sel.options[n].text));
            if (n === sel.selectedIndex) {
                li.className = 'open_selected';
                li.id = 'selected_' + name;
            } else {
                li.className = 'open';
            }
            li.onmouseover = function () { this.className = 'open_hover'; };
            li.onmouseout = function (nm) {
                return function () { this.className = (this.id === 'selected_' + nm) ? 'open_selected' : 'open'; };
            }(name);
            li.onclick = function (si, k, nm) {
                return function (e) {
                    if (e) e.stopPropagation();
                    clickOptions(si, k, nm);
                };
            }(i, n, name);
            list.appendChild(li);
        }
        holder.appendChild(list);
        sel.parentNode.insertBefore(holder, sel);
    }
    if (!tvSelectBodyHooked && document.body) {
        tvSelectBodyHooked = true;
        document.body.addEventListener('click', function () {
            tvCloseAllSelects(null);
            tvShowIconZ(10);
        }, false);
    }
}

function clickOptions(i, n, name) {
    var list = El('options_' + name);
    var items = list.getElementsByTagName('li');
    var old = El('selected_' + name);
    if (old) {
        old.className = 'open';
        old.removeAttribute('id');
    }
    var item = items[n];
    item.id = 'selected_' + name;
    item.className = 'open_hover';
    var oldBox = El('select_info_' + name);
    var box = tvNewBox(name, item.textContent);
    oldBox.parentNode.replaceChild(box, oldBox);
    list.style.display = 'none';
    var sel = document.getElementsByTagName('select')[i];
    if (sel) {
        sel.selectedIndex = n;
        var ev = document.createEvent('HTMLEvents');
        ev.initEvent('change', true, false);
        sel.dispatchEvent(ev);
    }
}
