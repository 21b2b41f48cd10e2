/*
 * Tavelo page toolkit: buttons, the toolbar and its separator.
 */

/* ---------------------------------------------------------------- button, toolbar, separator */

// Runs the page function a link names; names may carry their own argument list.
function tvRunNamed(name) {
    if (/^[A-Za-z_$][\w$]*$/.test(name)) {
        if (typeof window[name] === 'function') return window[name]();
        return undefined;
    }
    return (new Function(name))();
}

function tvBindNamed(link, name) {
    link.href = 'javascript:void(0)';
    if (name) {
        link.setAttribute('data-run', name);
        link.addEventListener('click', function (e) {
            e.preventDefault();
            tvRunNamed(name);
        }, false);
    } else {
        link.addEventListener('click', function (e) { e.preventDefault(); }, false);
    }
}

function LButton(caption, fnName) {
    var a = tvButtonFace('', caption);
    tvBindNamed(a, fnName);
    return a;
}

function LTool() {
    this.tool = Gel('div');
    this.tool.className = 'LTool';
}

LTool.prototype.SetData = function (items) {
    for (var i = 0; i < items.length; i++) {
        var it = items[i];
        if (it[0] === '|') {
            var split = Gel('span');
            split.className = 'toolSplit';
            split.appendChild(Gtext('\u00a0'));
            this.tool.appendChild(split);
            continue;
        }
        var a = Gel('a');
        a.className = 'toola';
        tvBindNamed(a, it[1]);
        if (!it[1]) a.href = '#';
        if (it[3] !== undefined && it[3] !== null && it[3] !== '') a.id = it[3];
        var b = Gel('span');
        b.className = 'toolb';
        if (it[2]) {
            var icon = Gel('span');
            icon.className = 'toolImg';
            icon.style.backgroundImage = 'url("' + it[2] + '")';
            b.appendChild(icon);
        }
        var cap = Gel('span');
        cap.appendChild(Gtext(it[0]));
        b.appendChild(cap);
        a.appendChild(b);
        this.tool.appendChild(a);
    }
};

function LHr() {
    var d = Gel('div');
    d.className = 'LHr';
    return d;
}
