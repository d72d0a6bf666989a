// The web page in headless Chromium: the same answers as the native
// floatformats for texts typed into it, bits flipped and patterns decoded,
// the view in the address and the history, Copy, a phone's width, axe-core
// in light and dark, and the keyboard alone. Screenshots go to
// build-web/screenshots/.
//
//   FLOATFORMATS=build-native-cli/cli/floatformats node --test tests/web/   (make test-web)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { serve, launch, axeSource, sourceRoot } from './browser.mjs';
import {
  FORMATS, ROUNDINGS, PATHS, records, decodeAll, midpoint, stepPast, nudge, shortens, failureText,
} from './reference.mjs';

const site = path.join(sourceRoot, 'build-web/site');
const screenshots = path.join(sourceRoot, 'build-web/screenshots');
let server;
let address;
let chromium;

before(async () => {
  assert.ok(process.env.FLOATFORMATS, 'FLOATFORMATS names the native floatformats program');
  ({ server, url: address } = await serve(site));
  chromium = await launch();
});

after(async () => {
  await chromium?.close();
  server?.close();
});

// A new tab on the page (with `query`), once the engine is ready.
async function open(query = '', { width = 1280, height = 900, scheme = 'light' } = {}) {
  const page = await chromium.browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error));
  page.errors = errors;
  // Below 600 pixels, a phone: scroll bars over the page, touch.
  await page.setViewport({ width, height, isMobile: width < 600, hasTouch: width < 600 });
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
  await page.goto(address + query);
  await page.waitForSelector('html[data-ready]');
  return page;
}

// Everything the page shows, as text, once the next frame has shown the last
// result and the browser has been idle (when the page brings the cards out
// of view up to date): each visible [data-field], the bit cells and their
// hexadecimal digits, the failure and its mark, the entries.
async function readPage() {
  await new Promise((resolve) => { requestAnimationFrame(resolve); });
  await new Promise((resolve) => { requestIdleCallback(resolve); });
  const visible = (element) => !element.closest('[hidden]');
  const fields = {};
  for (const element of document.querySelectorAll('[data-field]')) {
    if (visible(element)) {
      fields[element.dataset.field] = element.textContent;
    }
  }
  const bits = document.getElementById('bits');
  const failure = document.getElementById('failure');
  const echo = document.getElementById('failure-echo');
  const mark = echo.querySelector('mark');
  return {
    fields,
    empty: visible(document.getElementById('empty')),
    bits: visible(bits) ? [...bits.querySelectorAll('.bit .value')].map((v) => v.textContent).join('') : null,
    pressed: visible(bits) ? [...bits.querySelectorAll('.bit')].map((b) => (b.getAttribute('aria-pressed') === 'true' ? '1' : '0')).join('') : null,
    digits: visible(bits) ? [...bits.querySelectorAll('.digit')].map((d) => d.textContent).join('') : null,
    failure: visible(failure) ? document.getElementById('failure-reason').textContent : null,
    echo: visible(failure) && visible(echo)
      ? { before: mark.previousSibling?.textContent ?? '', mark: mark.textContent } : null,
    invalid: document.getElementById('number').getAttribute('aria-invalid'),
    number: document.getElementById('number').value,
    pattern: document.getElementById('pattern').value,
    query: location.search,
  };
}

// Types each case into the page through the DOM's own events: the choices
// clicked, the entry's text set and an input event sent; then reads the page.
async function typeAll(page, cases) {
  const seen = [];
  for (let first = 0; first < cases.length; first += 100) {
    seen.push(...await page.evaluate(async (batch, reader) => {
      const read = new Function(`return (${reader})()`);
      const entry = document.getElementById('number');
      const out = [];
      for (const { text, format, rounding, path: way } of batch) {
        for (const [name, value] of [['f', format], ['r', rounding], ['p', way]]) {
          const radio = document.querySelector(`input[name="${name}"][value="${value}"]`);
          if (radio && !radio.checked) {
            radio.click();
          }
        }
        // A shape outside the table: typed into the Shape entry.
        const shape = document.getElementById('shape');
        if (!document.querySelector(`input[name="f"][value="${format}"]`)
          && (shape.value !== format || !document.querySelector('input[name="f"][value="shape"]').checked)) {
          shape.value = format;
          shape.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText', data: format }));
        }
        entry.value = text;
        entry.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText', data: text }));
        out.push(await read());
      }
      return out;
    }, cases.slice(first, first + 100), readPage.toString()));
  }
  return seen;
}

// --- The texts ----------------------------------------------------------------------

// A small deterministic generator, so that a failure comes back on the next run.
function generator(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const int = (low, high) => low + Math.floor(next() * (high - low + 1));
  const digits = (count) => Array.from({ length: count }, () => int(0, 9)).join('');
  return { next, int, digits, pick: (list) => list[int(0, list.length - 1)] };
}

// Widths and decimal exponents a little past each format's range; top: what
// the all-ones exponent holds ('ieee': infinities and NaNs, 'fn': the NaN at
// all ones, 'fnuz' and 'fs': finite values); E8M0 has no sign bit.
const SHAPES = {
  single: { bits: 32, exp: 8, low: -47, high: 40 },
  double: { bits: 64, exp: 11, low: -326, high: 310 },
  half: { bits: 16, exp: 5, low: -9, high: 6 },
  bfloat16: { bits: 16, exp: 8, low: -43, high: 40 },
  extended: { bits: 80, exp: 15, low: -4952, high: 4934, integerBit: true },
  binary128: { bits: 128, exp: 15, low: -4967, high: 4934 },
  E5M2: { bits: 8, exp: 5, low: -7, high: 6 },
  E4M3: { bits: 8, exp: 4, low: -4, high: 4, top: 'fn' },
  E4M3FNUZ: { bits: 8, exp: 4, low: -4, high: 3, top: 'fnuz' },
  E5M2FNUZ: { bits: 8, exp: 5, low: -7, high: 5, top: 'fnuz' },
  E2M3: { bits: 6, exp: 2, low: -2, high: 1, top: 'fs' },
  E3M2: { bits: 6, exp: 3, low: -2, high: 2, top: 'fs' },
  E2M1: { bits: 4, exp: 2, low: -1, high: 1, top: 'fs' },
  E8M0: { bits: 8, exp: 8, low: -40, high: 39, top: 'fn', unsigned: true },
  e3m4: { bits: 8, exp: 3, low: -3, high: 2 },
  e6m1fnuz: { bits: 8, exp: 6, low: -11, high: 10, top: 'fnuz' },
};

// A digit per four bits, counted from the last bit (0x3E for E2M3's 111110).
function hexOfBits(bits) {
  return `0x${BigInt(`0b${bits}`).toString(16).toUpperCase().padStart(Math.ceil(bits.length / 4), '0')}`;
}

// A pattern from its fields; extended's integer bit follows the exponent.
function pattern(format, sign, exponent, coefficient) {
  const shape = SHAPES[format];
  const fraction = fractionBits(format);
  const integer = shape.integerBit ? (/1/.test(exponent) ? '1' : '0') : '';
  return hexOfBits((shape.unsigned ? '' : sign) + exponent + integer
    + (fraction === 0 ? '' : coefficient.padStart(fraction, '0').slice(-fraction)));
}

function fractionBits(format) {
  const shape = SHAPES[format];
  return shape.bits - (shape.unsigned ? 0 : 1) - shape.exp - (shape.integerBit ? 1 : 0);
}

// The largest finite pattern: below the all-ones exponent where that holds
// infinities (or, without a coefficient, the NaN), else the all-ones
// pattern, less one where that is the NaN.
function largestPattern(format) {
  const { exp, top = 'ieee' } = SHAPES[format];
  const fraction = fractionBits(format);
  const ones = '1'.repeat(exp);
  if (top === 'ieee' || fraction === 0) {
    return pattern(format, '0', `${ones.slice(1)}0`, '1'.repeat(fraction));
  }
  return pattern(format, '0', ones, top === 'fn' ? `${'1'.repeat(fraction - 1)}0` : '1'.repeat(fraction));
}

function randomDecimal(g, format) {
  const { low, high } = SHAPES[format];
  const sign = g.next() < 0.3 ? '-' : '';
  const count = g.next() < 0.15 ? g.int(20, 40) : g.int(1, 19);
  const exponent = g.int(low, high);
  const digits = String(g.int(1, 9)) + g.digits(count - 1);
  switch (g.int(0, 2)) {
    case 0: return `${sign}${digits[0]}.${digits.slice(1)}e${exponent}`;
    case 1: return `${sign}${digits}E${exponent - count + 1}`;
    default: {
      const point = g.int(0, Math.min(count, 12));
      return `${sign}${digits.slice(0, point)}.${digits.slice(point)}`;
    }
  }
}

function randomHexFloat(g, format) {
  const { low, high } = SHAPES[format];
  const hex = Array.from({ length: g.int(1, 16) }, () => g.int(0, 15).toString(16)).join('');
  return `${g.next() < 0.3 ? '-' : ''}0x1.${hex}p${Math.round((g.int(low, high) * 10) / 3)}`;
}

const FAILURES = [
  '1x', '-', '1,5', '1e5000', '1e4950', '-1e4950', '--1', '.', '1.2.3', 'e5', '0x', 'nan(', '1e+',
  '1 2', '0x1.8p', 'abc', '\uff11', '12a34', 'infinit', '+-1', '1e9999999999',
];
const C_TEXTS = [
  '0x1.8p3', '-0x.Cp-2', '0x1p-149', '0x1p-1074', '0x1.fffffep127', '0x1.fffffffffffff8p1023',
  'inf', '-inf', 'Infinity', 'nan', '-nan', 'nan(123)', '0X1P+0', '0x1p-16445', '0x1p-16494',
];

// Texts on every border of a format: halfway between neighbours (and a hair
// either side), around the overflow threshold, around the smallest
// subnormal and the smallest normal, and subnormals.
function borderTexts(g, format, decoded) {
  const shape = SHAPES[format];
  const fraction = fractionBits(format);
  const value = (hex) => decoded.get(hex).value;
  const texts = [];
  const hair = (text) => [text, nudge(text, 25, true), nudge(text, 25, false)];
  for (const hex of randomPatterns.get(format)) {
    const record = decoded.get(hex);
    if (record.up) {
      texts.push(...hair(midpoint(record.value, value(record.up))));
    }
  }
  const largest = largestPattern(format);
  const below = decoded.get(largest).down;
  const step = stepPast(value(largest), value(below));
  const threshold = midpoint(value(largest), step);
  texts.push(value(largest), step, ...hair(threshold), `-${threshold}`, nudge(`-${threshold}`, 25, false));
  if (fraction < 2) {
    // No subnormals to speak of (E8M0 has none, E2M1 one).
    return texts;
  }
  const smallest = pattern(format, '0', '0'.repeat(shape.exp), '1');
  const twice = pattern(format, '0', '0'.repeat(shape.exp), '10');
  const normal = pattern(format, '0', `${'0'.repeat(shape.exp - 1)}1`, '0');
  const largestSub = pattern(format, '0', '0'.repeat(shape.exp), '1'.repeat(fraction));
  texts.push(...hair(midpoint('0', value(smallest))), `-${midpoint('0', value(smallest))}`, value(smallest),
    ...hair(midpoint(value(smallest), value(twice))), ...hair(midpoint(value(largestSub), value(normal))));
  // (A FNUZ pattern of the sign bit alone is its NaN.)
  for (const hex of subnormalPatterns.get(format).filter((h) => value(h) !== 'nan')) {
    texts.push(value(hex), nudge(value(hex), 3, g.next() < 0.5));
  }
  return texts;
}

const randomPatterns = new Map();
const subnormalPatterns = new Map();

function makeCases() {
  const cases = [];
  for (const [index, format] of FORMATS.entries()) {
    const g = generator(1000 + index);
    const shape = SHAPES[format];
    const fraction = fractionBits(format);
    const randomBits = (count) => Array.from({ length: count }, () => g.int(0, 1)).join('');
    const finite = [];
    while (finite.length < 8) {
      const exponent = randomBits(shape.exp);
      if (!/^1+$/.test(exponent)) {
        finite.push(pattern(format, randomBits(1), exponent, randomBits(fraction)));
      }
    }
    randomPatterns.set(format, finite);
    subnormalPatterns.set(format, [1, 2, 3].map(() => pattern(format, randomBits(1), '0'.repeat(shape.exp), randomBits(fraction))));
    const largest = largestPattern(format);
    const special = [largest, ...['1', '10', '1'.repeat(fraction)].map((c) => pattern(format, '0', '0'.repeat(shape.exp), c)),
      pattern(format, '0', `${'0'.repeat(shape.exp - 1)}1`, '0')];
    const decoded = decodeAll(format, [...finite, ...subnormalPatterns.get(format), ...special]);
    const more = decodeAll(format, [...decoded.values()].flatMap((r) => [r.up, r.down]).filter(Boolean));
    for (const [hex, record] of more) {
      decoded.set(hex, record);
    }
    const texts = [
      ...borderTexts(g, format, decoded),
      ...Array.from({ length: 100 }, () => randomDecimal(g, format)),
      ...Array.from({ length: 8 }, () => randomHexFloat(g, format)),
      ...C_TEXTS, ...FAILURES, '0', '-0', ' 12 ', '0.1', '16777217', '9007199254740993.0000001',
    ];
    texts.forEach((text, i) => {
      cases.push({ text, format, rounding: ROUNDINGS[i % 4], path: PATHS[Math.floor(i / 4) % 2] });
    });
  }
  // Grouped by choices, so that the page converts each text once.
  const order = (c) => `${c.format} ${c.rounding} ${c.path}`;
  return cases.sort((a, b) => order(a).localeCompare(order(b)));
}

// The page's reading of a text: the window's syntax, then C's where the
// window's finds no number, and of two failures the one that reads further.
function pickSyntax(window, c) {
  if (window.failure?.kind !== 'not a number') {
    return window;
  }
  if (c.failure?.kind === 'not a number' && c.failure.position <= window.failure.position) {
    return window;
  }
  return c;
}

function expectedRecords(cases) {
  const x87 = new Array(cases.length);
  for (const format of FORMATS) {
    for (const rounding of ROUNDINGS) {
      const picked = cases.map((c, i) => [c, i]).filter(([c]) => c.format === format && c.rounding === rounding);
      const texts = picked.map(([c]) => c.text);
      const args = ['--format', format, '--rounding', rounding];
      const window = records([...args, '--syntax', 'window'], texts);
      const c = records([...args, '--syntax', 'c'], texts);
      picked.forEach(([, i], k) => { x87[i] = pickSyntax(window[k], c[k]); });
    }
  }
  return x87;
}

// The record that the page shows for a case: the x87 one, or for the path
// rounded once the direct result decoded (its error against the text is not
// in the program's record, and is left unchecked).
function shownRecord(c, record, decoded) {
  if (c.path === 'x87' || record.failure?.kind === 'not a number' || record.failure?.kind === 'exponent too large') {
    return { record, errorKnown: true };
  }
  if (record.direct === null) {
    return record.ok ? { record, errorKnown: true } : { overflow: true };
  }
  if (record.direct.overflow) {
    return { overflow: true };
  }
  return { record: decoded.get(c.format).get(record.direct.hex), errorKnown: false };
}

// A field of the record as the page shows it: a field the format lacks
// (E8M0's sign and coefficient) has no row.
function shownField(value) {
  return value === null || value === '' ? undefined : value;
}

function checkCase(c, x87, seen, decoded) {
  const where = `${JSON.stringify(c.text.length > 80 ? `${c.text.slice(0, 80)}...` : c.text)} ${c.format} ${c.rounding} ${c.path}`;
  const { record, errorKnown, overflow } = shownRecord(c, x87, decoded);
  const f = seen.fields;
  if (overflow) {
    // Rounded once, the reason is the engine's, as floatformats --path direct gives it.
    assert.match(seen.failure ?? '', new RegExp(`^Format error: Beyond the largest ${c.format}: the text `), where);
  } else if (!record.ok) {
    assert.equal(seen.failure, failureText(record.failure), where);
    assert.equal(seen.invalid, 'true', where);
    if (record.failure.position !== null && /^[\x20-\x7e]*$/.test(c.text)) {
      const at = record.failure.position;
      assert.deepEqual(seen.echo, { before: c.text.slice(0, at), mark: at < c.text.length ? c.text[at].replace(' ', '␣') : '␣' }, where);
    }
    assert.equal(seen.bits, null, where);
  } else {
    assert.equal(seen.failure, null, where);
    assert.equal(seen.invalid, 'false', where);
    assert.equal(seen.bits, record.bits, where);
    assert.equal(seen.pressed, record.bits, where);
    assert.equal(seen.digits, record.hex.slice(2), where);
    for (const key of ['hex', 'class', 'sign', 'exponent', 'coefficient', 'hexfloat']) {
      assert.equal(f[key], shownField(record[key]), `${where}: ${key}`);
    }
    assert.equal(f.shortest, record.shortest ?? 'none', `${where}: shortest`);
    assert.equal(f.payload, record.payload ?? undefined, `${where}: payload`);
    assert.ok(shortens(f['value-short'], record.value), `${where}: ${f['value-short']} shortens ${record.value}`);
    assert.equal(f.value, record.value.length > 64 ? record.value : undefined, `${where}: all digits`);
    const finite = !['inf', '-inf', 'nan'].includes(record.value);
    for (const side of ['down', 'up']) {
      assert.equal(f[side], finite ? record[side] ?? 'none' : undefined, `${where}: ${side}`);
      if (finite && record[side]) {
        assert.equal(f[`${side}-shortest`], decoded.get(c.format).get(record[side]).shortest ?? 'none', `${where}: ${side}`);
      }
    }
    if (errorKnown) {
      assert.equal(f.ulps, record.ulps ?? undefined, `${where}: ulps`);
      if (record.error !== null) {
        assert.ok(shortens(f['error-short'], record.error), `${where}: error shortened`);
        assert.equal(f.error, record.error.length > 64 ? record.error : undefined, `${where}: exact error`);
      }
    }
  }
  const intermediate = c.path === 'x87' ? x87.intermediate : null;
  assert.equal(f.intermediate, intermediate ?? undefined, `${where}: intermediate`);
  if (intermediate) {
    assert.ok(shortens(f['intermediate-value'], decoded.get('extended').get(intermediate).value), `${where}: intermediate value`);
  }
  const paths = x87.direct;
  if (paths === null) {
    assert.equal(f['x87-result'], undefined, `${where}: paths`);
  } else {
    const side = (overflows, hex, value) => (overflows ? [`beyond the largest ${c.format}`] : [`${hex} = `, value]);
    for (const [key, [text, value]] of [
      ['x87-result', side(!x87.ok, x87.hex, x87.value)],
      ['once-result', side(paths.overflow, paths.hex, paths.value)]]) {
      assert.ok(value === undefined ? f[key] === text : f[key].startsWith(text) && shortens(f[key].slice(text.length), value),
        `${where}: ${key} ${f[key]}`);
    }
  }
}

test('typed texts give the answers of floatformats --json, in every format, direction and path', async () => {
  const cases = makeCases();
  assert.ok(cases.length >= 1000, `${cases.length} texts`);
  const x87 = expectedRecords(cases);
  // Patterns the page's values come from: the direct results, the
  // neighbours and the intermediates, decoded by the program.
  const decoded = new Map(FORMATS.map((format) => {
    const mine = x87.filter((r, i) => cases[i].format === format);
    const directs = mine.map((r) => r.direct?.hex).filter(Boolean);
    const onceRecords = [...decodeAll(format, directs).values()];
    const neighbours = [...mine, ...onceRecords].flatMap((r) => [r.down, r.up]).filter(Boolean);
    return [format, decodeAll(format, [...directs, ...neighbours])];
  }));
  const intermediates = decodeAll('extended', x87.map((r) => r.intermediate).filter(Boolean));
  for (const [hex, record] of intermediates) {
    decoded.get('extended').set(hex, record);
  }
  const page = await open();
  const seen = await typeAll(page, cases);
  cases.forEach((c, i) => checkCase(c, x87[i], seen[i], decoded));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('what the fields stand for, with the formula in force', async () => {
  const page = await open();
  const rows = [
    ['0.1', 'single', 'E = 123, bias 127: 2^(123-127) = 2^-4', '1.M = 1.60000002384185791015625', 'value = (-1)^S*(1.M)*2^(E-127)'],
    ['1e-45', 'single', 'E = 0, bias 127: 2^(1-127) = 2^-126, with no hidden 1 before M', '0.M = 0.00000011920928955078125', 'value = (-1)^S*(0.M)*2^(-126)'],
    ['-0', 'double', 'E = 0, bias 1023: 2^(1-1023) = 2^-1022, with no hidden 1 before M', '0.M = 0', 'value = (-1)^S*(0.M)*2^(-1022)'],
    ['1.5', 'extended', 'E = 16383, bias 16383: 2^(16383-16383) = 2^0', 'J.M = 1.5', 'value = (-1)^S*(J.M)*2^(E-16383)'],
    ['inf', 'half', 'E = 31, all ones: an infinity', 'M = 0: an infinity', undefined],
    // E8M0 has no coefficient, and no sign in its formula.
    ['0.3', 'E8M0', 'E = 125, bias 127: 2^(125-127) = 2^-2', undefined, 'value = 2^(E-127)'],
    ['-1.5', 'E2M3', 'E = 1, bias 1: 2^(1-1) = 2^0', '1.M = 1.5', 'value = (-1)^S*(1.M)*2^(E-1)'],
    ['1', 'E2M1', 'E = 1, bias 1: 2^(1-1) = 2^0', '1.M = 1', 'value = (-1)^S*(1.M)*2^(E-1)'],
    // FNUZ: no negative zero.
    ['-0', 'E4M3FNUZ', 'E = 0, bias 8: 2^(1-8) = 2^-7, with no hidden 1 before M', '0.M = 0', 'value = (-1)^S*(0.M)*2^(-7)'],
  ];
  const seen = await typeAll(page, rows.map(([text, format]) => ({ text, format, rounding: 'nearest', path: 'x87' })));
  rows.forEach(([text, format, exponent, coefficient, formula], i) => {
    const f = seen[i].fields;
    assert.deepEqual([f['exponent-meaning'], f['coefficient-meaning'], f.formula], [exponent, coefficient, formula], `${text} ${format}`);
  });
  await page.close();
});

test('an empty entry shows no result; Number is the entry\'s label', async () => {
  const page = await open('?n=0.1&f=double&r=nearest&p=x87');
  const label = await page.$eval('label[for="number"]', (l) => l.textContent);
  assert.equal(label, 'Number');
  const [seen] = await typeAll(page, [{ text: '', format: 'double', rounding: 'nearest', path: 'x87' }]);
  assert.equal(seen.empty, true);
  assert.equal(seen.bits, null);
  assert.equal(seen.failure, null);
  await page.close();
});

// The bits: a click flips one, Space on a focused one too, and the page shows
// what floatformats --decode shows for the new pattern.
test('flipping bits decodes the new pattern', async () => {
  const page = await open('?n=0.1&f=double&r=nearest&p=x87');
  await page.click('#bits .bit[data-position="1"]');
  let seen = await page.evaluate(readPage);
  assert.equal(seen.fields.hex, '0xBFB999999999999A');
  assert.equal(seen.number, '-0.1');
  assert.match(seen.query, /^\?x=0xBFB999999999999A&f=double/);
  // The keyboard: focus the first bit, move right to bit 52 (the last
  // exponent bit), flip it with Space.
  await page.focus('#bits .bit[data-position="1"]');
  for (let i = 1; i < 12; ++i) {
    await page.keyboard.press('ArrowRight');
  }
  await page.keyboard.press('Space');
  seen = await page.evaluate(readPage);
  const [expected] = records(['--decode', '--format', 'double'], ['0xBFA999999999999A']);
  assert.equal(seen.fields.hex, expected.hex);
  for (const key of ['bits', 'sign', 'exponent', 'coefficient', 'class', 'value-short', 'shortest', 'hexfloat', 'down', 'up']) {
    assert.equal(key === 'bits' ? seen.bits : seen.fields[key], expected[key.replace('-short', '')], key);
  }
  assert.equal(seen.fields.intermediate, undefined, 'a decoded pattern has no intermediate');
  assert.equal(seen.fields.error, undefined, 'nor an error');
  assert.equal(await page.evaluate(() => document.activeElement.dataset.position), '12');
  // Every bit of a single, one at a time: flipped, then flipped back.
  const flips = [];
  await page.click('input[name="f"][value="single"]');
  await page.click('#number', { clickCount: 3 });
  await page.keyboard.type('0.1');
  for (let position = 1; position <= 32; ++position) {
    await page.click(`#bits .bit[data-position="${position}"]`);
    flips.push(await page.evaluate(readPage));
    await page.click(`#bits .bit[data-position="${position}"]`);
    assert.equal((await page.evaluate(readPage)).fields.hex, '0x3DCCCCCD');
  }
  const patterns = flips.map((s) => s.fields.hex);
  const decoded = records(['--decode', '--format', 'single'], patterns);
  flips.forEach((s, i) => {
    const flipped = (BigInt('0x3DCCCCCD') ^ (1n << BigInt(31 - i))).toString(16).toUpperCase().padStart(8, '0');
    assert.equal(s.fields.hex, `0x${flipped}`);
    assert.ok(shortens(s.fields['value-short'], decoded[i].value));
    assert.equal(s.fields.value, decoded[i].value.length > 64 ? decoded[i].value : undefined);
    assert.equal(s.fields.class, decoded[i].class);
    assert.equal(s.fields.payload, decoded[i].payload ?? undefined);
  });
  await page.close();
});

// Every bit of the formats without a sign bit or coefficient (E8M0) and of
// 4 bits (E2M1, one hexadecimal digit), flipped and flipped back.
test('flipping each bit of E8M0 and E2M1 decodes as floatformats --decode says', async () => {
  for (const [format, text, start] of [['E8M0', '0.3', '0x7D'], ['E2M1', '-3', '0xD']]) {
    const page = await open(`?n=${text}&f=${format}&r=nearest&p=x87`);
    const width = (await page.evaluate(readPage)).bits.length;
    assert.equal(width, format === 'E8M0' ? 8 : 4);
    const flips = [];
    for (let position = 1; position <= width; ++position) {
      await page.click(`#bits .bit[data-position="${position}"]`);
      flips.push(await page.evaluate(readPage));
      await page.click(`#bits .bit[data-position="${position}"]`);
      assert.equal((await page.evaluate(readPage)).fields.hex, start, `${format} ${position} back`);
    }
    const expected = records(['--decode', '--format', format], flips.map((s) => s.fields.hex));
    flips.forEach((seen, i) => {
      const where = `${format} bit ${i + 1}`;
      const flipped = (BigInt(start) ^ (1n << BigInt(width - 1 - i))).toString(16).toUpperCase();
      assert.equal(seen.fields.hex, `0x${flipped.padStart(Math.ceil(width / 4), '0')}`, where);
      assert.equal(seen.bits, expected[i].bits, where);
      assert.equal(seen.digits, expected[i].hex.slice(2), where);
      for (const key of ['class', 'sign', 'exponent', 'coefficient']) {
        assert.equal(seen.fields[key], shownField(expected[i][key]), `${where}: ${key}`);
      }
      assert.ok(shortens(seen.fields['value-short'], expected[i].value), where);
      assert.match(seen.query, new RegExp(`^\\?x=${seen.fields.hex}&f=${format}&`), where);
    });
    // E8M0's cells are exponent bits only, named E7..E0.
    const names = await page.$$eval('#bits .bit', (cells) => cells.map((c) => c.className.replace('bit ', '')));
    assert.deepEqual(names, format === 'E8M0' ? Array(8).fill('exponent') : ['sign', 'exponent', 'exponent', 'coefficient']);
    assert.deepEqual(page.errors, []);
    await page.close();
  }
});

test('the hexadecimal entry decodes a typed pattern, and says why it cannot', async () => {
  const page = await open('?n=1&f=extended&r=nearest&p=x87');
  await page.click('#pattern', { clickCount: 3 });
  await page.keyboard.type('0x3FFF0000000000000001');
  await page.keyboard.press('Enter');
  let seen = await page.evaluate(readPage);
  const [expected] = records(['--decode', '--format', 'extended'], ['0x3FFF0000000000000001']);
  assert.equal(seen.fields.class, expected.class);
  assert.ok(shortens(seen.fields['value-short'], expected.value));
  assert.equal(seen.fields.value, expected.value);
  assert.equal(seen.bits, expected.bits);
  await page.click('#pattern', { clickCount: 3 });
  await page.keyboard.type('0x12');
  seen = await page.evaluate(readPage);
  const problem = await page.$eval('#pattern-problem', (p) => (p.hidden ? null : p.textContent));
  assert.match(problem, /extended pattern has 20 hexadecimal digits/);
  assert.equal(seen.fields.hex, '0x3FFF0000000000000001', 'the last pattern stays shown');
  await page.close();
});

// Patterns of every class, typed into the hexadecimal entry: what the page
// shows is what floatformats --decode says.
const PATTERNS = [
  ['extended', ['0x7FFF0000000000000000', '0x7FFF0000000000000001', '0x3FFF0000000000000001',
    '0x00008000000000000000', '0x7FFF8000000000000001', '0xFFFFC000000000000000', '0x00000000000000000001',
    '0x7FFE8000000000000000']],
  ['binary128', ['0x7FFF0000000000000000000000000001', '0x00000000000000000000000000000001', '0x80000000000000000000000000000000']],
  ['half', ['0x7C01', '0x7E00', '0xFC00', '0x03FF', '0x0400']],
  ['bfloat16', ['0x7F80', '0x7FC1', '0x0001']],
  ['E4M3', ['0x7F', '0xFF', '0x7E', '0x01', '0x80']],
  ['E5M2', ['0x7C', '0x7D', '0x7F', '0x03']],
  ['E4M3FNUZ', ['0x80', '0x7F', '0x00', '0xFF', '0x01']],
  ['E5M2FNUZ', ['0x80', '0x7C', '0x83']],
  ['E2M3', ['0x3F', '0x20', '0x01', '0x1F']],
  ['E3M2', ['0x1F', '0x3C', '0x02']],
  ['E2M1', ['0xF', '0x8', '0x1', '0x7']],
  ['E8M0', ['0xFF', '0x00', '0x7F', '0xFE']],
  ['single', ['0x7F800001', '0x7FC00000', '0x80000000', '0x00800000']],
  ['double', ['0x7FF0000000000001', '0x000FFFFFFFFFFFFF', '0x7FEFFFFFFFFFFFFF']],
];

test('patterns of every class decode as floatformats --decode says', async () => {
  const page = await open('?n=1&f=single&r=nearest&p=x87');
  for (const [format, patterns] of PATTERNS) {
    const seen = await page.evaluate(async (name, list, reader) => {
      const read = new Function(`return (${reader})()`);
      document.querySelector(`input[name="f"][value="${name}"]`).click();
      const entry = document.getElementById('pattern');
      const out = [];
      for (const hex of list) {
        entry.value = hex;
        entry.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText', data: hex }));
        out.push(await read());
      }
      return out;
    }, format, patterns, readPage.toString());
    const expected = records(['--decode', '--format', format], patterns);
    const neighbours = decodeAll(format, expected.flatMap((r) => [r.down, r.up]).filter(Boolean));
    expected.forEach((record, i) => {
      const where = `${format} ${patterns[i]}`;
      const f = seen[i].fields;
      assert.equal(seen[i].bits, record.bits, where);
      for (const key of ['hex', 'class', 'sign', 'exponent', 'coefficient']) {
        assert.equal(f[key], shownField(record[key]), `${where}: ${key}`);
      }
      assert.equal(f.hexfloat, record.hexfloat ?? 'none', `${where}: hexfloat`);
      assert.equal(f.shortest, record.shortest ?? 'none', `${where}: shortest`);
      assert.equal(f.payload, record.payload ?? undefined, `${where}: payload`);
      assert.ok(shortens(f['value-short'], record.value), `${where}: value`);
      assert.equal(f.value, record.value.length > 64 ? record.value : undefined, `${where}: all digits`);
      for (const side of ['down', 'up']) {
        if (record[side]) {
          assert.equal(f[side], record[side], `${where}: ${side}`);
          assert.equal(f[`${side}-shortest`], neighbours.get(record[side]).shortest ?? 'none', `${where}: ${side}`);
        }
      }
      assert.equal(f.intermediate, undefined, where);
    });
    // Typing writes the address once it pauses.
    await page.waitForFunction((query) => location.search.startsWith(query), {}, `?x=${patterns.at(-1)}&f=${format}`);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a link opened in a new page shows the same view; back and forward step through views', async () => {
  const page = await open();
  await page.type('#number', '2.5e-3');
  await page.keyboard.press('Enter');
  await page.click('input[name="f"][value="half"]');
  await page.click('input[name="r"][value="up"]');
  await page.click('input[name="p"][value="direct"]');
  const shown = await page.evaluate(readPage);
  assert.equal(shown.query, '?n=2.5e-3&f=half&r=up&p=direct');
  const again = await open(shown.query);
  assert.deepEqual(await again.evaluate(readPage), shown);
  await again.close();

  await page.goBack();
  assert.equal((await page.evaluate(readPage)).query, '?n=2.5e-3&f=half&r=up&p=x87');
  await page.goBack();
  await page.goBack();
  const first = await page.evaluate(readPage);
  assert.equal(first.query, '?n=2.5e-3&f=single&r=nearest&p=x87');
  assert.equal(await page.$eval('input[name="f"]:checked', (r) => r.value), 'single');
  assert.equal(first.fields.hex, records(['--format', 'single'], ['2.5e-3'])[0].hex);
  await page.goForward();
  assert.equal(await page.$eval('input[name="f"]:checked', (r) => r.value), 'half');
  // Typing makes one entry, not one per key, and that entry keeps the whole
  // text even when a choice follows at once.
  await page.type('#number', '7');
  await page.type('#number', '7');
  await page.click('input[name="f"][value="double"]');
  await page.goBack();
  assert.equal((await page.evaluate(readPage)).query, '?n=2.5e-377&f=half&r=nearest&p=x87');
  await page.goBack();
  assert.equal((await page.evaluate(readPage)).query, '?n=2.5e-3&f=half&r=nearest&p=x87');
  await page.close();
});

// A name put into the Shape entry at once, as a paste puts it.
async function typeShape(page, name) {
  await page.$eval('#shape', (entry, text) => {
    entry.value = text;
    entry.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertFromPaste' }));
  }, name);
}

test('the Shape entry chooses any shape, the address holds it, and a name that is none says why', async () => {
  const page = await open('?n=1.7&f=e3m4&r=nearest&p=x87');
  const choice = () => page.evaluate(() => [
    document.querySelector('input[name="f"]:checked').value, document.getElementById('shape').value,
    document.getElementById('shape').getAttribute('aria-invalid'),
    document.getElementById('shape-problem').hidden ? null : document.getElementById('shape-problem').textContent]);
  let seen = await page.evaluate(readPage);
  const [e3m4] = records(['--format', 'e3m4'], ['1.7']);
  assert.deepEqual([seen.fields.hex, seen.bits, seen.fields.class], [e3m4.hex, e3m4.bits, e3m4.class]);
  assert.deepEqual(await choice(), ['shape', 'e3m4', null, null]);
  // A new page from the link shows the same view.
  const again = await open(seen.query);
  assert.deepEqual(await again.evaluate(readPage), seen);
  await again.close();
  // A shape that is a table row chooses the row.
  await page.click('#shape', { clickCount: 3 });
  await page.keyboard.type('e5m10');
  await page.keyboard.press('Enter');
  seen = await page.evaluate(readPage);
  assert.equal(seen.fields.hex, records(['--format', 'half'], ['1.7'])[0].hex);
  assert.deepEqual((await choice()).slice(0, 2), ['half', 'e5m10']);
  // Names that are none: the entry says why, and the view stays.
  for (const [name, reason] of [
    ['e20m3', /There is no format e20m3: a shape has 2 to 15 exponent bits/],
    ['e4m3x', /No format is named “e4m3x”: after e4m3 may come fn, fnuz or fs/],
    ['binary64', /No format is named “binary64”: a shape is e, the exponent bits/],
    ['', /Type a shape/]]) {
    await typeShape(page, name);
    const [checked, , invalid, problem] = await choice();
    assert.deepEqual([checked, invalid], ['half', 'true'], name);
    assert.match(problem ?? '', reason, name);
    assert.match(await page.$eval('#shape', (e) => e.getAttribute('aria-describedby')), /shape-problem/);
  }
  assert.equal((await page.evaluate(readPage)).fields.hex, records(['--format', 'half'], ['1.7'])[0].hex);
  // The history steps back through the shapes and choices.
  await typeShape(page, 'e6m1fnuz');
  seen = await page.evaluate(readPage);
  assert.equal(seen.fields.hex, records(['--format', 'e6m1fnuz'], ['1.7'])[0].hex);
  await page.waitForFunction(() => location.search.includes('f=e6m1fnuz'));
  await page.click('input[name="f"][value="E8M0"]');
  assert.match((await page.evaluate(readPage)).query, /f=E8M0/);
  await page.goBack();
  assert.deepEqual(await choice(), ['shape', 'e6m1fnuz', null, null]);
  await page.goBack();
  assert.deepEqual((await choice()).slice(0, 1), ['half']);
  await page.goBack();
  assert.deepEqual(await choice(), ['shape', 'e3m4', null, null]);
  assert.equal((await page.evaluate(readPage)).fields.hex, e3m4.hex);
  await page.close();
  // A name in the address that is no format: single, and the entry says why.
  const wrong = await open('?n=1.7&f=e99m1&r=nearest&p=x87');
  assert.deepEqual((await wrong.evaluate(() => [document.querySelector('input[name="f"]:checked').value,
    document.getElementById('shape').value])), ['single', 'e99m1']);
  assert.match(await wrong.$eval('#shape-problem', (p) => p.textContent), /There is no format e99m1/);
  await wrong.close();
});

test('Copy puts the hexadecimal pattern, its bytes, C99 float, shortest and exact decimal on the clipboard', async () => {
  const context = chromium.browser.defaultBrowserContext();
  await context.overridePermissions(address.replace(/\/$/, ''), ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  const page = await open('?n=0.1&f=double&r=nearest&p=x87');
  const copied = {};
  for (const kind of ['hex', 'bytes', 'hexfloat', 'shortest', 'value']) {
    await page.click(`[data-copy="${kind}"]`);
    await page.waitForFunction(() => document.getElementById('copied').textContent !== '');
    copied[kind] = await page.evaluate(() => navigator.clipboard.readText());
    await page.evaluate(() => { document.getElementById('copied').textContent = ''; });
  }
  assert.deepEqual(copied, {
    hex: '0x3FB999999999999A', bytes: '9A 99 99 99 99 99 B9 3F', hexfloat: '0x1.999999999999ap-4', shortest: '0.1',
    value: '0.1000000000000000055511151231257827021181583404541015625',
  });
  await page.close();
});

// Views with the longest texts: no sideways scrolling on a 360-pixel phone.
const WIDE_VIEWS = [
  '?n=0.1&f=single&r=nearest&p=x87',
  '?x=0x00000000000000000000000000000001&f=binary128&r=nearest&p=x87',
  '?n=9007199254740993.0000001&f=double&r=nearest&p=x87',
  `?n=${'1'.repeat(300)}x&f=double&r=nearest&p=x87`,
  '?n=1e39&f=single&r=nearest&p=x87',
  '?n=0x1.8p3&f=extended&r=down&p=once',
  '?x=0x00&f=E8M0&r=nearest&p=x87',
  '?n=-7.5&f=E2M3&r=nearest&p=x87',
  '?n=1e-3&f=e15m0fn&r=nearest&p=x87',
  '?n=1&f=e99m1&r=nearest&p=x87',
];

test('a 360-pixel phone never scrolls sideways', async () => {
  for (const view of WIDE_VIEWS) {
    const page = await open(view, { width: 360, height: 740 });
    const [scroll, width, wide] = await page.evaluate(() => {
      for (const details of document.querySelectorAll('details')) {
        details.open = true;
      }
      // Nothing sticks out of the page, not even where a section clips it.
      const out = [...document.querySelectorAll('body *')]
        .filter((e) => !e.closest('[hidden]') && !e.closest('.visually-hidden'))
        .filter((e) => e.getBoundingClientRect().right > window.innerWidth + 0.5)
        .map((e) => e.id || e.className || e.tagName);
      return [document.documentElement.scrollWidth, window.innerWidth, out];
    });
    assert.ok(scroll <= width, `${view}: ${scroll} > ${width}`);
    assert.deepEqual(wide, [], view);
    await page.close();
  }
});

test('axe-core finds no violations, in light and dark', async () => {
  for (const scheme of ['light', 'dark']) {
    for (const view of ['', ...WIDE_VIEWS]) {
      const page = await open(view, { scheme });
      await page.evaluate(() => { for (const d of document.querySelectorAll('details')) d.open = true; });
      await page.addScriptTag({ path: axeSource });
      const violations = await page.evaluate(async () => (await window.axe.run(document, { resultTypes: ['violations'] }))
        .violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
      assert.deepEqual(violations, [], `${scheme} ${view}`);
      await page.close();
    }
  }
});

test('the keyboard alone reaches and uses every control', async () => {
  const context = chromium.browser.defaultBrowserContext();
  await context.overridePermissions(address.replace(/\/$/, ''), ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  const page = await open();
  const focused = () => page.evaluate(() => {
    const e = document.activeElement;
    return e.id || e.dataset.copy || (e.classList.contains('bit') ? 'bit' : '') || e.name || e.tagName.toLowerCase();
  });
  assert.equal(await focused(), 'number', 'the entry has the focus at start');
  await page.keyboard.type('9007199254740993.0000001');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'f');
  await page.keyboard.press('ArrowRight');   // double
  // The Shape entry shows only with "other shape".
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'r');
  await page.keyboard.press('ArrowRight');   // zero
  await page.keyboard.press('ArrowLeft');    // nearest
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'p');
  await page.keyboard.press('ArrowRight');   // rounded once
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'o');
  await page.keyboard.press('ArrowRight');   // saturate
  await page.keyboard.press('ArrowLeft');    // each format's own rule
  let seen = await page.evaluate(readPage);
  assert.equal(seen.query, '?n=9007199254740993.0000001&f=double&r=nearest&p=direct');
  assert.equal(seen.fields.hex, '0x4340000000000001');
  // Every other control, in order, with Tab.
  const order = [];
  for (let i = 0; i < 20; ++i) {
    await page.keyboard.press('Tab');
    order.push(await focused());
  }
  // The stored value and the error are short: no "details" to open.
  const expected = ['bit', 'hex', 'bytes', 'hexfloat', 'shortest', 'value', 'pattern', 'step-down', 'step-up'];
  assert.deepEqual(order.slice(0, expected.length), expected);
  // Back to the bits: Space flips the focused one.
  for (let i = 0; i < 15; ++i) {
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    if (await focused() === 'bit') {
      break;
    }
  }
  await page.keyboard.press('End');
  await page.keyboard.press('Space');
  seen = await page.evaluate(readPage);
  assert.equal(seen.fields.hex, '0x4340000000000000');
  // Tab on to a Copy button, Enter copies.
  for (let i = 0; i < 5; ++i) {
    await page.keyboard.press('Tab');
  }
  assert.equal(await focused(), 'value');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('copied').textContent !== '');
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), '9007199254740992');
  // Tab to the pattern entry, type one, Enter decodes it.
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'pattern');
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyA');
  await page.keyboard.up('Control');
  await page.keyboard.type('0x3FF0000000000000');
  await page.keyboard.press('Enter');
  assert.equal((await page.evaluate(readPage)).fields['value-short'], '1');
  // On to Step up, Enter steps.
  for (let i = 0; i < 10 && await focused() !== 'step-up'; ++i) {
    await page.keyboard.press('Tab');
  }
  await page.keyboard.press('Enter');
  assert.equal((await page.evaluate(readPage)).fields.hex, '0x3FF0000000000001');
  // A long value and error: their digits open with Enter.
  await page.goto(`${address}?n=1e-320&f=double&r=nearest&p=x87`);
  await page.waitForSelector('html[data-ready]');
  let opened = 0;
  for (let i = 0; i < 30 && opened < 2; ++i) {
    await page.keyboard.press('Tab');
    if (await focused() === 'summary') {
      await page.keyboard.press('Enter');
      opened += 1;
    }
  }
  assert.equal(await page.$$eval('details[open]', (d) => d.length), 2);
  await page.close();
});

test('the live region reads each new result', async () => {
  const page = await open();
  const region = await page.$eval('#announce', (r) => [r.getAttribute('aria-live'), r.getAttribute('aria-atomic')]);
  assert.deepEqual(region, ['polite', 'true']);
  await page.type('#number', '0.1');
  await page.waitForFunction(() => document.getElementById('announce').textContent.includes('0x3DCCCCCD'));
  await page.type('#number', 'x');
  await page.waitForFunction(() => document.getElementById('announce').textContent.startsWith('Format error: Not a number'));
  await page.close();
});

test('engine.wasm is its own file, compiled while it streams in', async () => {
  const page = await chromium.browser.newPage();
  await page.evaluateOnNewDocument(() => {
    const streaming = WebAssembly.instantiateStreaming;
    window.streamed = 0;
    WebAssembly.instantiateStreaming = (...args) => {
      window.streamed += 1;
      return streaming.apply(WebAssembly, args);
    };
  });
  const types = {};
  page.on('response', (response) => { types[new URL(response.url()).pathname] = response.headers()['content-type']; });
  await page.goto(address);
  await page.waitForSelector('html[data-ready]');
  assert.equal(await page.evaluate(() => window.streamed), 1);
  assert.equal(types['/engine.wasm'], 'application/wasm');
  const script = await readFile(path.join(site, 'engine.js'), 'utf8');
  assert.doesNotMatch(script, /[A-Za-z0-9+/]{1000}/, 'the WebAssembly is not text inside the script');
  await page.close();
});

test('screenshots at 360 and 1280 pixels, light and dark', async () => {
  await mkdir(screenshots, { recursive: true });
  // What a person sees: the view as it opens, then scrolled down a screen
  // at a time (sections below the fold are laid out as they come near).
  for (const scheme of ['light', 'dark']) {
    for (const [width, height] of [[360, 640], [1280, 720]]) {
      for (const [name, text] of [['0.1', '0.1'], ['subnormal', '1e-40']]) {
        const page = await open(`?n=${text}&f=single&r=nearest&p=x87`, { width, height, scheme });
        const screens = await page.evaluate(() => Math.ceil(document.documentElement.scrollHeight / window.innerHeight));
        for (let screen = 0; screen < Math.min(screens, 3); ++screen) {
          await page.evaluate(async (y) => {
            window.scrollTo(0, y);
            await new Promise((resolve) => { requestAnimationFrame(() => requestAnimationFrame(resolve)); });
          }, screen * height);
          await page.screenshot({ path: path.join(screenshots, `single-${name}-${width}-${scheme}-${screen + 1}.png`) });
        }
        await page.close();
      }
    }
  }
  for (const [name, view] of [['E8M0', '?n=0.3&f=E8M0&r=nearest&p=x87'], ['E2M3', '?n=-5.3&f=E2M3&r=up&p=x87']]) {
    for (const width of [360, 1280]) {
      const page = await open(view, { width, height: 900 });
      await page.addStyleTag({ content: '.card { content-visibility: visible !important; }' });
      await page.screenshot({ path: path.join(screenshots, `${name}-${width}-light.png`), fullPage: true });
      await page.close();
    }
  }
  const page = await open('?n=1.5x3&f=single&r=nearest&p=x87', { width: 360, height: 600 });
  await page.screenshot({ path: path.join(screenshots, 'failure-360-light.png') });
  await page.close();
});

test('the bytes beside the hexadecimal lie as in memory, lowest address first', async () => {
  const page = await open();
  const rows = [
    ['0.1', 'single', 'CD CC CC 3D'],
    ['0.1', 'double', '9A 99 99 99 99 99 B9 3F'],
    ['1', 'half', '00 3C'],
    ['1', 'extended', '00 00 00 00 00 00 00 80 FF 3F'],
    ['-7.5', 'E2M3', '3F'],
  ];
  const seen = await typeAll(page, rows.map(([text, format]) => ({ text, format, rounding: 'nearest', path: 'x87' })));
  assert.deepEqual(seen.map((s) => s.fields.bytes), rows.map(([, , bytes]) => bytes));
  await page.close();
});

// The number line of the view: what the picture and its text alternative say.
function readLine() {
  const figure = document.getElementById('line-figure');
  const mark = (selector) => {
    const node = figure.querySelector(selector);
    return node.getAttribute('visibility') === 'hidden' ? null : parseFloat(node.getAttribute('x') ?? node.getAttribute('x1'));
  };
  const label = (name) => figure.querySelector(`[data-line="${name}"]`).textContent;
  return {
    shown: document.getElementById('line').hidden ? null : figure.dataset.shown,
    text: label('text'),
    none: label('none'),
    labels: [label('down'), label('stored'), label('up')],
    stored: mark('.tick.stored'),
    typed: mark('use.typed'),
    intermediate: mark('use.intermediate'),
    other: mark('use.other'),
    band: [parseFloat(figure.querySelector('rect.band').getAttribute('x')),
      parseFloat(figure.querySelector('rect.band').getAttribute('x'))
        + parseFloat(figure.querySelector('rect.band').getAttribute('width'))],
  };
}

// Where a fraction of the way from the lower neighbour to the upper one is
// drawn, in percent of the picture's width.
const along = (fraction) => 2 + 96 * fraction;

const LINES = [
  // text, format, rounding, path: the labels (down, stored, up), where the
  // stored value, the typed number and the band's ends lie, and words the
  // text alternative holds.
  { view: '?n=0.1&f=single&r=nearest&p=x87', labels: ['0.099999994', '0.1', '0.10000001'],
    stored: 0.5, typed: 0.4, band: [0.25, 0.75], words: [/0\.099999994/, /0\.10000001/, /stored value 0\.1 50%/, /typed is -0\.2 ulp from it, 40%/] },
  // Directed: from the stored value to the next one up.
  { view: '?n=0.1&f=single&r=down&p=x87', stored: 0.5, band: [0.5, 1], words: [/from the stored value to the next single up/] },
  { view: '?n=-0.1&f=single&r=zero&p=x87', stored: 0.5, band: [0, 0.5], words: [/from the next single down to the stored value/] },
  // At a power of two the step below is half the step above.
  { view: '?n=16777217&f=single&r=nearest&p=x87', labels: ['16777215', '16777216', '16777218'],
    stored: 1 / 3, typed: 2 / 3, band: [1 / 6, 2 / 3] },
  // Where the paths differ: the intermediate on the midpoint, rounded once the next one up.
  { view: '?n=1.00000005960464477539062500000000000001&f=single&r=nearest&p=x87', stored: 1 / 3, typed: 2 / 3,
    intermediate: 2 / 3, other: 1, words: [/x87 intermediate: 67%/, /Rounded once, 0x3F800001: 100%/] },
  { view: '?n=1.00000005960464477539062500000000000001&f=single&r=nearest&p=direct', stored: 1 / 2, other: 0,
    words: [/The x87 way, 0x3F800000: 0%/] },
  // A subnormal, zero and the largest finite value (the step above it past the end).
  { view: '?n=1e-40&f=single&r=nearest&p=x87', labels: ['9.9998e-41', '1e-40', '1.00001e-40'], stored: 0.5 },
  { view: '?n=0&f=single&r=nearest&p=x87', labels: ['-1e-45', '0', '1e-45'], stored: 0.5, typed: 0.5 },
  { view: '?x=0x7F7FFFFF&f=single&r=nearest&p=x87', labels: ['3.4028233e38', '3.4028235e38', '(inf beyond)'], stored: 0.5, typed: null },
  { view: '?x=0x7E&f=E4M3&r=nearest&p=x87', labels: ['420', '450', '(no value beyond)'], stored: 0.5 },
  // Where the line does not apply.
  { view: '?n=inf&f=single&r=nearest&p=x87', none: /inf lies past every finite single/ },
  { view: '?x=0x7FC00000&f=single&r=nearest&p=x87', none: /NaN is no number/ },
  { view: '?n=1e39&f=single&r=nearest&p=x87', none: /Beyond the largest single/ },
  { view: '?n=1x&f=single&r=nearest&p=x87', shown: null },
];

test('the number line places the stored value between its neighbours, to scale', async () => {
  for (const c of LINES) {
    const page = await open(c.view);
    const line = await page.evaluate(readLine);
    const near = (actual, fraction, what) => {
      if (fraction === undefined) {
        return;
      }
      if (fraction === null) {
        assert.equal(actual, null, `${c.view}: ${what}`);
      } else {
        assert.ok(Math.abs(actual - along(fraction)) < 0.01, `${c.view}: ${what} at ${actual}%, not ${along(fraction)}%`);
      }
    };
    if (c.shown === null) {
      assert.equal(line.shown, null, c.view);
    } else if (c.none) {
      assert.equal(line.shown, 'none', c.view);
      assert.match(line.none, c.none, c.view);
    } else {
      assert.equal(line.shown, 'line', c.view);
      if (c.labels) {
        assert.deepEqual(line.labels, c.labels, c.view);
      }
      near(line.stored, c.stored, 'stored');
      near(line.typed, c.typed, 'typed');
      near(line.intermediate, c.intermediate ?? (c.other === undefined ? null : undefined), 'intermediate');
      near(line.other, c.other ?? null, 'rounded the other way');
      if (c.band) {
        near(line.band[0], c.band[0], 'band start');
        near(line.band[1], c.band[1], 'band end');
      }
      for (const words of c.words ?? []) {
        assert.match(line.text, words, c.view);
      }
    }
    assert.deepEqual(page.errors, [], c.view);
    await page.close();
  }
});

// After typing, with no scrolling: what must be in view at each size.
test('the answer is in view beside the question, on a desktop and on a phone', async () => {
  const sizes = [
    [1280, 720, ['number', 'hex', 'bits', 'stored-value', 'line']],
    [360, 640, ['number', 'hex']],
  ];
  for (const [width, height, ids] of sizes) {
    for (const format of ['single', 'double']) {
      const page = await open(`?f=${format}`, { width, height });
      await page.type('#number', '0.1');
      const out = await page.evaluate(async (wanted) => {
        await new Promise((resolve) => { requestAnimationFrame(resolve); });
        const element = (id) => (id === 'stored-value' ? document.querySelector('#stored [data-field="value-short"]') : document.getElementById(id));
        return wanted.filter((id) => {
          const box = element(id).getBoundingClientRect();
          return box.height === 0 || box.top < 0 || box.bottom > window.innerHeight || box.right > window.innerWidth;
        });
      }, ids);
      assert.deepEqual(out, [], `${width}x${height} ${format}`);
      // The Shape entry shows only with "other shape".
      assert.equal(await page.$eval('#shape', (e) => e.checkVisibility()), false);
      await page.click('input[name="f"][value="shape"]');
      assert.equal(await page.$eval('#shape', (e) => e.checkVisibility()), true);
      await page.close();
    }
  }
});

// The cards out of view catch up once the browser is idle or when they come
// into view; what is in view shows each key's result with its frame, and the
// last result wins wherever a card was when the keys came.
test('a key shows the answer in view with its frame; the cards out of view catch up, the last key winning', async () => {
  const page = await open('?f=double');
  const seen = await page.evaluate(async () => {
    const frames = (count) => new Promise((resolve) => {
      const step = (left) => (left === 0 ? resolve() : requestAnimationFrame(() => step(left - 1)));
      step(count);
    });
    const entry = document.getElementById('number');
    const type = async (text) => {
      entry.value = text;
      entry.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText', data: text }));
      await frames(1);
    };
    const shortest = () => document.querySelector('#value [data-field="shortest"]').textContent;
    const out = {};
    await type('0.1');
    out.inView = [document.getElementById('hex').textContent,
      [...document.querySelectorAll('#bits .value')].map((v) => v.textContent).join('').slice(-4)];
    // The cards were hidden before this first result: once the browser has
    // placed them, those below the fold wait for the next key's idle time.
    await frames(2);
    await type('0.2');
    out.stale = shortest();
    await new Promise((resolve) => { requestIdleCallback(resolve); });
    out.idle = shortest();
    document.getElementById('value').scrollIntoView();
    await frames(2);
    await type('0.25');
    out.seen = shortest();
    window.scrollTo(0, 0);
    await frames(2);
    await type('0.5');
    await type('0.75');
    document.getElementById('value').scrollIntoView();
    await frames(2);
    out.last = shortest();
    return out;
  });
  assert.deepEqual(seen, { inView: ['0x3FB999999999999A', '1010'], stale: '0.1', idle: '0.2', seen: '0.25', last: '0.75' });
  await page.close();
});

test('once loaded, the page works offline: installable, its files served by its worker', async () => {
  // A server of its own, stopped halfway.
  const own = await serve(site);
  const context = await chromium.browser.createBrowserContext();
  const page = await context.newPage();
  const types = {};
  page.on('response', (response) => { types[new URL(response.url()).pathname] = response.headers()['content-type']; });
  await page.goto(`${own.url}?n=0.1&f=single&r=nearest&p=x87`);
  await page.waitForSelector('html[data-ready]');
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    return (await fetch(link.href)).json();
  });
  assert.equal(manifest.display, 'standalone');
  assert.ok(manifest.name && manifest.start_url);
  const icons = Object.fromEntries(manifest.icons.map((icon) => [icon.sizes, icon.src]));
  for (const size of [192, 512]) {
    const png = await readFile(path.join(site, icons[`${size}x${size}`]));
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [size, size], `the ${size} px icon`);
  }
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((resolve) => { navigator.serviceWorker.addEventListener('controllerchange', resolve); });
    }
  });
  own.server.close();
  own.server.closeAllConnections();
  await page.goto(`${own.url}?n=2.5&f=double&r=nearest&p=x87`);
  await page.waitForSelector('html[data-ready]');
  assert.equal((await page.evaluate(readPage)).fields.hex, '0x4004000000000000');
  await page.click('#number', { clickCount: 3 });
  await page.keyboard.type('0.1');
  assert.equal((await page.evaluate(readPage)).fields.hex, '0x3FB999999999999A');
  assert.equal(types['/engine.wasm'], 'application/wasm');
  // A new tab, with the server gone, opens the page from the worker too.
  const again = await context.newPage();
  await again.goto(`${own.url}?n=1e-40&f=single&r=nearest&p=x87`);
  await again.waitForSelector('html[data-ready]');
  assert.equal((await again.evaluate(readPage)).fields.hex, '0x000116C2');
  await context.close();
});

test('an address of the older spelling, p=once, opens rounded once and is written p=direct', async () => {
  const page = await open('?n=9007199254740993.0000001&f=double&r=nearest&p=once');
  const seen = await page.evaluate(readPage);
  assert.equal(await page.$eval('input[name="p"]:checked', (r) => r.value), 'direct');
  assert.equal(seen.fields.hex, '0x4340000000000001');
  assert.equal(seen.query, '?n=9007199254740993.0000001&f=double&r=nearest&p=direct');
  await page.close();
});

test('saturating, an overflow stores the largest value of its sign, and the address keeps o=saturate', async () => {
  const page = await open('?n=-1e10&f=E4M3&r=down&p=x87&o=saturate');
  const seen = await page.evaluate(readPage);
  assert.equal(await page.$eval('input[name="o"]:checked', (r) => r.value), 'saturate');
  assert.equal(seen.fields.hex, '0xFE');
  assert.equal(seen.query, '?n=-1e10&f=E4M3&r=down&p=x87&o=saturate');
  // Each format's own rule is the default, left out of the address: E4M3
  // stores its NaN, and the entry fails.
  await page.click('input[name="o"][value="format"]');
  await page.waitForFunction(() => !location.search.includes('o='));
  assert.equal((await page.evaluate(readPage)).query, '?n=-1e10&f=E4M3&r=down&p=x87');
  await page.close();
});
