// The engine in the browser: engine.js (made by emscripten from glue.cpp)
// fetches engine.wasm and compiles it while it streams in. Each call passes
// its text as UTF-8 bytes and reads back one JSON object.
import createEngine from './engine.js';

export const ROUNDINGS = ['nearest', 'zero', 'down', 'up'];
export const PATHS = ['x87', 'once'];

const encoder = new TextEncoder();
const decoder = new TextDecoder();

export class Engine {
  constructor(module) {
    this.module = module;
    this.buffer = 0;
    this.capacity = 0;
    /** The format table: name, bits, field positions, texts. */
    this.formats = this.answer(module._ff_formats());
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
   * ('nearest', 'zero', 'down', 'up') and path ('x87' or 'once'), with what
   * the window's tooltips say about it. The text has the window's syntax or
   * C's (hexadecimal floats, inf, nan).
   */
  convert(text, format, rounding, path) {
    const index = this.formatIndex(format);
    const [pointer, length] = this.pass(text);
    return this.answer(this.module._ff_convert(pointer, length, index,
      ROUNDINGS.indexOf(rounding), path === 'once' ? 1 : 0));
  }

  /** The record of a stored pattern: "0x" and hexadecimal digits, or bits. */
  decode(pattern, format) {
    const index = this.formatIndex(format);
    const [pointer, length] = this.pass(pattern);
    return this.answer(this.module._ff_decode(pointer, length, index));
  }

  formatIndex(name) {
    const row = this.layout(name);
    if (!row) {
      throw new RangeError(`unknown format ${name}`);
    }
    return row.index;
  }

  // The text as UTF-8 in the engine's memory (lone surrogates become U+FFFD),
  // in one buffer that grows as needed.
  pass(text) {
    const needed = text.length * 3;
    if (needed > this.capacity) {
      this.module._free(this.buffer);
      this.capacity = Math.max(needed, 256);
      this.buffer = this.module._malloc(this.capacity);
    }
    const { written } = encoder.encodeInto(text,
      this.module.HEAPU8.subarray(this.buffer, this.buffer + this.capacity));
    return [this.buffer, written];
  }

  // The NUL-terminated JSON at pointer (memory may have grown: HEAPU8 anew).
  answer(pointer) {
    const heap = this.module.HEAPU8;
    const end = heap.indexOf(0, pointer);
    return JSON.parse(decoder.decode(heap.subarray(pointer, end)));
  }
}

/** Settles with the engine once engine.wasm is compiled. */
export async function loadEngine() {
  return new Engine(await createEngine());
}
