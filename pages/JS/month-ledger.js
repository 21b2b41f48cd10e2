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
    var parts = [['收入', total[0]], ['支出', total[1]], ['结余', total[2]]];
    var line = '本月';
    holder.appendChild(Gtext('本月'));
    for (var i = 0; i < parts.length; i++) {
        var amount = tvMoneyText(parts[i][1]);
        var b = Gel('span');
        b.className = 'tvMoney';
        var cents = Math.round(Number(parts[i][1]) * 100);
        b.style.color = cents < 0 ? 'green' : cents > 0 ? 'red' : '';
        b.appendChild(Gtext(amount));
        holder.appendChild(Gtext(' ' + parts[i][0] + ' '));
        holder.appendChild(b);
        line += ' ' + parts[i][0] + ' ' + amount;
    }
    holder.title = line;
    return true;
}
