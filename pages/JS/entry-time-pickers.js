/* Tavelo entry dialogs, continued: the hour and minute pickers of the dialogs' time fields.
   Follows entry-dialogs.js in the page. */

function tvPickerTable(rows, last, field) {
    var table = Gel('table');
    table.className = 'tbPop';
    for (var i = 0; i < rows; i++) {
        var tr = table.insertRow(-1);
        for (var j = 0; j < 10; j++) {
            var td = tr.insertCell(-1);
            var n = 10 * i + j;
            if (n > last) {
                td.style.background = '#d9e5f3';
                td.style.cursor = 'default';
                td.appendChild(Gtext('\u00a0'));
                continue;
            }
            td.appendChild(Gtext(n));
            td.onmouseover = function () { this.style.background = '#93b9eb'; };
            td.onmouseout = function () { this.style.background = '#fff'; };
            td.onclick = (function (value) {
                return function () {
                    var f = El(field);
                    if (f) f.value = value;
                    tvCloseTimePanel();
                    tvShowReminderPast();
                };
            })(n);
        }
    }
    return table;
}

function Great24Table() {
    return tvPickerTable(3, 23, 'txtime1');
}

function Great60Table() {
    return tvPickerTable(6, 59, 'txtime2');
}

function tvCloseTimePanel() {
    if (txshiPanel) DNode(txshiPanel);
    txshiPanel = null;
}

// One panel at a time: while the hour panel is open the minute field opens nothing, and back.
function tvOpenTimePanel(field, hour) {
    field = El(field);
    field.style.color = '#000';
    if (txshiPanel) return;
    var pos = GetPos(field);
    var left = pos.x + (tvEntryDlg && tvEntryDlg.kind === 'tx' ? -2 : -191);
    // A panel reaching past the window's right edge would hide the numbers it offers.
    var room = document.documentElement.clientWidth - 214 - 4;
    if (left > room) left = room;
    if (left < 0) left = 0;
    var id = hour ? 'txshiPanel' : 'txfenPanel';
    var panel = LPanel(id, left, pos.y + 21, 214, hour ? 68 : 154);
    panel.id = id + 'Div';
    panel.setAttribute('IsTime1', '1');
    document.body.appendChild(panel);
    var inner = El(id);
    inner.setAttribute('IsTime1', '1');
    inner.style.position = 'relative';
    inner.appendChild(hour ? Great24Table() : Great60Table());
    var close = GIm(img_control_power_blue, '关闭');
    close.title = '关闭';
    close.style.position = 'absolute';
    close.style.right = '0';
    close.style.padding = '3px';
    close.style.cursor = 'pointer';
    if (hour) close.style.top = '43px';
    else close.style.bottom = '0';
    close.onclick = tvCloseTimePanel;
    inner.appendChild(close);
    txshiPanel = panel;
}
