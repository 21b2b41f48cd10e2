/*
 * Tavelo page toolkit: the framed panel and the modal box every dialog of the pages is built in.
 */

/* ---------------------------------------------------------------- framed panel */

function LPanel(id, left, top, width, height) {
    var wrap = Gel('div');

    var shadow = Gel('div');
    var s = shadow.style;
    s.position = 'absolute';
    s.left = tvPx(left);
    s.top = tvPx(top);
    s.width = tvPx(width);
    s.height = tvPx(height);
    s.background = '#000';
    s.zIndex = 20001;
    s.opacity = '0.3';
    s.filter = 'blur(4px)';
    shadow.className = 'LPanel_shadow';

    var face = Gel('div');
    var f = face.style;
    f.position = 'absolute';
    f.left = tvPx(left + 4);
    f.top = tvPx(top + 4);
    f.width = tvPx(width - 2);
    f.height = tvPx(height - 2);
    f.border = '1px solid #7e97b7';
    f.background = '#d9e5f3';
    f.zIndex = 20001;
    face.className = 'LPanel_face';

    var inner = Gel('div');
    inner.id = id;
    inner.style.border = '1px solid #fff';
    inner.style.width = tvPx(width - 4);
    inner.style.height = tvPx(height - 4);

    face.appendChild(inner);
    wrap.appendChild(shadow);
    wrap.appendChild(face);
    return wrap;
}

/* ---------------------------------------------------------------- modal box */

function tvContent(content) {
    if (content && typeof content === 'object' && content.nodeType) return content;
    return Gtext(content);
}

function LMsg() {
    this.bgDiv = null;
    this.msgDiv = null;
    this.msgCont = null;
}

LMsg.prototype.SetData = function (content, w, h, title, z, top) {
    var body = document.body;
    var root = document.documentElement;
    var hasTop = top !== undefined && top !== null && top !== '';

    var bg = Gel('div');
    bg.id = 'bgDiv';
    var b = bg.style;
    b.position = 'absolute';
    b.left = '0px';
    b.top = '0px';
    b.width = Math.max(body.scrollWidth, body.offsetWidth, root.clientWidth) + 'px';
    var bodyHeight = body.clientHeight || root.clientHeight;
    b.height = Math.max(bodyHeight, root.clientHeight, body.scrollHeight) + 'px';
    b.backgroundColor = '#ccc';
    // Radial fade from the centre outwards, as the old alpha filter drew it.
    b.backgroundImage = 'radial-gradient(ellipse at center, rgba(204,204,204,0.42) 0%, rgba(204,204,204,1) 100%)';
    b.opacity = '0.6';
    var zVeil = (z === undefined || z === null || z === '') ? 10000 : parseInt(z, 10);
    b.zIndex = zVeil;
    body.appendChild(bg);

    var box = Gel('div');
    box.id = 'msgDiv';
    var m = box.style;
    m.position = 'absolute';
    m.background = '#fff';
    m.left = '50%';
    m.marginLeft = (-w / 2) + 'px';
    m.top = hasTop ? tvPx(top) : '50%';
    var scroll = window.pageYOffset || root.scrollTop || body.scrollTop || 0;
    m.marginTop = (hasTop ? scroll : scroll - 200) + 'px';
    m.lineHeight = '25px';
    // The box must stay above its own veil even when a caller raises the veil's z-order.
    m.zIndex = Math.max(10001, zVeil + 1);
    m.font = '11px Verdana, Geneva, Arial, Helvetica, sans-serif';
    m.width = tvPx(w);
    m.height = tvPx(h);
    body.appendChild(box);

    var panel = LPanel('msgCont', -4, -4, w, h);
    box.appendChild(panel);
    El('msgCont').appendChild(tvContent(content));

    this.bgDiv = bg;
    this.msgDiv = box;
    this.msgCont = panel;
    this.title = title;
};

LMsg.prototype.Close = function () {
    if (this.bgDiv) DNode(this.bgDiv);
    if (this.msgCont) DNode(this.msgCont);
    if (this.msgDiv) DNode(this.msgDiv);
    this.bgDiv = this.msgDiv = this.msgCont = null;
};

// Appends the heading every box of the program shares (an icon, the title as text and a
// separator line) to root, and returns the title row. icon sizes the picture: {width, height,
// middle (aligned to the text's middle), alt}; the default is 14 x 14, middle, the title as alt.
function tvDialogHead(root, iconSrc, title, icon) {
    icon = icon || { width: 14, height: 14, middle: true, alt: title };
    var titleRow = Gel('div');
    titleRow.style.padding = '3px';
    var picture = GIm(iconSrc, icon.alt);
    picture.style.width = icon.width + 'px';
    picture.style.height = icon.height + 'px';
    picture.style.marginRight = '2px';
    if (icon.middle) picture.style.verticalAlign = 'middle';
    titleRow.appendChild(picture);
    titleRow.appendChild(Gtext(title));
    root.appendChild(titleRow);
    var hr = LHr();
    hr.style.marginBottom = '-1px';
    root.appendChild(hr);
    return titleRow;
}

// A line of a dialog that says why a request stored nothing; hidden until there is a reason.
function LFailureLine(id) {
    var line = Gel('div');
    line.id = id;
    line.style.color = '#c00';
    line.style.clear = 'both';
    line.style.textAlign = 'center';
    line.style.lineHeight = '16px';
    line.style.display = 'none';
    return line;
}

// Shows what failed and the reason the native side gave, as text, in the dialog's line.
function LShowFailure(id, what, error) {
    var line = El(id);
    var reason = error && error.message ? String(error.message) : String(error);
    if (!line) {
        alert(what + reason);
        return;
    }
    line.textContent = what + reason;
    line.style.display = 'block';
}
