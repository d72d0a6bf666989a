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
  }

  /**
   * The record of a text in a format ('single', ...), rounding direction
   * ('nearest', 'zero', 'down', 'up') and path ('x87' or 'once'), with what
   * the window's tooltips say about it. The text has the window's syntax or
   * C's (hexadecimal floats, inf, nan).
   */
  convert(text, format, rounding, path) {
    const [pointer, length] = this.pass(text);
    return this.answer(this.module._ff_convert(pointer, length, this.formatIndex(format),
      ROUNDINGS.indexOf(rounding), path === 'once' ? 1 : 0));
  }

  /** The record of a stored pattern: "0x" and hexadecimal digits, or bits. */
  decode(pattern, format) {
    const [pointer, length] = this.pass(pattern);
    return this.answer(this.module._ff_decode(pointer, length, this.formatIndex(format)));
  }

  formatIndex(name) {
    const index = this.formats.findIndex((format) => format.name === name);
    if (index < 0) {
      throw new RangeError(`unknown format ${name}`);
    }
    return index;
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
