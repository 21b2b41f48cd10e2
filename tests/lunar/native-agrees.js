'use strict';
// Runs the native side's day list (calendar/LunarDays.cpp) and checks that every day and every
// solar term it gives is the one the pages' own computation gives.
// Usage: node native-agrees.js <lunar_days executable>
const { execFileSync } = require('node:child_process');
const path = require('node:path');
const L = require(path.join(__dirname, '..', '..', 'pages', 'JS', 'lunar.js'));

const out = execFileSync(process.argv[2], { maxBuffer: 64 << 20 }).toString();
const wrong = [];
let days = 0;
for (const line of out.trim().split('\n')) {
  const f = line.split(' ');
  if (f[0] === 'terms') {
    const y = Number(f[1]);
    for (let n = 0; n < 24; n++) {
      if (Number(f[n + 2]) !== L.sTerm(y, n)) wrong.push(`${y} ${L.solarTerm[n]}: ${f[n + 2]} != ${L.sTerm(y, n)}`);
    }
    continue;
  }
  const [y, m, d] = f[0].split('-').map(Number);
  const l = L.Lunar(new Date(y, m - 1, d));
  const theirs = l ? `${l.year} ${l.month} ${l.day} ${l.isLeap ? 1 : 0}` : '';
  if (f.slice(1).join(' ') !== theirs) wrong.push(`${f[0]}: native "${f.slice(1).join(' ')}", pages "${theirs}"`);
  days++;
}
if (days < 70000 || wrong.length) {
  console.error(`${days} days read; ${wrong.length} differ:\n${wrong.slice(0, 20).join('\n')}`);
  process.exit(1);
}
console.log(`${days} days and their solar terms agree`);
