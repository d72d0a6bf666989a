'use strict';
// floatformats: how a decimal number is stored in IEEE-754 formats, rounded
// as an x87 unit does it (to the 80-bit extended format first, then to the
// chosen one). The same engine and the same records as the floatformats
// command line, compiled to WebAssembly.

const createFloatFormats = require('./floatformats_wasm.js');

// The binding (wasm/glue.cpp, the web page's too): each call passes its text
// as UTF-8 bytes with its options as lines of "key=value", and reads back one
// JSON object.
let engine = null;
// The engine's lists: formats, roundings, paths, syntaxes, fields, ...
let lists = null;
let buffer = 0;
let capacity = 0;

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// The NUL-terminated JSON at pointer (memory may have grown: HEAPU8 anew).
function answer(pointer) {
  const heap = engine.HEAPU8;
  return JSON.parse(decoder.decode(heap.subarray(pointer, heap.indexOf(0, pointer))));
}

// The text as UTF-8 in the engine's memory, at `offset` in one buffer that
// grows as needed and keeps what lies before; returns its length in bytes.
function pass(text, offset = 0) {
  const needed = offset + text.length * 3;
  if (needed > capacity) {
    const grown = Math.max(needed, 2 * capacity, 256);
    const moved = engine._malloc(grown);
    engine.HEAPU8.copyWithin(moved, buffer, buffer + offset);
    engine._free(buffer);
    buffer = moved;
    capacity = grown;
  }
  return encoder.encodeInto(text, engine.HEAPU8.subarray(buffer + offset, buffer + capacity))
    .written;
}

function call(entry, input, options) {
  const request = Object.entries(options).filter(([, value]) => value !== undefined)
    .map(([key, value]) => `${key}=${value}`).join('\n');
  const length = pass(input);
  const requestLength = pass(request, length);
  return answer(engine[entry](buffer, length, buffer + length, requestLength));
}

/** Settles once the WebAssembly is compiled; convert and decode work after it. */
const ready = createFloatFormats().then((module) => {
  engine = module;
  lists = answer(module._ff_lists());
});

function loaded() {
  if (engine === null) {
    throw new Error('floatformats is not ready yet: await floatformats.ready first');
  }
  return lists;
}

/** The named formats' names, as the records and the command line spell them. */
function formats() {
  return loaded().formats.map((row) => row.name);
}

/** The rounding directions' names, as the command line spells them. */
function roundings() {
  return loaded().roundings.slice();
}

/** The paths' names: 'x87' (to extended, then to the format) and 'direct' (once). */
function paths() {
  return loaded().paths.slice();
}

/** The overflow modes: 'format' (each format's own rule) and 'saturate'. */
function overflows() {
  return loaded().overflows.slice();
}

/** The syntaxes of a text: 'window' (the window's) and 'c' (C's strtod's). */
function syntaxes() {
  return loaded().syntaxes.slice();
}

/** The record's fields, as the command line's --fields names them. */
function fields() {
  return loaded().fields.slice();
}

// The layout of a format by any name the engine takes, else null.
function layout(format) {
  loaded();
  if (typeof format !== 'string') {
    return null;
  }
  const length = pass(format);
  return answer(engine._ff_format(buffer, length));
}

const INFO_KEYS = ['name', 'bits', 'exponentBits', 'fractionBits', 'bias', 'encoding', 'signed',
                   'largest'];

/**
 * What a format is: { name, bits, exponentBits, fractionBits, bias, encoding,
 * signed, largest }. The format is one formats() lists, in any case, or a
 * shape ('e5m10', 'e4m3fn', 'e4m3fnuz', 'e2m3fs'); name is as the records
 * spell it ('e5m10' is 'half'). encoding is as a shape's name ends: 'fn',
 * 'fnuz', 'fs', or 'ieee' for none.
 */
function formatInfo(format) {
  const row = checkFormat(format);
  return Object.fromEntries(INFO_KEYS.map((key) => [key, row[key]]));
}

function checkFormat(format) {
  const row = layout(format);
  if (row === null) {
    throw new RangeError(
      `floatformats: unknown format ${JSON.stringify(format)}; one of ${formats().join(', ')},` +
      ' or a shape such as e5m10, e4m3fn or e4m3fnuz');
  }
  return row;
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

// An option's value: one of the engine's names, or its default.
function choice(options, key, names, fallback) {
  const value = options[key] === undefined ? fallback : options[key];
  if (!names.includes(value)) {
    throw new RangeError(`floatformats: ${key} is one of ${names.join(', ')}`);
  }
  return value;
}

// The record's fields: the command line's default record with canonical and
// flags, or those asked for, in that order.
function fieldList(options) {
  const { fields: chosen } = options;
  if (chosen === undefined) {
    return lists.defaultFields.concat(['canonical', 'flags']).join(',');
  }
  if (!Array.isArray(chosen) || chosen.some((name) => typeof name !== 'string')) {
    throw new TypeError('floatformats: fields must be an array of field names');
  }
  if (chosen.length === 0 || chosen.some((name) => !lists.fields.includes(name))) {
    throw new RangeError(`floatformats: fields are some of ${lists.fields.join(', ')}`);
  }
  return chosen.join(',');
}

// Text as the engine reads it: UTF-8. A lone UTF-16 surrogate has no UTF-8
// form, and becomes U+FFFD, as bytes that are not UTF-8 do in the record.
const LONE_SURROGATE = /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g;

function wellFormed(text) {
  return text.replace(LONE_SURROGATE, '\ufffd');
}

// The command line's JSON record, less where the input came from (an
// argument's or a line's number), which a call has not. A pattern whose
// width names no format says how to name one here.
function record(result) {
  const { record: found, widthFormats } = result;
  delete found.index;
  if (widthFormats !== undefined) {
    const [first, ...others] = widthFormats.map((name) => `'${name}'`);
    const bits = lists.formats.find((row) => row.name === widthFormats[0]).bits;
    found.failure.reason += `; name the format of ${bits} bits: decode(pattern, ${first})` +
      (others.length > 0 ? `, or ${others.join(', ')}` : '');
  }
  return found;
}

/**
 * Converts a decimal text (the window's syntax: "0.1", "-2.5e3", " 12 ") to
 * the format. options.rounding is 'nearest' (the default), 'zero', 'down' or
 * 'up'; options.path 'x87' (the default) or 'direct', rounded once, straight
 * to the format; options.overflow 'format' (the default: each format's own
 * rule) or 'saturate', which stores the largest finite value of the sign
 * for an overflow, flagged as one but no failure; options.syntax 'c' also reads hexadecimal floats, inf and
 * nan; options.fields the record's fields. Returns the record; a text that is
 * not a number, or beyond the format, gives ok: false and failure.kind and
 * failure.reason.
 */
function convert(text, format = 'single', options = {}) {
  checkArguments('text', text, format, options,
                 ['rounding', 'path', 'overflow', 'syntax', 'fields']);
  const known = loaded();
  return record(call('_ff_convert', wellFormed(text), {
    format,
    rounding: choice(options, 'rounding', known.roundings, 'nearest'),
    path: choice(options, 'path', known.paths, 'x87'),
    overflow: choice(options, 'overflow', known.overflows, 'format'),
    syntax: choice(options, 'syntax', known.syntaxes, 'window'),
    fields: fieldList(options),
  }));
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
  checkArguments('pattern', pattern, format, options, ['byteOrder', 'fields']);
  return record(call('_ff_decode', wellFormed(pattern), {
    format,
    byteOrder: choice(options, 'byteOrder', ['big', 'little'], 'big'),
    fields: fieldList(options),
    hint: 0,
  }));
}

module.exports = {
  ready, formats, roundings, paths, overflows, syntaxes, fields, formatInfo, convert, decode,
};
