// The native floatformats program as the reference for the page: records by
// the batch (one process per format, direction and syntax, texts on standard
// input), exact decimal arithmetic for the texts on rounding borders, and
// what the page shows for a record.
import { execFileSync } from 'node:child_process';

// The table's formats, then shapes named as the command line names them.
export const FORMATS = ['single', 'double', 'half', 'bfloat16', 'extended', 'binary128', 'E5M2', 'E4M3',
  'E4M3FNUZ', 'E5M2FNUZ', 'E2M3', 'E3M2', 'E2M1', 'E8M0', 'e3m4', 'e6m1fnuz'];
export const ROUNDINGS = ['nearest', 'zero', 'down', 'up'];
export const PATHS = ['x87', 'direct'];
export const ALL_FIELDS = 'input,format,bits,sign,exponent,coefficient,hex,class,payload,value,'
  + 'shortest,hexfloat,intermediate,error,ulps,down,up,direct';

const program = process.env.FLOATFORMATS;

/** One JSON record per input, from one run of the program. */
export function records(args, inputs) {
  if (inputs.length === 0) {
    return [];
  }
  let out;
  try {
    out = execFileSync(program, ['--json', '--fields', ALL_FIELDS, ...args], {
      input: `${inputs.join('\n')}\n`, maxBuffer: 1 << 28, encoding: 'utf8',
      stdio: ['pipe', 'pipe', 'ignore'],  // a message for each failed input
    });
  } catch (error) {
    out = error.stdout;  // status 1: some inputs failed, each has its record
  }
  const lines = out.trim().split('\n').map((line) => JSON.parse(line));
  if (lines.length !== inputs.length) {
    throw new Error(`floatformats gave ${lines.length} records for ${inputs.length} inputs`);
  }
  return lines;
}

/** Decodes patterns of one format; a map from pattern to record. */
export function decodeAll(format, patterns) {
  const unique = [...new Set(patterns)];
  const decoded = records(['--decode', '--format', format], unique);
  return new Map(unique.map((pattern, i) => [pattern, decoded[i]]));
}

// --- Exact decimals -------------------------------------------------------------

/** A positional decimal ("-0.125", "12") as a BigInt over 10^scale. */
export function parseDecimal(text) {
  const negative = text.startsWith('-');
  const [whole, fraction = ''] = text.replace('-', '').split('.');
  const units = BigInt(whole + fraction);
  return { units: negative ? -units : units, scale: fraction.length };
}

export function formatDecimal({ units, scale }) {
  const negative = units < 0n;
  let digits = (negative ? -units : units).toString().padStart(scale + 1, '0');
  if (scale > 0) {
    digits = `${digits.slice(0, -scale)}.${digits.slice(-scale)}`.replace(/\.?0+$/, '');
  }
  return (negative ? '-' : '') + digits;
}

function atScale(value, scale) {
  return value.units * 10n ** BigInt(scale - value.scale);
}

/** (a + b) / 2, exactly. */
export function midpoint(a, b) {
  const [x, y] = [parseDecimal(a), parseDecimal(b)];
  const scale = Math.max(x.scale, y.scale) + 1;
  return formatDecimal({ units: (atScale(x, scale) + atScale(y, scale)) / 2n, scale });
}

/** 2a - b, exactly: the step past a, from b below it. */
export function stepPast(a, b) {
  const [x, y] = [parseDecimal(a), parseDecimal(b)];
  const scale = Math.max(x.scale, y.scale);
  return formatDecimal({ units: 2n * atScale(x, scale) - atScale(y, scale), scale });
}

/** The decimal text with `digits` more digits that nudge it by one unit up or down. */
export function nudge(text, digits, up) {
  const value = parseDecimal(text.includes('.') ? text : `${text}.0`);
  const scale = value.scale + digits;
  const units = atScale(value, scale) + (up ? 1n : -1n);
  return formatDecimal({ units, scale });
}

// --- What the page shows ----------------------------------------------------------

/**
 * Whether `shown` is `full` as the engine shortens long decimals: unchanged
 * up to 64 characters, else d.ddd...e±x with at most 60 significant digits,
 * or the first 40 and the last 4 with the count of those between.
 */
export function shortens(shown, full) {
  if (full.length <= 64) {
    return shown === full;
  }
  const match = /^(-?)(\d)(?:\.(\d+))?(?:…\((\d+) more digits\)…(\d+))?e(-?\d+)$/
    .exec(shown.replaceAll('\u00a0', ' '));
  if (!match) {
    return false;
  }
  const [, sign, first, rest = '', more, tail = '', exponent] = match;
  const negative = full.startsWith('-');
  const [whole, fraction = ''] = full.replace('-', '').split('.');
  const all = (whole + fraction).replace(/^0+/, '');
  const leadingZeros = whole.replace(/^0+/, '') === '' ? fraction.length - fraction.replace(/^0+/, '').length : 0;
  const fullExponent = whole.replace(/^0+/, '') === '' ? -(leadingZeros + 1) : whole.replace(/^0+/, '').length - 1;
  const significant = all.replace(/0+$/, '');
  const lead = first + rest;
  if ((sign === '-') !== negative || Number(exponent) !== fullExponent) {
    return false;
  }
  if (more === undefined) {
    return significant === lead.replace(/0+$/, '');
  }
  return significant.startsWith(lead) && significant.endsWith(tail)
    && significant.length === lead.length + Number(more) + tail.length;
}

/** The failure as the page words it. */
export function failureText(failure) {
  return `Format error: ${failure.reason.charAt(0).toUpperCase()}${failure.reason.slice(1)}.`;
}
