// The number line: the stored value between its two neighbours, to scale,
// with the typed number, the band of numbers that round to the stored value,
// and, where the two paths differ, the x87 intermediate and the other path's
// result. The values come from the engine's records as decimals; this file
// only places them.

// A decimal of the records ('-0.000123', '16777216', or shortened as
// '1.2345…(12 more digits)…6789e-45') as units * 10^exp, its first KEPT
// significant digits only: the points of one line lie within two steps of
// the format, and 60 digits place them far finer than a pixel.
const KEPT = 60;

export function readDecimal(text) {
  if (typeof text !== 'string' || !/^-?[0-9.]/.test(text)) {
    return null;
  }
  const negative = text.startsWith('-');
  let body = negative ? text.slice(1) : text;
  let exp = 0;
  const power = /e([-+]?\d+)$/.exec(body);
  if (power) {
    exp = Number(power[1]);
    body = body.slice(0, power.index);
  }
  const cut = body.indexOf('\u2026');
  if (cut >= 0) {
    // Digits left out in the middle: the significand is d.ddd... with as
    // many digits as shown and left out.
    const left = Number(/\((\d+)/.exec(body)?.[1] ?? 0);
    const tail = body.slice(body.lastIndexOf('\u2026') + 1);
    const lead = body.slice(0, cut).replace('.', '');
    exp -= lead.length + left + tail.length - 1;
    exp += left + tail.length;
    body = lead;
  } else {
    const point = body.indexOf('.');
    if (point >= 0) {
      exp -= body.length - point - 1;
      body = body.slice(0, point) + body.slice(point + 1);
    }
  }
  body = body.replace(/^0+/, '');
  if (body.length > KEPT) {
    exp += body.length - KEPT;
    body = body.slice(0, KEPT);
  }
  const units = body === '' ? 0n : BigInt(body);
  return { units: negative ? -units : units, exp };
}

function difference(a, b) {
  const exp = Math.min(a.exp, b.exp);
  return {
    units: a.units * 10n ** BigInt(a.exp - exp) - b.units * 10n ** BigInt(b.exp - exp),
    exp,
  };
}

// a / b as a number (b not zero).
function quotient(a, b) {
  const shift = a.exp - b.exp + 15;
  const top = shift >= 0 ? a.units * 10n ** BigInt(shift) : a.units / 10n ** BigInt(-shift);
  return Number(top / b.units) / 1e15;
}

const SVG = 'http://www.w3.org/2000/svg';

function element(name, attributes) {
  const node = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) {
    node.setAttribute(key, value);
  }
  return node;
}

// The line's marks, made once; each key moves them. x is a percentage of
// the picture's width (the ends sit 2% in, so that their marks show whole).
const AXIS = 24;
function makeMarks(svg) {
  const marks = {
    band: element('rect', { class: 'band', y: AXIS - 9, height: 18 }),
    axis: element('line', { class: 'axis', x1: '1%', x2: '99%', y1: AXIS, y2: AXIS }),
    lowEdge: element('line', { class: 'edge', y1: AXIS - 14, y2: AXIS + 14 }),
    highEdge: element('line', { class: 'edge', y1: AXIS - 14, y2: AXIS + 14 }),
    down: element('line', { class: 'tick', x1: '2%', x2: '2%', y1: AXIS - 10, y2: AXIS + 10 }),
    up: element('line', { class: 'tick', x1: '98%', x2: '98%', y1: AXIS - 10, y2: AXIS + 10 }),
    stored: element('line', { class: 'tick stored', y1: AXIS - 16, y2: AXIS + 16 }),
    typed: element('use', { class: 'typed', href: '#mark-typed', y: AXIS - 17 }),
    intermediate: element('use', { class: 'intermediate', href: '#mark-intermediate', y: AXIS }),
    other: element('use', { class: 'other', href: '#mark-other', y: AXIS }),
  };
  const defs = element('defs', {});
  for (const [id, shape] of [
    ['mark-typed', element('path', { d: 'M-6 0H6L0 10Z' })],
    ['mark-intermediate', element('circle', { r: 5 })],
    ['mark-other', element('rect', { x: -5, y: -5, width: 10, height: 10 })]]) {
    const symbol = element('symbol', { id, overflow: 'visible' });
    symbol.append(shape);
    defs.append(symbol);
  }
  svg.append(defs, ...Object.values(marks));
  return marks;
}

const at = (fraction) => `${(2 + 96 * Math.max(-0.02, Math.min(1.02, fraction))).toFixed(3)}%`;

function put(node, text) {
  if (node.textContent !== text) {
    node.textContent = text;
  }
}

function move(node, name, value) {
  if (node.getAttribute(name) !== value) {
    node.setAttribute(name, value);
  }
}

function showMark(node, shown) {
  move(node, 'visibility', shown ? 'visible' : 'hidden');
}

// The labels under and over the line keep inside the figure: one at x% of
// the width is moved left by x% of its own width.
function label(node, fraction, text) {
  put(node, text);
  node.style.setProperty('--at', `${(100 * Math.max(0, Math.min(1, fraction))).toFixed(2)}%`);
}

/** A figure: the SVG, its labels and key, and the text alternative. */
export class NumberLine {
  constructor(root) {
    this.root = root;
    this.svg = root.querySelector('svg');
    this.marks = makeMarks(this.svg);
    this.parts = Object.fromEntries([...root.querySelectorAll('[data-line]')].map((node) => [node.dataset.line, node]));
  }

  /** Says why there is no line (infinity, NaN, overflow). */
  none(why) {
    this.root.dataset.shown = 'none';
    put(this.parts.none, why);
    put(this.parts.text, '');
  }

  /**
   * Draws the line. view: format (its name); stored ({ value, shortest });
   * down and up ({ shortest, finite }: not finite past the largest finite
   * value, where the line ends at the step that would come next); negative
   * and zero (the stored value's); toward (the step toward zero in units of
   * the step away from it: 1, or 1/2 at a power of two); ulps and error (the
   * typed number minus the stored value, in ulps and exactly; null for a
   * pattern); rounding ('nearest', 'zero', 'down', 'up'); intermediate and
   * other ({ value, words } or { at: 'down' | 'up', words }, or null).
   */
  draw(view) {
    this.root.dataset.shown = 'line';
    // Places in units in the last place of the stored value: the next value
    // away from zero one unit off, the one toward zero `toward` units (half
    // a unit below a power of two).
    const negative = view.negative;
    const low = negative ? -1 : -view.toward;
    const high = negative ? view.toward : 1;
    // Another value's place from its distance to the stored value, which
    // the error gives in both units (the error is not zero where the paths
    // differ).
    const stored = readDecimal(view.stored.value);
    const error = view.error && readDecimal(view.error);
    const ulps = view.ulps === null ? null : Number(view.ulps);
    const placeOf = (value) => {
      if (value === null) {
        return null;
      }
      if (value.at === 'down' || value.at === 'up') {
        return value.at === 'down' ? low : high;
      }
      const decimal = readDecimal(value.value);
      return decimal && error && error.units !== 0n ? quotient(difference(decimal, stored), error) * ulps : null;
    };
    const typed = ulps;
    const intermediate = placeOf(view.intermediate);
    const other = placeOf(view.other);
    // The numbers that round to the stored value: between the midpoints to
    // nearest; from the stored value up or down to the next one otherwise.
    let toward = view.rounding;
    if (toward === 'zero') {
      toward = view.zero ? 'zero' : (negative ? 'up' : 'down');
    }
    const bandLow = toward === 'nearest' ? low / 2 : (toward === 'down' ? 0 : low);
    const bandHigh = toward === 'nearest' ? high / 2 : (toward === 'up' ? 0 : high);
    const fraction = (x) => (x - low) / (high - low);
    const [s, a, b] = [0, bandLow, bandHigh].map(fraction);
    const m = this.marks;
    move(m.stored, 'x1', at(s));
    move(m.stored, 'x2', at(s));
    move(m.band, 'x', at(a));
    move(m.band, 'width', `${(96 * (b - a)).toFixed(3)}%`);
    for (const [edge, x] of [[m.lowEdge, a], [m.highEdge, b]]) {
      move(edge, 'x1', at(x));
      move(edge, 'x2', at(x));
    }
    const t = typed === null ? 0 : fraction(typed);
    const i = intermediate === null ? 0 : fraction(intermediate);
    const o = other === null ? 0 : fraction(other);
    showMark(m.typed, typed !== null);
    move(m.typed, 'x', at(t));
    showMark(m.intermediate, intermediate !== null);
    move(m.intermediate, 'x', at(i));
    showMark(m.other, other !== null);
    move(m.other, 'x', at(o));
    showMark(m.down, view.down.finite);
    showMark(m.up, view.up.finite);

    const p = this.parts;
    const name = view.format;
    // An end past the largest finite value is the step that would come next.
    const endWords = (end) => (end.finite ? end.shortest : `(${end.shortest ?? 'no value'} beyond)`);
    label(p.down, 0, endWords(view.down));
    label(p.up, 1, endWords(view.up));
    label(p.stored, s, view.stored.shortest);
    const off = (x) => (x < 0 ? ', left of this line' : (x > 1 ? ', right of this line' : ''));
    const bandWords = toward === 'nearest' ? 'between the midpoints'
      : `from ${toward === 'up' ? `the next ${name} down` : 'the stored value'} to `
        + `${toward === 'down' ? `the next ${name} up` : 'the stored value'}`;
    put(p['key-typed'], typed === null ? '' : `the number typed${off(t)}`);
    put(p['key-band'], `rounds to the stored value: ${bandWords}`);
    put(p['key-intermediate'], intermediate === null ? '' : `${view.intermediate.words}${off(i)}`);
    put(p['key-other'], other === null ? '' : `${view.other.words}${off(o)}`);
    for (const key of ['typed', 'intermediate', 'other']) {
      p[`key-${key}`].parentNode.hidden = p[`key-${key}`].textContent === '';
    }
    const percent = (x) => `${Math.round(100 * x)}% of the way along`;
    const sentences = [
      `A number line from the next ${name} down, ${view.down.finite ? view.down.shortest : `none ${endWords(view.down)}`}, `
      + `to the next ${name} up, ${view.up.finite ? view.up.shortest : `none ${endWords(view.up)}`}, `
      + `with the stored value ${view.stored.shortest} ${percent(s)}.`,
      `Numbers ${bandWords} round to it.`,
    ];
    if (typed !== null) {
      sentences.push(`The number typed is ${view.ulps} ulp from it, ${percent(t)}${off(t)}.`);
    }
    if (intermediate !== null) {
      sentences.push(`${sentence(view.intermediate.words)}: ${percent(i)}${off(i)}.`);
    }
    if (other !== null) {
      sentences.push(`${sentence(view.other.words)}: ${percent(o)}${off(o)}.`);
    }
    put(p.text, sentences.join(' '));
  }
}

function sentence(text) {
  return text.charAt(0).toUpperCase() + text.slice(1);
}
