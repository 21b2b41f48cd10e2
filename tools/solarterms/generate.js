#!/usr/bin/env node
'use strict';
// Builds the lunar year table and the solar term table of pages/JS/lunar.js
// from the astronomical reckoning in astro.js. The native side reads the same
// two blocks from that file when it is built, so this is their only source.
//   node generate.js          print the table blocks
//   node generate.js --write  replace the blocks in pages/JS/lunar.js

const fs = require('fs');
const path = require('path');
const { encodeTermTable, lunarYearEntries } = require('./astro');

const FIRST = 1900;
const LAST = 2100;
// Before 1929 the calendar was reckoned at the Beijing meridian (UTC+7:45:40),
// not in China Standard Time: those years keep their published months.
const RECKONED_FROM = 1929;
const BEIJING_MERIDIAN_YEARS = [
  0x04bd8, 0x04ae0, 0x0a570, 0x054d5, 0x0d260, 0x0d950, 0x16554, 0x056a0, 0x09ad0, 0x055d2, // 1900
  0x04ae0, 0x0a5b6, 0x0a4d0, 0x0d250, 0x1d255, 0x0b540, 0x0d6a0, 0x0ada2, 0x095b0, 0x14977, // 1910
  0x04970, 0x0a4b0, 0x0b4b5, 0x06a50, 0x06d40, 0x1ab54, 0x02b60, 0x09570, 0x052f2, // 1920
];
const TARGET = path.join(__dirname, '..', '..', 'pages', 'JS', 'lunar.js');
const BLOCKS = [
  ['// BEGIN generated lunar year table', '// END generated lunar year table', lunarBlock],
  ['// BEGIN generated solar term table', '// END generated solar term table', termBlock],
];

function hex(v) {
  return '0x' + v.toString(16).padStart(5, '0');
}

function lunarBlock(begin, end) {
  const reckoned = lunarYearEntries(RECKONED_FROM, LAST);
  const values = BEIJING_MERIDIAN_YEARS.slice();
  for (let y = RECKONED_FROM; y <= LAST; y++) values.push(reckoned[y]);
  const lines = [];
  for (let y = FIRST; y <= LAST; y += 10) {
    const row = values.slice(y - FIRST, y - FIRST + 10).map(hex).join(', ');
    lines.push(`  ${row}${y + 10 <= LAST ? ',' : ''} // ${y}`);
  }
  return [
    begin + ' (tools/solarterms/generate.js; do not edit by hand)',
    `// One entry per lunar year ${FIRST}-${LAST} (index = year - ${FIRST}), reckoned from`,
    `// new moons and principal terms in China Standard Time from ${RECKONED_FROM} on:`,
    '//   bits 0-3   number of the month followed by a leap month, 0 for none',
    '//   bits 4-15  month m (1-12) has 30 days when bit (0x10000 >> m) is set, else 29',
    '//   bit 16     the leap month has 30 days when set, else 29',
    `var LUNAR_FIRST_YEAR = ${FIRST};`,
    `var LUNAR_LAST_YEAR = ${LAST};`,
    'var lunarInfo = [',
    lines.join('\n'),
    '];',
    end,
  ].join('\n');
}

function termBlock(begin, end) {
  const t = encodeTermTable(FIRST, LAST);
  const lines = [];
  for (let y = FIRST; y <= LAST; y += 5) {
    const from = (y - FIRST) * 12;
    lines.push(`  '${t.digits.slice(from, from + 60)}'`);
  }
  return [
    begin + ' (tools/solarterms/generate.js; do not edit by hand)',
    `// Day of each solar term in China Standard Time, years ${FIRST}-${LAST}.`,
    '// sTermBase[n]: earliest day of term n over those years. sTermDigits: one',
    '// hexadecimal digit per Gregorian month m, 4 * (day of term 2m - base) +',
    '// (day of term 2m+1 - base), twelve per year, five years per line.',
    `var sTermFirstYear = ${FIRST};`,
    `var sTermLastYear = ${LAST};`,
    `var sTermBase = [${t.base.join(', ')}];`,
    'var sTermDigits =',
    lines.join(' +\n') + ';',
    end,
  ].join('\n');
}

function main() {
  const blocks = BLOCKS.map(([begin, end, make]) => [begin, end, make(begin, end)]);
  if (!process.argv.includes('--write')) {
    process.stdout.write(blocks.map((b) => b[2]).join('\n\n') + '\n');
    return;
  }
  let src = fs.readFileSync(TARGET, 'utf8');
  for (const [begin, end, text] of blocks) {
    const a = src.indexOf(begin);
    const b = src.indexOf(end);
    if (a < 0 || b < a) throw new Error(`markers "${begin}" not found in ${TARGET}`);
    src = src.slice(0, a) + text + src.slice(b + end.length);
  }
  fs.writeFileSync(TARGET, src);
  console.log(`updated ${TARGET}`);
}

if (require.main === module) main();

module.exports = { lunarBlock, termBlock, FIRST, LAST };
