'use strict';
// Runs the native side's festival list (calendar/FestivalDays.cpp) and checks that every day of
// the years it covers carries the festivals, in the same order, that the page's calendar(y, m)
// gives it: its solar festivals, then its lunar ones.
// Usage: node festivals-agree.js <festival_days executable>
const { execFileSync } = require('node:child_process');
const path = require('node:path');
const L = require(path.join(__dirname, '..', '..', 'pages', 'JS', 'lunar.js'));

const native = new Map();
for (const line of execFileSync(process.argv[2], { maxBuffer: 64 << 20 }).toString().trim().split('\n')) {
  const [day, ...names] = line.split(' ');
  native.set(day, names.join(' '));
}
const pad = (n) => String(n).padStart(2, '0');
const wrong = [];
let festivals = 0;
for (let y = L.sTermFirstYear; y <= L.sTermLastYear; y++) {
  for (let m = 0; m < 12; m++) {
    const cld = L.calendar(y, m);
    for (let i = 0; i < cld.length; i++) {
      const day = `${y}-${pad(m + 1)}-${pad(i + 1)}`;
      const theirs = (cld[i].solarFestival + cld[i].lunarFestival).trim();
      const ours = native.get(day) || '';
      if (theirs) festivals++;
      if (ours !== theirs) wrong.push(`${day}: native "${ours}", page "${theirs}"`);
    }
  }
}
if (festivals < 200 * 25 || wrong.length) {
  console.error(`${festivals} festival days read; ${wrong.length} differ:\n${wrong.slice(0, 20).join('\n')}`);
  process.exit(1);
}
console.log(`${festivals} festival days agree`);
