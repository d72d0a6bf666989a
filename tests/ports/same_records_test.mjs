// The same inputs give the same records on every face: the command line
// (floatformats --json), the page's engine (web/site/floatformats.js on
// engine.wasm) and the npm module, for every format, path and syntax, and
// every rounding direction, failures included, and for stored patterns.
//
//   node same_records_test.mjs SITE-DIR NPM-PACKAGE-DIR FLOATFORMATS
import test from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';

const [siteDir, packageDir, cli] = process.argv.slice(2);

// The page's loader and engine as the page has them, compiled from the file
// rather than fetched: a folder of their own, read as ES modules.
async function loadPage() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'floatformats-page-'));
  for (const file of ['engine.js', 'engine.wasm', 'floatformats.js']) {
    fs.copyFileSync(path.join(siteDir, file), path.join(dir, file));
  }
  fs.writeFileSync(path.join(dir, 'package.json'), '{"type": "module"}\n');
  const loader = await import(pathToFileURL(path.join(dir, 'floatformats.js')));
  const wasm = fs.readFileSync(path.join(dir, 'engine.wasm'));
  const engine = await loader.loadEngine({
    instantiateWasm(imports, done) {
      WebAssembly.instantiate(wasm, imports).then(({ instance }) => done(instance));
      return {};
    },
  });
  return { loader, engine };
}

const { loader, engine: page } = await loadPage();
const npm = createRequire(import.meta.url)(path.resolve(packageDir, 'index.js'));
await npm.ready;

// The command line's records of the inputs, each an argument, less the index.
function cliRecords(args, inputs) {
  let output;
  try {
    output = execFileSync(cli, [...args, ...inputs], { stdio: ['ignore', 'pipe', 'ignore'] });
  } catch (error) {
    output = error.stdout;  // status 1: some inputs failed, as intended
  }
  const lines = output.toString().split('\n').filter((line) => line);
  assert.equal(lines.length, inputs.length);
  return lines.map((line) => withoutIndex(JSON.parse(line)));
}

function withoutIndex(record) {
  const { index, ...rest } = record;
  return rest;
}

// Texts in each syntax: every kind of value and failure, each format's
// limits, ties and long texts. The page reads C's syntax where the window's
// finds no number; a text of the window's table reads as far in both.
const TEXTS = {
  window: ['0.1', '-2.5e3', '0', '-0', '  12 ', '1e39', '1x', '', '-', '.', '-.5e-3', '1e5000',
           '1e-40', '7', '448', '65520', '3.4028235677973366e38', '4.9e-324',
           '2.4703282292062328e-324', '9007199254740993', '9007199254740993.0000001',
           '18446744073709551617.0001', '1e-4951', '1e-4960', '1.18973149535723176502e4932',
           '1.2e4932', '1e4950'],
  c: ['0x1.8p3', '-0x1p-16494', '0x1.fffffep127', 'inf', '-Infinity', 'nan'],
};

// Patterns of each width, and ones that are none.
const PATTERNS = ['0x00000001', '0x7F800000', '0xFFC00000', '0x7F800001', '0x80000000',
                  '0x7FEFFFFFFFFFFFFF', '0xFFF8000000000001', '0x7FFF8000000000000000',
                  '0x3FFF0000000000000000', '0x0000C000000000000000', '0x7FFF4000000000000000',
                  '0x3FFF0000000000000000000000000000', '0x3C00', '0x7C01', '0x3C', '0x7F', '0x80',
                  '0xFF', '0x3F', '0x7', '0x12', 'zz', '01111111100000000000000000000000', '0111'];

const FORMATS = [...page.formats.map((row) => row.name), 'e3m4', 'e4m3b7', 'e5m10fnuz'];
const ALL = page.fields.join(',');

test('the page, npm and the command line name the same formats, roundings, paths and fields',
  () => {
    assert.deepStrictEqual(npm.formats(), page.formats.map((row) => row.name));
    assert.deepStrictEqual(npm.roundings(), page.roundings);
    assert.deepStrictEqual(npm.paths(), page.paths);
    assert.deepStrictEqual(npm.fields(), page.fields);
    // The page's address words, known before the engine loads.
    assert.deepStrictEqual(loader.ROUNDINGS, page.roundings);
    assert.deepStrictEqual(loader.PATHS, page.paths);
    assert.deepStrictEqual(loader.OVERFLOWS, page.overflows);
    // An encoding's name is the suffix that the engine's shape names take.
    for (const { encoding } of page.formats.filter((row) => row.encoding !== 'ieee')) {
      assert.equal(page.layout(`e3m4${encoding}`).encoding, encoding);
    }
    for (const name of FORMATS) {
      const { name: named, bits, exponentBits, fractionBits, bias, encoding, signed, largest } =
        page.layout(name);
      assert.deepStrictEqual(npm.formatInfo(name),
                             { name: named, bits, exponentBits, fractionBits, bias, encoding,
                               signed, largest });
    }
  });

// To nearest in every format; the other directions in formats of each
// encoding, of the widest precision and of no sign.
const DIRECTED_FORMATS = ['single', 'extended', 'binary128', 'E4M3', 'E5M2FNUZ', 'E2M1', 'E8M0'];

test('converted texts', async (t) => {
  for (const format of FORMATS) {
    const roundings = DIRECTED_FORMATS.includes(format) ? page.roundings : ['nearest'];
    for (const rounding of roundings) {
      for (const pathName of page.paths) {
        for (const [syntax, texts] of Object.entries(TEXTS)) {
          await t.test(`${format}, ${rounding}, ${pathName}, ${syntax}`, () => {
            const args = ['--json', '--fields', ALL, '--format', format, '--rounding', rounding,
                          '--path', pathName, '--syntax', syntax];
            cliRecords(args, texts).forEach((expected, i) => {
              const text = texts[i];
              const options = { rounding, path: pathName, syntax, fields: page.fields };
              assert.deepStrictEqual(npm.convert(text, format, options), expected, text);
              const answer = page.convert(text, format, rounding, pathName);
              assert.deepStrictEqual(withoutIndex(answer.record), expected, text);
              // The x87 way's record has the direct rounding that the page
              // shows beside it.
              if (pathName === 'x87') {
                const shown = (direct) => direct && { hex: direct.hex, overflow: direct.overflow };
                assert.deepStrictEqual(shown(answer.paths?.direct ?? null), shown(expected.direct),
                                       text);
              }
            });
          });
        }
      }
    }
  }
});

test('decoded patterns', async (t) => {
  for (const format of [...FORMATS, undefined]) {
    for (const byteOrder of ['big', 'little']) {
      await t.test(`${format ?? 'by width'}, ${byteOrder}`, () => {
        const args = ['--json', '--fields', ALL, '--decode', '--byte-order', byteOrder]
          .concat(format ? ['--format', format] : []);
        cliRecords(args, PATTERNS).forEach((expected, i) => {
          const pattern = PATTERNS[i];
          const found = npm.decode(pattern, format, { byteOrder, fields: page.fields });
          // Where the width names no format, each face says in its own words
          // how to name one, after the same reason; the command line names
          // its option where the others say what it does.
          if (expected.failure?.kind === 'bad pattern') {
            expected.failure.reason = expected.failure.reason
              .replace('--byte-order little', 'little-endian byte order');
            if (format === undefined) {
              for (const failed of [found, expected]) {
                failed.failure.reason = failed.failure.reason.replace(/; .*/, '');
              }
            }
          }
          assert.deepStrictEqual(found, expected, pattern);
          if (format && byteOrder === 'big') {
            assert.deepStrictEqual(withoutIndex(page.decode(pattern, format).record), expected,
                                   pattern);
          }
        });
      });
    }
  }
});

// npm's default record is the command line's default one with canonical and
// flags: convert('0.1', 'double', { path: 'direct' }) is
// floatformats --double --path direct --json 0.1 with those two beside.
test("npm's default record", () => {
  const texts = ['0.1', '1e39', '1x', '9007199254740993.0000001'];
  for (const pathName of page.paths) {
    const args = ['--json', '--double', '--path', pathName];
    const extras = cliRecords([...args, '--fields', 'canonical,flags'], texts);
    cliRecords(args, texts).forEach((expected, i) => {
      const { ok, failure, ...extra } = extras[i];
      assert.deepStrictEqual(npm.convert(texts[i], 'double', { path: pathName }),
                             { ...expected, ...extra });
    });
  }
});
