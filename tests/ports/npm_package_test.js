'use strict';
// The npm package as a user has it: installed from its tarball into an empty
// folder, required by name, and called from node.
//
//   node npm_package_test.js [NATIVE-floatformats]
//
// With a native floatformats program, every record is also checked against
// that program's JSON for the same input.
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const floatformats = require('floatformats');
const reference = process.argv[2];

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
];

const FAILURES = [
  ['convert', ['1x'], 'not a number'],
  ['convert', ['1e39'], 'overflow'],
  ['convert', ['1e4950', 'double'], 'beyond extended'],
  ['convert', [''], 'not a number'],
  ['decode', ['0x123'], 'bad pattern'],
  ['decode', ['0101', 'double'], 'bad pattern'],
  ['decode', ['0x3C'], 'bad pattern'],  // 8 bits: E5M2 or E4M3, which must be named
  ['decode', ['0x3C000'], 'bad pattern'],
  ['convert', ['7', 'e2m1'], 'overflow'],  // saturates: the stored value is 6
  ['decode', ['0x40', 'e2m3'], 'bad pattern'],  // above the 6 bits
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

test('wrong arguments throw', async () => {
  await floatformats.ready;
  assert.deepEqual(floatformats.formats(),
                   ['single', 'double', 'half', 'bfloat16', 'extended', 'binary128', 'E5M2', 'E4M3',
                    'E4M3FNUZ', 'E5M2FNUZ', 'E2M3', 'E3M2', 'E2M1', 'E8M0']);
  assert.deepEqual(floatformats.formatInfo('e2m1'),
                   { name: 'E2M1', bits: 4, exponentBits: 2, fractionBits: 1, bias: 1,
                     encoding: 'finite', signed: true, largest: '6' });
  assert.equal(floatformats.formatInfo('e5m2fnuz').bias, 16);
  assert.equal(floatformats.formatInfo('e3m4').largest, '15.5');
  assert.throws(() => floatformats.formatInfo('e1m3'), RangeError);
  assert.throws(() => floatformats.convert('1', 'e16m3'), RangeError);
  assert.throws(() => floatformats.convert('1', 'quad'), RangeError);
  assert.throws(() => floatformats.convert(1), TypeError);
  assert.throws(() => floatformats.convert('1', 'single', { rounding: 'upward' }), RangeError);
  assert.throws(() => floatformats.convert('1', 'single', { base: 16 }), TypeError);
  assert.equal(floatformats.convert('0.1', 'single', { rounding: 'zero' }).hex, '0x3DCCCCCC');
  assert.equal(floatformats.convert('0x1p-1', 'half', { syntax: 'c' }).hex, '0x3800');
  assert.throws(() => floatformats.decode('0x3F800000', 'single', { byteOrder: 'middle' }),
                RangeError);
  assert.throws(() => floatformats.decode('0x3F800000', 'single', null), TypeError);
  assert.throws(() => floatformats.decode('0x3C00', ''), RangeError);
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

// The records carry the command line's default fields and canonical, value
// for value.
const RECORD_FIELDS = 'input,format,bits,sign,exponent,coefficient,hex,class,payload,value,direct,'
  + 'canonical,flags';
const SAME_INPUTS = {
  convert: ['0.1', '-2.5e3', '1e39', '1x', '3.4028235677973366e38', '4.9e-324',
            '2.4703282292062328e-324', '9007199254740993', '18446744073709551617.0001',
            '1e-4951', '1.18973149535723176502e4932', '.', '-.5e-3'],
  decode: ['0x00000001', '0x7F800000', '0xFFC00000', '0x7F800001', '0x80000000', '0x3F800000',
           '0x7FEFFFFFFFFFFFFF', '0x0000000000000001', '0xFFF8000000000001',
           '0x7FFF8000000000000000', '0x3FFF0000000000000000', '0x0000C000000000000000',
           '0x7FFF4000000000000000', '0x12', 'zz', '01111111100000000000000000000000'],
};

// The native program's JSON records of the inputs, one per line, less the
// index.
function referenceRecords(args, inputs) {
  let output;
  try {
    output = execFileSync(reference, args, { input: inputs.join('\n') + '\n',
                                             stdio: ['pipe', 'pipe', 'ignore'] });
  } catch (error) {
    output = error.stdout;  // status 1: some inputs failed, as intended
  }
  const lines = output.toString().split('\n').filter((line) => line);
  assert.equal(lines.length, inputs.length);
  return lines.map((line) => {
    const expected = JSON.parse(line);
    delete expected.index;
    return expected;
  });
}

test('records match the command line', { skip: !reference && 'no native floatformats given' },
  async (t) => {
    await floatformats.ready;
    for (const call of ['convert', 'decode']) {
      for (const format of floatformats.formats()) {
        await t.test(`${call}, ${format}`, () => {
          const args = ['--json', '--fields', RECORD_FIELDS, '--format', format]
            .concat(call === 'decode' ? ['--decode'] : []);
          referenceRecords(args, SAME_INPUTS[call]).forEach((expected, i) => {
            assert.deepStrictEqual(floatformats[call](SAME_INPUTS[call][i], format), expected);
          });
        });
      }
    }
    await t.test('decode, the format by the width', () => {
      const patterns = ['0x3C00', '0x7FC00001', '0x3FF0000000000000', '0x3FFF8000000000000000',
                        '0x3FFF0000000000000000000000000000', '0x3C', '0x3C000', '0011110000000000',
                        '01111100'];
      // A reason names formats; after it, the command line hints at its own
      // options, and npm at the formats of the width.
      const reasonAlone = (record) => (record.failure === null ? record
        : { ...record, failure: { ...record.failure, reason: record.failure.reason.split('; ')[0] } });
      referenceRecords(['--json', '--fields', RECORD_FIELDS, '--decode'], patterns)
        .forEach((expected, i) => {
          assert.deepStrictEqual(reasonAlone(floatformats.decode(patterns[i])), reasonAlone(expected));
        });
    });
  });
