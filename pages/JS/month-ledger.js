/*
 * Tavelo page toolkit: the line giving a month's income, spending and balance.
 */

/* ---------------------------------------------------------------- month ledger */

// An amount of money with two decimals, thousands grouped and a real minus sign when below zero.
function tvMoneyText(v) {
    var cents = Math.round(Number(v) * 100);
    if (!isFinite(cents)) return '\u2014';
    var text = (Math.abs(cents) / 100).toLocaleString('en-US', { minimumFractionDigits: 2, maximumFractionDigits: 2 });
    return cents < 0 ? '-' + text : text;
}

// The line "本月 收入 … 支出 … 结余 …" for a month's [income, spending, balance] as the program
// sends it, written into holder as text, with the whole line as its tooltip; false when the
// answer is not such a list, leaving holder empty.
function tvMonthTotalLine(holder, answer) {
    ClearChildrenNode(holder);
    holder.title = '';
    var total;
    try {
        total = JSON.parse(String(answer));
    } catch (e) {
        return false;
    }
    if (!(total instanceof Array) || total.length !== 3) return false;
    var captions = ['收入', '支出', '结余'];
    var parts = [];
    for (var i = 0; i < 3; i++) {
        parts.push([captions[i], tvMoneyText(total[i]), Math.round(Number(total[i]) * 100)]);
    }
    tvLedgerLine(holder, '本月', parts);
    return true;
}

// Writes a ledger line into `holder`: the lead, then each [caption, amount text, sign] with the
// amount red above zero and green below; the tooltip holds the whole line.
function tvLedgerLine(holder, lead, parts) {
    var line = lead;
    holder.appendChild(Gtext(lead));
    for (var i = 0; i < parts.length; i++) {
        var b = Gel('span');
        b.className = 'tvMoney';
        b.style.color = parts[i][2] < 0 ? 'green' : parts[i][2] > 0 ? 'red' : '';
        b.appendChild(Gtext(parts[i][1]));
        holder.appendChild(Gtext(' ' + parts[i][0] + ' '));
        holder.appendChild(b);
        line += ' ' + parts[i][0] + ' ' + parts[i][1];
    }
    holder.title = line;
}
