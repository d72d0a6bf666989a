'use strict';
// The npm package as a user has it: installed from its tarball into an empty
// folder, required by name, and called from node.
//
//   node npm_package_test.js
//
// Its records are held to the command line's and the page's in
// same_records_test.mjs.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const floatformats = require('floatformats');

// A call straight after require, before the WebAssembly is compiled.
let earlyError = null;
try {
  floatformats.convert('1');
} catch (error) {
  earlyError = error;
}

test('the package holds its module, wrapper and TypeScript declarations', () => {
  const root = path.dirname(require.resolve('floatformats/package.json'));
  for (const file of ['index.js', 'index.d.ts', 'floatformats_wasm.js', 'LICENSE', 'README.md']) {
    assert.ok(fs.existsSync(path.join(root, file)), file);
  }
  assert.equal(require('floatformats/package.json').types, 'index.d.ts');
});

test('calls before the module is ready say so', () => {
  assert.match(String(earlyError), /await floatformats.ready/);
});

// [call, arguments, field, expected]
const RESULTS = [
  ['convert', ['0.1'], 'hex', '0x3DCCCCCD'],
  ['convert', ['0.1', 'double'], 'hex', '0x3FB999999999999A'],
  ['convert', ['0.1', 'double'], 'value', '0.1000000000000000055511151231257827021181583404541015625'],
  ['convert', ['0.1', 'extended'], 'hex', '0x3FFBCCCCCCCCCCCCCCCD'],
  ['convert', ['-0', 'double'], 'class', 'negative zero'],
  ['convert', ['4.9e-324', 'double'], 'class', 'subnormal'],
  ['convert', ['  12 '], 'value', '12'],
  ['convert', ['16777217'], 'direct', null],
  ['convert', ['9007199254740993.0000001', 'double'], 'direct',
    { hex: '0x4340000000000001', value: '9007199254740994', overflow: false }],
  ['decode', ['0x3DCCCCCD'], 'value', '0.100000001490116119384765625'],
  ['decode', ['0xCDCCCC3D', 'single', { byteOrder: 'little' }], 'hex', '0x3DCCCCCD'],
  ['decode', ['0x7FC00001'], 'payload', '0x000001'],
  ['decode', ['0x7FF0000000000000', 'double'], 'class', 'infinity'],
  ['decode', ['0x3FFF8000000000000000', 'extended'], 'value', '1'],
  // Without a format, the width tells it, as on the command line.
  ['decode', ['0x3C00'], 'format', 'half'],
  ['decode', ['0011110000000000'], 'value', '1'],
  ['decode', ['0x3F800000'], 'format', 'single'],
  ['decode', ['0x3FF0000000000000'], 'format', 'double'],
  ['decode', ['0x3FFF8000000000000000'], 'format', 'extended'],
  ['decode', ['0x3FFF0000000000000000000000000000'], 'format', 'binary128'],
  ['decode', ['0x0000803F', undefined, { byteOrder: 'little' }], 'value', '1'],
  ['decode', ['0x3FFF8000000000000000', 'extended'], 'canonical', '0x3FFF8000000000000000'],
  ['convert', ['0.1'], 'canonical', '0x3DCCCCCD'],
  // The x87 exception flags of each step: none where exact, underflow where
  // tiny and inexact; a decoded pattern has none.
  ['convert', ['0.5'], 'flags', { extended: [], format: [], direct: [] }],
  ['convert', ['1e-40'], 'flags',
    { extended: ['inexact'], format: ['underflow', 'inexact'], direct: ['underflow', 'inexact'] }],
  ['convert', ['inf', 'E4M3', { syntax: 'c' }], 'flags',
    { extended: [], format: ['invalid'], direct: ['invalid'] }],
  ['decode', ['0x3F800000'], 'flags', null],
  // Extended patterns the x87 never writes: the value the fields give, and
  // the pattern of that value; a pseudo-NaN or pseudo-infinity has none.
  ['decode', ['0x3FFF4000000000000000', 'extended'], 'value', '0.5'],
  ['decode', ['0x3FFF4000000000000000', 'extended'], 'canonical', '0x3FFE8000000000000000'],
  ['decode', ['0x3FFF0000000000000000', 'extended'], 'canonical', '0x00000000000000000000'],
  ['decode', ['0x00008000000000000001', 'extended'], 'canonical', '0x00018000000000000001'],
  ['decode', ['0x7FFF4000000000000000', 'extended'], 'class', 'pseudo-NaN (invalid)'],
  ['decode', ['0x7FFF4000000000000000', 'extended'], 'canonical', null],
  ['decode', ['0x7FFF0000000000000000', 'extended'], 'canonical', null],
  // The new named formats in any case, and shapes.
  ['convert', ['0.3', 'e2m1'], 'hex', '0x1'],
  ['convert', ['3.3', 'E2M3'], 'value', '3.25'],
  ['convert', ['1', 'e8m0'], 'sign', null],
  ['convert', ['1', 'e5m10'], 'format', 'half'],
  ['convert', ['-0', 'e4m3fnuz'], 'hex', '0x00'],
  ['convert', ['1', 'e3m4'], 'bits', '00110000'],
  ['decode', ['0x3F', 'e2m3'], 'value', '-7.5'],
  ['decode', ['0x80', 'E5M2FNUZ'], 'class', 'NaN'],
  // Rounded once, straight to the format: the record's value is that
  // rounding, with no direct beside it.
  ['convert', ['9007199254740993.0000001', 'double', { path: 'direct' }], 'hex',
    '0x4340000000000001'],
  ['convert', ['9007199254740993.0000001', 'double', { path: 'direct' }], 'direct', null],
  ['convert', ['1e-4960', 'binary128', { path: 'direct' }], 'class', 'subnormal'],
  ['convert', ['1e-40', 'single', { path: 'direct' }], 'flags',
    { extended: ['inexact'], format: ['underflow', 'inexact'], direct: ['underflow', 'inexact'] }],
  // Saturating: an overflow stores the largest finite value of its sign, in
  // every direction, flagged as an overflow.
  ['convert', ['1000', 'e4m3', { overflow: 'saturate' }], 'hex', '0x7E'],
  ['convert', ['-1e10', 'e4m3', { overflow: 'saturate', rounding: 'down' }], 'hex', '0xFE'],
  ['convert', ['1e6', 'e5m2', { overflow: 'saturate', rounding: 'up' }], 'flags',
    { extended: [], format: ['overflow', 'inexact'], direct: ['overflow', 'inexact'] }],
];

const FAILURES = [
  ['convert', ['1x'], 'not a number'],
  ['convert', ['1e39'], 'overflow'],
  ['convert', ['1e39', 'single', { overflow: 'format' }], 'overflow'],
  ['convert', ['1e4950', 'double'], 'beyond extended'],
  ['convert', [''], 'not a number'],
  ['decode', ['0x123'], 'bad pattern'],
  ['decode', ['0101', 'double'], 'bad pattern'],
  ['decode', ['0x3C'], 'bad pattern'],  // 8 bits: E5M2 or E4M3, which must be named
  ['decode', ['0x3C000'], 'bad pattern'],
  ['convert', ['7', 'e2m1'], 'overflow'],  // saturates: the stored value is 6
  ['decode', ['0x40', 'e2m3'], 'bad pattern'],  // above the 6 bits
  ['convert', ['1e4950', 'double', { path: 'direct' }], 'overflow'],  // never beyond extended
  ['convert', ['1.2e4932', 'binary128', { path: 'x87' }], 'beyond extended'],
];

test('results', async (t) => {
  await floatformats.ready;
  for (const [call, args, field, expected] of RESULTS) {
    await t.test(`${call}(${JSON.stringify(args).slice(1, -1)}).${field}`, () => {
      const result = floatformats[call](...args);
      assert.equal(result.ok, true);
      assert.deepEqual(result[field], expected);
    });
  }
});

test('failures are records with ok: false, not exceptions', async (t) => {
  await floatformats.ready;
  for (const [call, args, kind] of FAILURES) {
    await t.test(`${call}(${JSON.stringify(args).slice(1, -1)})`, () => {
      const result = floatformats[call](...args);
      assert.equal(result.ok, false);
      assert.equal(result.failure.kind, kind);
      assert.ok(result.failure.reason.length > 0);
      assert.equal(result.input, args[0]);
    });
  }
});

// A pattern whose width names no format: the reason names the formats of
// that width as a call names them; a width that no format has names none.
test('bad patterns say how to name the format', async () => {
  await floatformats.ready;
  assert.match(floatformats.decode('0x3C').failure.reason,
               /; name the format of 8 bits: decode\(pattern, 'E5M2'\), or 'E4M3', 'E4M3FNUZ', 'E5M2FNUZ', 'E8M0'$/);
  assert.doesNotMatch(floatformats.decode('0x123').failure.reason, /--|decode\(/);
});

test('wrong arguments throw', async () => {
  await floatformats.ready;
  assert.deepEqual(floatformats.formats(),
                   ['single', 'double', 'half', 'bfloat16', 'extended', 'binary128', 'E5M2', 'E4M3',
                    'E4M3FNUZ', 'E5M2FNUZ', 'E2M3', 'E3M2', 'E2M1', 'E8M0']);
  assert.deepEqual(floatformats.formatInfo('e2m1'),
                   { name: 'E2M1', bits: 4, exponentBits: 2, fractionBits: 1, bias: 1,
                     encoding: 'fs', signed: true, largest: '6' });
  assert.equal(floatformats.formatInfo('e5m2fnuz').bias, 16);
  assert.equal(floatformats.formatInfo('e3m4').largest, '15.5');
  assert.throws(() => floatformats.formatInfo('e1m3'), RangeError);
  assert.throws(() => floatformats.convert('1', 'e16m3'), RangeError);
  assert.throws(() => floatformats.convert('1', 'quad'), RangeError);
  assert.throws(() => floatformats.convert(1), TypeError);
  assert.throws(() => floatformats.convert('1', 'single', { rounding: 'upward' }), RangeError);
  assert.throws(() => floatformats.convert('1', 'single', { base: 16 }), TypeError);
  assert.throws(() => floatformats.convert('1', 'single', { path: 'once' }), RangeError);
  assert.throws(() => floatformats.convert('1', 'single', { fields: ['hex', 'hue'] }), RangeError);
  assert.throws(() => floatformats.convert('1', 'single', { fields: [] }), RangeError);
  assert.throws(() => floatformats.convert('1', 'single', { fields: 'hex' }), TypeError);
  assert.throws(() => floatformats.convert('1', 'single\nrounding=up'), RangeError);
  assert.equal(floatformats.convert('0.1', 'single', { rounding: 'zero' }).hex, '0x3DCCCCCC');
  assert.equal(floatformats.convert('0x1p-1', 'half', { syntax: 'c' }).hex, '0x3800');
  assert.throws(() => floatformats.decode('0x3F800000', 'single', { byteOrder: 'middle' }),
                RangeError);
  assert.throws(() => floatformats.decode('0x3F800000', 'single', null), TypeError);
  assert.throws(() => floatformats.decode('0x3C00', ''), RangeError);
});

// With fields, the record holds ok, those fields in the order asked for, and
// failure.
const FIELD_RECORDS = [
  ['convert', ['0.1', 'double', { fields: ['shortest', 'hex'] }],
    { ok: true, shortest: '0.1', hex: '0x3FB999999999999A', failure: null }],
  ['convert', ['9007199254740993.0000001', 'double',
               { path: 'direct', fields: ['intermediate', 'direct', 'value'] }],
    { ok: true, intermediate: null, direct: null, value: '9007199254740994', failure: null }],
  ['decode', ['0x3C00', undefined, { fields: ['format', 'hexfloat'] }],
    { ok: true, format: 'half', hexfloat: '0x1p+0', failure: null }],
  ['decode', ['0x3C', 'e5m2', { fields: ['flags', 'canonical'] }],
    { ok: true, flags: null, canonical: '0x3C', failure: null }],
];

test('fields', async (t) => {
  await floatformats.ready;
  for (const [call, args, expected] of FIELD_RECORDS) {
    await t.test(`${call}(${JSON.stringify(args).slice(1, -1)})`, () => {
      const result = floatformats[call](...args);
      assert.deepStrictEqual(result, expected);
      assert.deepStrictEqual(Object.keys(result), Object.keys(expected));
    });
  }
  const failed = floatformats.convert('1e39', 'single', { fields: ['hex', 'intermediate'] });
  assert.deepStrictEqual([failed.ok, failed.hex, failed.intermediate, failed.failure.kind],
                         [false, null, '0x4080BC143FA4E250EB31', 'overflow']);
});

// index.d.ts's unions of names are the engine's lists, in the same order.
test('the declarations name what the engine names', async (t) => {
  await floatformats.ready;
  const root = path.dirname(require.resolve('floatformats/package.json'));
  const declarations = fs.readFileSync(path.join(root, 'index.d.ts'), 'utf8');
  const union = (type) => {
    const declared = declarations.match(new RegExp(`export type ${type} =([^;]*);`));
    assert.ok(declared, type);
    return [...declared[1].matchAll(/'([^']*)'/g)].map((name) => name[1]);
  };
  const encodings = [...new Set(floatformats.formats().map((f) => floatformats.formatInfo(f).encoding))];
  for (const [type, names] of [['NamedFormat', floatformats.formats()],
                               ['RoundingName', floatformats.roundings()],
                               ['PathName', floatformats.paths()],
                               ['OverflowName', floatformats.overflows()],
                               ['SyntaxName', floatformats.syntaxes()],
                               ['FieldName', floatformats.fields()],
                               ['Encoding', encodings]]) {
    await t.test(type, () => assert.deepStrictEqual(union(type), names));
  }
});

test('text that is not UTF-8-clean or very long converts like any other', async () => {
  await floatformats.ready;
  assert.equal(floatformats.convert('1\u00002').ok, false);
  // Lone surrogates, which have no UTF-8 form, read as U+FFFD.
  for (const text of ['\ud8001', '1\udc00', '\udc00\ud800']) {
    const result = floatformats.convert(text);
    assert.equal(result.ok, false);
    assert.equal(result.input, text.replace(/[\ud800-\udfff]/g, '\ufffd'));
  }
  assert.equal(floatformats.convert('\u{1F600}').input, '\u{1F600}');  // a real pair stays
  // A tie of the extended format, a million zeros, and a 1 that breaks the tie.
  const long = '18446744073709551617.' + '0'.repeat(1000000) + '1';
  assert.equal(floatformats.convert(long, 'extended').hex, '0x403F8000000000000001');
});
