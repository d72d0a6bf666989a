'use strict';
// floatformats: how a decimal number is stored in IEEE-754 formats, rounded
// as an x87 unit does it (to the 80-bit extended format first, then to the
// chosen one). The same engine and the same records as the floatformats
// command line, compiled to WebAssembly.

const createFloatFormats = require('./floatformats_wasm.js');

let engine = null;

/** Settles once the WebAssembly is compiled; convert and decode work after it. */
const ready = createFloatFormats().then((module) => {
  engine = module;
});

function loaded() {
  if (engine === null) {
    throw new Error('floatformats is not ready yet: await floatformats.ready first');
  }
  return engine;
}

/** The named formats' names, as the records and the command line spell them. */
function formats() {
  return loaded().formatNames().split(',');
}

/**
 * What a format is: { name, bits, exponentBits, fractionBits, bias, encoding,
 * signed, largest }. The format is one formats() lists, in any case, or a
 * shape ('e5m10', 'e4m3fn', 'e4m3fnuz', 'e2m3fs'); name is as the records
 * spell it ('e5m10' is 'half'). encoding is 'ieee', 'fn', 'fnuz' or 'finite'.
 */
function formatInfo(format) {
  checkFormat(format);
  return JSON.parse(loaded().formatJson(format));
}

function checkFormat(format) {
  if (typeof format !== 'string' || !loaded().isFormat(format)) {
    throw new RangeError(
      `floatformats: unknown format ${JSON.stringify(format)}; one of ${formats().join(', ')},` +
      ' or a shape such as e5m10, e4m3fn or e4m3fnuz');
  }
}

function checkArguments(what, input, format, options, known) {
  if (typeof input !== 'string') {
    throw new TypeError(`floatformats: the ${what} must be a string`);
  }
  if (format !== undefined) {
    checkFormat(format);
  }
  if (options === null || typeof options !== 'object') {
    throw new TypeError('floatformats: options must be an object');
  }
  for (const key of Object.keys(options)) {
    if (!known.includes(key)) {
      throw new TypeError(`floatformats: unknown option ${JSON.stringify(key)}`);
    }
  }
}

// Text as the engine reads it: UTF-8. A lone UTF-16 surrogate has no UTF-8
// form, and becomes U+FFFD, as bytes that are not UTF-8 do in the record.
const LONE_SURROGATE = /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g;

function wellFormed(text) {
  return text.replace(LONE_SURROGATE, '\ufffd');
}

// The command line's JSON record, less where the input came from (an
// argument's or a line's number), which a call has not.
function record(json) {
  const result = JSON.parse(json);
  delete result.index;
  return result;
}

/** The rounding directions' names, as the command line spells them. */
function roundings() {
  return loaded().roundingNames().split(',');
}

const SYNTAXES = ['window', 'c'];

/**
 * Converts a decimal text (the window's syntax: "0.1", "-2.5e3", " 12 ") to
 * the format. options.rounding is 'nearest' (the default), 'zero', 'down' or
 * 'up'; options.syntax 'c' also reads hexadecimal floats, inf and nan.
 * Returns the record; a text that is not a number, or beyond the format,
 * gives ok: false and failure.kind and failure.reason.
 */
function convert(text, format = 'single', options = {}) {
  checkArguments('text', text, format, options, ['rounding', 'syntax']);
  const names = roundings();
  const rounding = names.indexOf(options.rounding === undefined ? 'nearest' : options.rounding);
  if (rounding < 0) {
    throw new RangeError(`floatformats: rounding is one of ${names.join(', ')}`);
  }
  const syntax = options.syntax === undefined ? 'window' : options.syntax;
  if (!SYNTAXES.includes(syntax)) {
    throw new RangeError('floatformats: syntax is "window" or "c"');
  }
  return record(loaded().convertJson(wellFormed(text), format, rounding, syntax === 'c'));
}

/**
 * Reads a stored pattern: "0x" and hexadecimal digits, or the '0' and '1'
 * characters of the format's width. Without a format, the width tells it, as
 * on the command line: 4, 8, 16, 20 or 32 hexadecimal digits (or four times
 * as many bits) are half, single, double, extended and binary128; bfloat16,
 * E5M2 and E4M3 must be named. options.byteOrder 'little' reads hexadecimal
 * bytes in memory order, least significant first. An extended unnormal or
 * pseudo-denormal has its value, and in canonical the pattern the x87 writes
 * that value as; a pseudo-infinity or pseudo-NaN has none.
 */
function decode(pattern, format, options = {}) {
  checkArguments('pattern', pattern, format, options, ['byteOrder']);
  const byteOrder = options.byteOrder === undefined ? 'big' : options.byteOrder;
  if (byteOrder !== 'big' && byteOrder !== 'little') {
    throw new RangeError('floatformats: byteOrder is "big" or "little"');
  }
  // '' asks the engine to take the format from the pattern's width.
  return record(loaded().decodeJson(wellFormed(pattern), format === undefined ? '' : format,
                                    byteOrder === 'little'));
}

module.exports = { ready, formats, formatInfo, convert, decode };
