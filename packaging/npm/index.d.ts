// floatformats: how a decimal number is stored in IEEE-754 formats, rounded
// as an x87 unit does it. The records are those of `floatformats --json`.

export type FormatName = 'single' | 'double' | 'extended';

/** Where rounding the decimal straight to the format gives another value. */
export interface DirectRounding {
  hex: string | null;
  value: string | null;
  /** Straight rounding would overflow the format. */
  overflow: boolean;
}

export interface StoredRecord {
  input: string;
  format: FormatName;
  ok: true;
  /** The whole pattern, most significant bit first. */
  bits: string;
  sign: string;
  exponent: string;
  /** For extended, the significand with its integer bit. */
  coefficient: string;
  /** "0x" and upper-case digits. */
  hex: string;
  /** "normal", "subnormal", "zero", "negative zero", "infinity", "quiet NaN", ... */
  class: string;
  /** The exact decimal; "inf", "-inf" or "nan" where there is none. */
  value: string;
  /** NaN only: the payload below the quiet bit, as "0x...". */
  payload: string | null;
  direct: DirectRounding | null;
}

export interface FailedRecord {
  input: string;
  format: FormatName;
  ok: false;
  error: {
    /** "not a number", "beyond extended", "overflow" or "bad pattern" */
    kind: string;
    reason: string;
  };
}

export type FloatRecord = StoredRecord | FailedRecord;

/** No options yet: the conversion rounds to nearest, ties to even. */
export interface ConvertOptions {}

export interface DecodeOptions {
  /** The order of hexadecimal bytes: 'big' (the default) or 'little', as in memory. */
  byteOrder?: 'big' | 'little';
}

/** Settles once the WebAssembly is compiled; convert and decode work after it. */
export const ready: Promise<void>;

/** The format names that convert and decode take. */
export function formats(): FormatName[];

export function convert(text: string, format?: FormatName, options?: ConvertOptions): FloatRecord;

export function decode(pattern: string, format?: FormatName, options?: DecodeOptions): FloatRecord;
