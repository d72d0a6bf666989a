// The engine in the browser: engine.js (the one WebAssembly binding,
// wasm/glue.cpp, linked for the page) fetches engine.wasm and compiles it
// while it streams in. Each call passes its text as UTF-8 bytes, with its
// options as lines of "key=value", and reads back one JSON object.
import createEngine from './engine.js';

// The rounding directions, paths and overflow modes as the page's address
// names them, known before the engine has loaded; they are the engine's own
// lists (Engine's roundings, paths and overflows), and a test holds them so.
export const ROUNDINGS = ['nearest', 'zero', 'down', 'up'];
export const PATHS = ['x87', 'direct'];
export const OVERFLOWS = ['format', 'saturate'];

// The page's first word for rounding once, which its old addresses keep.
const OLD_PATHS = { once: 'direct' };

const encoder = new TextEncoder();
const decoder = new TextDecoder();

export class Engine {
  constructor(module) {
    this.module = module;
    this.buffer = 0;
    this.capacity = 0;
    const lists = this.answer(module._ff_lists());
    /** The format table, in its order: name, bits, field positions, texts. */
    this.formats = lists.formats;
    /** The engine's names of the rounding directions, paths, overflow modes and syntaxes. */
    this.roundings = lists.roundings;
    this.paths = lists.paths;
    this.overflows = lists.overflows;
    this.syntaxes = lists.syntaxes;
    /** The record's fields, and those of the command line's default record. */
    this.fields = lists.fields;
    this.defaultFields = lists.defaultFields;
    this.layouts = new Map(this.formats.map((row) => [row.name, row]));
  }

  /**
   * The layout of a format by the command line's name for it: a table row's,
   * in any case, or a shape ('e5m10', 'e4m3fn', 'e4m3fnuz'); null where no
   * format has the name. A shape equal to a row is that row ('e5m10' is half).
   */
  layout(name) {
    if (!this.layouts.has(name)) {
      const [pointer, length] = this.pass(name);
      const found = this.answer(this.module._ff_format(pointer, length));
      this.layouts.set(name, found && (this.layouts.get(found.name) ?? found));
      if (found) {
        this.layouts.set(found.name, this.layouts.get(name));
      }
    }
    return this.layouts.get(name);
  }

  /**
   * The record of a text in a format ('single', 'e3m4', ...), rounding direction
   * ('nearest', 'zero', 'down', 'up'), path ('x87' or 'direct') and overflow
   * mode ('format', each format's own rule, or 'saturate'), with what
   * the window's tooltips say about it, and where the two paths differ both
   * results ("paths", keyed by path). The text has the window's syntax or
   * C's (hexadecimal floats, inf, nan). `fields` are the record's: 'all',
   * or a list of the engine's names (`fields`), in their order.
   */
  convert(text, format, rounding, path, overflow = 'format', fields = 'all') {
    return this.call('_ff_convert', text, {
      format: this.formatName(format), rounding, path: OLD_PATHS[path] ?? path, overflow,
      syntax: 'window,c', fields: String(fields), explain: 1,
    });
  }

  /** The record of a stored pattern: "0x" and hexadecimal digits, or bits. */
  decode(pattern, format, fields = 'all') {
    return this.call('_ff_decode', pattern,
      { format: this.formatName(format), fields: String(fields), explain: 1 });
  }

  formatName(name) {
    const row = this.layout(name);
    if (!row) {
      throw new RangeError(`unknown format ${name}`);
    }
    return row.name;
  }

  // One call of the binding; an option it does not know is the caller's fault.
  call(entry, input, options) {
    const request = Object.entries(options).map(([key, value]) => `${key}=${value}`).join('\n');
    const [, length] = this.pass(input);
    const [optionsPointer, optionsLength] = this.pass(request, length);
    // The buffer may have moved for the options: the text is at its start.
    const answer = this.answer(this.module[entry](this.buffer, length, optionsPointer, optionsLength));
    if (answer.unknown !== undefined) {
      throw new RangeError(`the engine knows no ${answer.unknown} ${options[answer.unknown]}`);
    }
    return answer;
  }

  // The text as UTF-8 in the engine's memory (lone surrogates become U+FFFD),
  // at `offset` in one buffer that grows as needed and keeps what lies before.
  pass(text, offset = 0) {
    const needed = offset + text.length * 3;
    if (needed > this.capacity) {
      const capacity = Math.max(needed, 2 * this.capacity, 256);
      const buffer = this.module._malloc(capacity);
      this.module.HEAPU8.copyWithin(buffer, this.buffer, this.buffer + offset);
      this.module._free(this.buffer);
      this.buffer = buffer;
      this.capacity = capacity;
    }
    const { written } = encoder.encodeInto(text,
      this.module.HEAPU8.subarray(this.buffer + offset, this.buffer + this.capacity));
    return [this.buffer + offset, written];
  }

  // The NUL-terminated JSON at pointer (memory may have grown: HEAPU8 anew).
  answer(pointer) {
    const heap = this.module.HEAPU8;
    const end = heap.indexOf(0, pointer);
    return JSON.parse(decoder.decode(heap.subarray(pointer, end)));
  }
}

/**
 * Settles with the engine once engine.wasm is compiled. `settings` go to the
 * module as emscripten takes them (instantiateWasm, to compile engine.wasm
 * from elsewhere than the page's folder, as under node).
 */
export async function loadEngine(settings = {}) {
  return new Engine(await createEngine(settings));
}
