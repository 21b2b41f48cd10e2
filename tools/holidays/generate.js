#!/usr/bin/env node
// Writes calendar/holidays-cn.json, the official days off (休) and adjusted workdays (班) the
// program ships, from the data of the npm package chinese-days (MIT, by Yawei Sun). Run once when
// a new year's notice is out; the program itself never reads the package:
//
//   cd "$(mktemp -d)" && npm pack chinese-days && tar xzf chinese-days-*.tgz
//   node tools/holidays/generate.js <that folder>/package [--write]
//
// Without --write it prints the file and the years it holds.
'use strict';
const fs = require('fs');
const path = require('path');

const args = process.argv.slice(2);
const packageDir = args.find((a) => !a.startsWith('--'));
if (!packageDir) {
    console.error('usage: generate.js <chinese-days package folder> [--write]');
    process.exit(2);
}
const meta = JSON.parse(fs.readFileSync(path.join(packageDir, 'package.json'), 'utf8'));
const data = JSON.parse(fs.readFileSync(path.join(packageDir, 'dist', 'chinese-days.json'), 'utf8'));

// The package gives "English name,中文名,days"; the short names are written as the calendar
// names those festivals.
const fullNames = { 清明: '清明节', 端午: '端午节', 中秋: '中秋节' };
function nameOf(value) {
    const parts = String(value).split(',');
    if (parts.length !== 3 || !parts[1]) throw new Error('unexpected entry ' + value);
    return fullNames[parts[1]] || parts[1];
}

const years = {};
function add(kind, table) {
    for (const [day, value] of Object.entries(table)) {
        if (!/^\d{4}-\d{2}-\d{2}$/.test(day)) throw new Error('unexpected day ' + day);
        const year = day.slice(0, 4);
        years[year] = years[year] || { 休: {}, 班: {} };
        years[year][kind][day] = nameOf(value);
    }
}
add('休', data.holidays);
add('班', data.workdays);

// The package leaves out a weekend day inside a few breaks (端午节 2011-06-05, 2012-06-23,
// 2015-06-21) though the notices give the break whole: a Saturday or Sunday between two days off
// of the same holiday, and not worked, is a day off of that holiday too.
function dayAfter(day, n) {
    const d = new Date(day + 'T00:00:00Z');
    d.setUTCDate(d.getUTCDate() + n);
    return d.toISOString().slice(0, 10);
}
for (const year of Object.values(years)) {
    const off = year['休'];
    for (const day of Object.keys(off)) {
        for (const gap of [1, 2]) {
            const inside = Array.from({ length: gap }, (_, k) => dayAfter(day, k + 1));
            const after = dayAfter(day, gap + 1);
            const weekend = inside.every((d) => [0, 6].includes(new Date(d + 'T00:00:00Z').getUTCDay()));
            if (off[after] === off[day] && weekend && inside.every((d) => !off[d] && !year['班'][d])) {
                for (const d of inside) off[d] = off[day];
            }
        }
    }
}

// One day a line, so that a change reads as the days it changes.
const lines = ['{', `  "source": "chinese-days ${meta.version} (MIT)",`, '  "years": {'];
const yearKeys = Object.keys(years).sort();
yearKeys.forEach((year, yi) => {
    lines.push(`    "${year}": {`);
    ['休', '班'].forEach((kind, ki) => {
        const days = Object.keys(years[year][kind]).sort();
        for (const day of days) {
            if (kind === '班' && years[year]['休'][day]) throw new Error(day + ' is both 休 and 班');
        }
        const rows = days.map((day) => `        "${day}": ${JSON.stringify(years[year][kind][day])}`);
        lines.push(`      "${kind}": {` + (rows.length ? '\n' + rows.join(',\n') + '\n      }' : '}') +
                   (ki === 0 ? ',' : ''));
    });
    lines.push('    }' + (yi + 1 < yearKeys.length ? ',' : ''));
});
lines.push('  }', '}', '');
const text = lines.join('\n');
JSON.parse(text);

if (args.includes('--write')) {
    const out = path.join(__dirname, '..', '..', 'calendar', 'holidays-cn.json');
    fs.writeFileSync(out, text);
    console.error(`wrote ${out}: ${yearKeys[0]}–${yearKeys[yearKeys.length - 1]}`);
} else {
    process.stdout.write(text);
    console.error(`years ${yearKeys.join(' ')}`);
}
