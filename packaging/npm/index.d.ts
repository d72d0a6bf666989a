// floatformats: how a decimal number is stored in IEEE-754 formats, rounded
// as an x87 unit does it. The records are those of `floatformats --json`.

/** The named formats, as formats() lists them and the records spell them. */
export type NamedFormat =
  'single' | 'double' | 'half' | 'bfloat16' | 'extended' | 'binary128' | 'E5M2' | 'E4M3' |
  'E4M3FNUZ' | 'E5M2FNUZ' | 'E2M3' | 'E3M2' | 'E2M1' | 'E8M0';

/**
 * A named format in any case ('e2m1'), or a shape: 'e5m10' (IEEE encoding),
 * 'e4m3fn' (no infinities, the all-ones NaN), 'e4m3fnuz' (no infinities, no
 * negative zero, the sign bit alone the NaN), 'e2m3fs' (no infinities, no
 * NaNs); 'b' and a number give another bias ('e4m3b7').
 */
export type FormatName = NamedFormat | (string & {});

/**
 * How a format spends the top of its range, as a shape's name ends: 'ieee'
 * (no suffix: infinities and NaNs), 'fn' (no infinities, the all-ones NaN),
 * 'fnuz' (no infinities, no negative zero, the sign bit alone the NaN), 'fs'
 * (neither: every pattern a number).
 */
export type Encoding = 'ieee' | 'fn' | 'fnuz' | 'fs';

/** The rounding directions, as roundings() lists them. */
export type RoundingName = 'nearest' | 'zero' | 'down' | 'up';

/** The paths, as paths() lists them: to extended and then the format, or once. */
export type PathName = 'x87' | 'direct';

/** The overflow modes, as overflows() lists them: each format's own rule, or saturating. */
export type OverflowName = 'format' | 'saturate';

/** The syntaxes of a text, as syntaxes() lists them: the window's, or C's strtod's. */
export type SyntaxName = 'window' | 'c';

/** The record's fields, as fields() lists them and the command line's --fields names them. */
export type FieldName =
  'input' | 'format' | 'bits' | 'sign' | 'exponent' | 'coefficient' | 'hex' | 'class' |
  'payload' | 'value' | 'shortest' | 'hexfloat' | 'intermediate' | 'error' | 'ulps' | 'down' |
  'up' | 'direct' | 'canonical' | 'flags';

/** What formatInfo tells of a format. */
export interface FormatInfo {
  /** As the records spell it: 'half' for 'e5m10'. */
  name: string;
  bits: number;
  exponentBits: number;
  fractionBits: number;
  bias: number;
  encoding: Encoding;
  /** false for E8M0, which has no sign bit and no zero. */
  signed: boolean;
  /** The largest finite value in decimal. */
  largest: string;
}

/** Where rounding the decimal straight to the format gives another value. */
export interface DirectRounding {
  hex: string | null;
  value: string | null;
  /** Straight rounding would overflow the format. */
  overflow: boolean;
}

/** An x87 exception flag, as the status word names them. */
export type FlagName = 'invalid' | 'overflow' | 'underflow' | 'inexact';

/**
 * The x87 exception flags each rounding raises, every exception masked, in
 * the order invalid, overflow, underflow, inexact: the text to extended, that
 * to the format, and the text rounded once, straight to the format.
 * Underflow is tiny (after rounding, as the x87 detects it) and inexact;
 * overflow comes with inexact.
 */
export interface Flags {
  extended: FlagName[];
  format: FlagName[];
  direct: FlagName[];
}

export interface StoredRecord {
  input: string;
  format: FormatName;
  ok: true;
  /** The whole pattern, most significant bit first. */
  bits: string;
  /** null for E8M0, which has no sign bit. */
  sign: string | null;
  exponent: string;
  /** For extended, the significand with its integer bit. */
  coefficient: string;
  /** "0x" and upper-case digits. */
  hex: string;
  /** "normal", "subnormal", "zero", "negative zero", "infinity", "quiet NaN", ... */
  class: string;
  /** The exact decimal; "inf", "-inf" or "nan" where there is none. */
  value: string;
  /**
   * The pattern the format writes that value as: `hex` itself, but for an
   * extended unnormal or pseudo-denormal (which the x87 never writes) the
   * normal, subnormal or zero pattern of its value; null for a
   * pseudo-infinity or pseudo-NaN, which has no value.
   */
  canonical: string | null;
  /** NaN only: the payload below the quiet bit, as "0x...". */
  payload: string | null;
  direct: DirectRounding | null;
  /** null for a decoded pattern, which no rounding made. */
  flags: Flags | null;
  failure: null;
}

export interface FailedRecord {
  input: string;
  /** null for a pattern decoded without a format whose width names none. */
  format: FormatName | null;
  ok: false;
  /** "overflow" and "beyond extended" only: the flags of the roundings. */
  flags: Flags | null;
  failure: {
    /** "not a number", "exponent too large", "beyond extended", "overflow" or "bad pattern" */
    kind: string;
    reason: string;
    /** "not a number" and "exponent too large": where the text breaks the syntax, counted from 0; null for other kinds. */
    position: number | null;
  };
}

export type FloatRecord = StoredRecord | FailedRecord;

/**
 * A record of the fields asked for, in that order: each the string (or, for
 * direct and flags, the object) a whole record has, or null where the record
 * has none; ok and failure always.
 */
export type FieldsRecord = { ok: boolean; failure: FailedRecord['failure'] | null } &
  { [field in FieldName]?: unknown };

export interface ConvertOptions {
  /** Both steps round in this direction; 'nearest' (ties to even) by default. */
  rounding?: RoundingName;
  /**
   * 'x87' (the default): to the extended format, then to the format;
   * 'direct': once, straight to the format. Rounded once, a record's value is
   * the direct rounding: it has no direct, and beyond the format it is an
   * 'overflow', never 'beyond extended'.
   */
  path?: PathName;
  /**
   * 'format' (the default): an overflow gets each format's own response and
   * fails; 'saturate': it stores the largest finite value of its sign, with
   * the overflow and inexact flags, and the record is ok.
   */
  overflow?: OverflowName;
  /** 'c' also reads hexadecimal floats ("0x1.8p3"), inf and nan. */
  syntax?: SyntaxName;
  /** The record's fields, in this order, instead of the default ones. */
  fields?: FieldName[];
}

export interface DecodeOptions {
  /** The order of hexadecimal bytes: 'big' (the default) or 'little', as in memory. */
  byteOrder?: 'big' | 'little';
  /** The record's fields, in this order, instead of the default ones. */
  fields?: FieldName[];
}

/** Settles once the WebAssembly is compiled; convert and decode work after it. */
export const ready: Promise<void>;

/** The named formats; convert and decode also take shapes (see FormatName). */
export function formats(): NamedFormat[];

/** The rounding directions, the paths, the overflow modes, the syntaxes and the record's fields, as options name them. */
export function roundings(): RoundingName[];
export function paths(): PathName[];
export function overflows(): OverflowName[];
export function syntaxes(): SyntaxName[];
export function fields(): FieldName[];

/** What a format is; throws RangeError for a name that is no format. */
export function formatInfo(format: FormatName): FormatInfo;

export function convert(text: string, format: FormatName | undefined,
                        options: ConvertOptions & { fields: FieldName[] }): FieldsRecord;
export function convert(text: string, format?: FormatName, options?: ConvertOptions): FloatRecord;

/**
 * Without a format, the pattern's width tells it: 4, 8, 16, 20 or 32 hexadecimal
 * digits (or four times as many bits) are half, single, double, extended and
 * binary128. bfloat16, E5M2 and E4M3 must be named; 8 bits without a format fail.
 */
export function decode(pattern: string, format: FormatName | undefined,
                       options: DecodeOptions & { fields: FieldName[] }): FieldsRecord;
export function decode(pattern: string, format?: FormatName, options?: DecodeOptions): FloatRecord;
