// The page: the entry and choices, the stored bits, what they mean, and the
// view in the address. Every value shown comes from the engine's record
// (floatformats.js); this file only lays it out.
import { loadEngine, ROUNDINGS, PATHS, OVERFLOWS } from './floatformats.js';
import { NumberLine } from './numberline.js';

const $ = (id) => document.getElementById(id);
const form = $('choices');
const numberEntry = $('number');
const patternEntry = $('pattern');
const shapeEntry = $('shape');
const bitsBox = $('bits');
const numberLine = new NumberLine($('line-figure'));
const copyButtons = [...document.querySelectorAll('[data-copy]')];
// The table's formats, each a choice of its own (made from the engine's
// table once it is loaded); any other is a shape.
let FORMATS = [];
// The page's path words, in the address and its choices: 'x87' and 'direct'
// ('once', the older word, is still read). The engine's own words are its
// PATHS: the first the x87 way, the other the rounded-once one.
const PAGE_PATHS = ['x87', 'direct'];
const ENGINE_PATH = { x87: PATHS[0], direct: PATHS.find((word) => word !== PATHS[0]) };
const PATH_WORDS = { x87: 'the x87 way', direct: 'rounded once' };

// What is shown: a text converted, or a stored pattern decoded, in a format.
const view = {
  source: 'number', text: '', pattern: '', format: 'single', rounding: 'nearest', path: 'x87',
  overflow: OVERFLOWS[0],
};
let engine = null;
// The record's fields the page shows: every one but the rounded-once value
// (the explanation's paths hold what is shown of it), the canonical pattern
// and the flags. Each is one more exact decimal, or more, per key.
let shownFields = 'all';
let answer = null;
let layout = null;  // the format table's row of the bits shown
let cells = [];
// Whether the current history entry was made by typing: further typing
// replaces it, anything else makes a new one.
let typing = false;

// --- The address ------------------------------------------------------------

function addressOf() {
  const params = new URLSearchParams();
  if (view.source === 'pattern') {
    params.set('x', view.pattern);
  } else {
    params.set('n', view.text);
  }
  params.set('f', view.format);
  params.set('r', view.rounding);
  params.set('p', view.path);
  if (view.overflow !== OVERFLOWS[0]) {
    params.set('o', view.overflow);  // only when not each format's own rule
  }
  return `?${params}`;
}

function readAddress() {
  const params = new URLSearchParams(location.search);
  const pick = (key, known, fallback) => (known.includes(params.get(key)) ? params.get(key) : fallback);
  view.format = params.get('f') || 'single';
  view.rounding = pick('r', ROUNDINGS, 'nearest');
  view.path = pick('p', [...PAGE_PATHS, 'once'], 'x87') === 'x87' ? 'x87' : 'direct';
  view.overflow = pick('o', OVERFLOWS, OVERFLOWS[0]);
  view.source = params.has('x') && !params.has('n') ? 'pattern' : 'number';
  view.pattern = params.get('x') ?? '';
  view.text = params.get('n') ?? '';
  numberEntry.value = view.text;
  showFormatChoice();
  form.elements.r.value = view.rounding;
  form.elements.p.value = view.path;
  form.elements.o.value = view.overflow;
}

// The format's choice: its own, or "other shape" with the shape in the entry.
function showFormatChoice() {
  if (engine === null) {
    return;
  }
  const named = FORMATS.includes(view.format);
  form.elements.f.value = named ? view.format : 'shape';
  // The entry keeps a name of the same shape as typed ('E3M4' for e3m4).
  if (!named && engine.layout(shapeEntry.value.trim()) !== engine.layout(view.format)) {
    shapeEntry.value = view.format;
  }
  showShapeEntry();
}

// The Shape entry shows with "other shape", while it is being typed in (a
// shape that names a table row chooses that row), and while it says why a
// name is none.
function showShapeEntry() {
  show('shape-choice', form.elements.f.value === 'shape' || document.activeElement === shapeEntry
    || !$('shape-problem').hidden);
}

// The choices from the engine's lists: a radio button per format of its
// table (before "other shape") and per rounding direction.
function radio(name, value, checked) {
  const label = document.createElement('label');
  const input = document.createElement('input');
  input.type = 'radio';
  input.name = name;
  input.value = value;
  input.checked = checked;
  label.append(input, value);
  return label;
}

function buildFormatChoices() {
  FORMATS = engine.formats.map((row) => row.name);
  $('format-options').prepend(...FORMATS.map((name, i) => radio('f', name, i === 0)));
}

$('rounding-options').append(...ROUNDINGS.map((name, i) => radio('r', name, i === 0)));
$('overflow-options').append(...OVERFLOWS.map((name, i) => radio('o', name, i === 0)));

// how: 'push' a new entry, 'replace' the current one, or 'typing': the first
// key of a run of typing makes a new entry, the rest replace it once typing
// pauses (writing the address takes a millisecond, more than a key's result),
// or before anything else is remembered.
let typedAddress = null;
let typedTimer = 0;
function writeTypedAddress() {
  clearTimeout(typedTimer);
  if (typedAddress !== null) {
    history.replaceState(null, '', typedAddress);
    typedAddress = null;
  }
}

function remember(how) {
  if (how === 'typing' && typing) {
    typedAddress = addressOf();
    clearTimeout(typedTimer);
    typedTimer = setTimeout(writeTypedAddress, 300);
    return;
  }
  writeTypedAddress();
  const address = addressOf();
  if (address !== location.search) {
    if (how === 'replace') {
      history.replaceState(null, '', address);
    } else {
      history.pushState(null, '', address);
    }
  }
  typing = how === 'typing';
}

// --- Working out the view -----------------------------------------------------

function compute() {
  // A name in the address that is no format: the entry says why, and single
  // is shown.
  if (!engine.layout(view.format)) {
    shapeEntry.value = view.format;
    shapeProblem(view.format);
    view.format = 'single';
  }
  view.format = engine.layout(view.format).name;
  if (!FORMATS.includes(view.format)) {
    show('shape-problem', false);
    shapeEntry.removeAttribute('aria-invalid');
  }
  showFormatChoice();
  if (view.source === 'pattern') {
    return engine.decode(view.pattern, view.format, shownFields);
  }
  if (view.text === '') {
    return null;
  }
  return engine.convert(view.text, view.format, view.rounding, ENGINE_PATH[view.path],
    view.overflow, shownFields);
}

// Works out the view now and shows it with the next frame: the browser then
// lays out the page once per key, after the entry's own change. editing
// names the entry being typed in, whose text stays as typed.
let frame = 0;
function update(editing = null) {
  if (engine === null) {
    return;
  }
  answer = compute();
  if (view.source === 'pattern' && answer.record.ok && editing !== numberEntry) {
    // The entry shows the decoded value as the shortest decimal that reads back.
    view.text = answer.record.shortest ?? '';
    numberEntry.value = view.text;
  }
  cancelAnimationFrame(frame);
  const shown = answer;
  frame = requestAnimationFrame(() => render(shown, editing));
  announceSoon();
}

// --- Showing it -----------------------------------------------------------------

// Cards out of view are brought up to date once the browser is idle, or as
// soon as they come into view, whichever is first: a key lays out and paints
// the cards in view only. What a card shows and hides, and every card the
// browser has not yet placed out of view, is written at once.
const deferrable = new Set([$('stored'), ...$('answer').querySelectorAll(':scope > .card')]);
const outOfView = new Set();  // deferrable cards the browser places out of view
const stale = new Map();  // card -> node -> kind of write -> the write
const cardOfNode = new WeakMap();
let writing = false;  // while a card's writes are applied
let idleTask = 0;
const whenIdle = window.requestIdleCallback
  ? (task) => requestIdleCallback(task, { timeout: 200 }) : (task) => setTimeout(task, 20);

function cardOf(node) {
  if (!cardOfNode.has(node)) {
    const card = node.parentElement?.closest('.card') ?? null;
    cardOfNode.set(node, deferrable.has(card) ? card : null);
  }
  return cardOfNode.get(node);
}

function bringUpToDate(card) {
  const writes = stale.get(card);
  if (writes === undefined) {
    return;
  }
  stale.delete(card);
  writing = true;
  try {
    for (const kinds of writes.values()) {
      for (const write of kinds.values()) {
        write();
      }
    }
  } finally {
    writing = false;
  }
}

// Does write now, or once the card that holds node is in view or the
// browser idle; a later write of the same kind to the node replaces it.
function whenSeen(node, kind, write) {
  const card = cardOf(node);
  if (card === null || writing) {
    write();
    return;
  }
  if (!outOfView.has(card)) {
    bringUpToDate(card);
    writing = true;
    try {
      write();
    } finally {
      writing = false;
    }
    return;
  }
  if (!stale.has(card)) {
    stale.set(card, new Map());
  }
  const writes = stale.get(card);
  if (!writes.has(node)) {
    writes.set(node, new Map());
  }
  writes.get(node).set(kind, write);
  if (idleTask === 0) {
    idleTask = whenIdle(() => {
      idleTask = 0;
      [...stale.keys()].forEach(bringUpToDate);
    });
  }
}

// A card hidden, or not yet placed, is taken as in view.
const watcher = new IntersectionObserver((entries) => {
  for (const { target, isIntersecting, boundingClientRect } of entries) {
    if (isIntersecting || boundingClientRect.height === 0) {
      outOfView.delete(target);
      bringUpToDate(target);
    } else {
      outOfView.add(target);
    }
  }
});
deferrable.forEach((card) => watcher.observe(card));

// Each key changes only what differs: unchanged text and attributes are
// not written again, so the browser lays out and paints less.
function putNow(node, text) {
  if (node.textContent !== text) {
    node.textContent = text;
  }
}

function attributeNow(element, name, value) {
  if (element.getAttribute(name) !== value) {
    element.setAttribute(name, value);
  }
}

function put(element, text) {
  const node = typeof element === 'string' ? $(element) : element;
  whenSeen(node, 'text', () => putNow(node, text));
}

function attribute(element, name, value) {
  whenSeen(element, name, () => attributeNow(element, name, value));
}

const fieldElements = new Map();
function setText(field, text) {
  if (!fieldElements.has(field)) {
    fieldElements.set(field, [...document.querySelectorAll(`[data-field="${field}"]`)]);
  }
  for (const element of fieldElements.get(field)) {
    put(element, text);
  }
}

function show(element, shown) {
  const node = typeof element === 'string' ? $(element) : element;
  whenSeen(node, 'hidden', () => {
    if (node.hidden === shown) {
      node.hidden = !shown;
      // The watcher reports a card again only when it comes into or goes
      // out of view: one shown out of view, after being hidden (and so taken
      // as in view), is observed anew, and its first report places it.
      if (shown && deferrable.has(node)) {
        watcher.unobserve(node);
        watcher.observe(node);
      }
    }
  });
}

function fieldOf(row, position) {
  if (position < row.expFirst) {
    return 'sign';
  }
  if (position < row.coefFirst) {
    return 'exponent';
  }
  return row.integerBit && position === row.coefFirst ? 'integer' : 'coefficient';
}

// The name of a bit as the fields' ranges name them: E7..E0, J, M1..M23.
function bitName(row, position) {
  const field = fieldOf(row, position);
  if (field === 'sign') {
    return 'sign';
  }
  if (field === 'exponent') {
    return `exponent E${row.coefFirst - 1 - position}`;
  }
  if (field === 'integer') {
    return 'integer bit J';
  }
  return `coefficient M${position - row.coefFirst + (row.integerBit ? 0 : 1)}`;
}

// One button per bit, in groups of four under their hexadecimal digit, as
// the hexadecimal number groups them: the first group holds what is left
// over (two bits of a 6-bit format).
function buildBits(row) {
  layout = row;
  cells = [];
  const groups = [];
  for (let first = 1, last = row.bits % 4 || 4; first <= row.bits; first = last + 1, last += 4) {
    const group = document.createElement('div');
    group.className = 'nibble';
    group.style.setProperty('--count', String(last - first + 1));
    for (let position = first; position <= last; ++position) {
      const number = row.bits - position;
      const cell = document.createElement('button');
      cell.type = 'button';
      cell.className = `bit ${fieldOf(row, position)}`;
      cell.tabIndex = position === 1 ? 0 : -1;
      cell.dataset.position = String(position);
      cell.setAttribute('aria-pressed', 'false');
      // Read as "bit 31, sign, 0"; the position shown above the value is
      // for the eye only.
      const index = document.createElement('span');
      index.className = 'index';
      index.setAttribute('aria-hidden', 'true');
      index.textContent = String(number);
      const name = document.createElement('span');
      name.className = 'visually-hidden';
      name.textContent = `bit ${number}, ${bitName(row, position)}, `;
      const value = document.createElement('span');
      value.className = 'value';
      cell.append(index, name, value);
      group.append(cell);
      cells.push(cell);
    }
    const digit = document.createElement('span');
    digit.className = 'digit';
    digit.setAttribute('aria-hidden', 'true');
    group.append(digit);
    groups.push(group);
  }
  bitsBox.replaceChildren(...groups);
  // E8M0 has neither a sign bit nor a coefficient.
  const hasSign = row.expFirst > 1;
  const hasCoefficient = row.coefFirst <= row.bits;
  show('legend-sign', hasSign);
  show('sign-row', hasSign);
  show('legend-integer', row.integerBit);
  show('legend-coefficient', hasCoefficient);
  show('coefficient-row', hasCoefficient);
  $('exponent-range').textContent = row.exponentText;
  $('coefficient-range').textContent = row.coefText;
  for (const name of document.querySelectorAll('.format-name')) {
    name.textContent = row.name;
  }
}

// The bits of a record whose format is the one laid out (a write left for
// later may hold an earlier record of another format: a newer one follows).
function renderBits(record) {
  if (engine.layout(record.format) !== layout) {
    return;
  }
  for (let i = 0; i < cells.length; ++i) {
    const bit = record.bits[i];
    const cell = cells[i];
    putNow(cell.lastChild, bit);
    attributeNow(cell, 'aria-pressed', bit === '1' ? 'true' : 'false');
  }
  const digits = record.hex.slice(2);
  [...bitsBox.children].forEach((group, i) => putNow(group.lastChild, digits[i]));
}

// The text up to where it stops being a number, that character marked (a
// mark after the end where the text ends too soon), and the rest. position
// counts UTF-8 bytes, as the engine reads the text.
const utf8 = new TextEncoder();
function renderEcho(text, position) {
  const echo = $('failure-echo');
  let bytes = 0;
  let index = 0;
  for (const character of text) {
    if (bytes >= position) {
      break;
    }
    bytes += utf8.encode(character).length;
    index += character.length;
  }
  const rest = text.slice(index);
  const breaking = rest === '' ? '' : String.fromCodePoint(rest.codePointAt(0));
  const mark = document.createElement('mark');
  mark.textContent = breaking === '' ? '␣' : breaking.replace(' ', '␣');
  echo.replaceChildren(text.slice(0, index), mark, rest.slice(breaking.length));
}

function sentence(text) {
  return text.charAt(0).toUpperCase() + text.slice(1);
}

function renderFailure(record) {
  const failure = record.failure;
  put('failure-reason', `Format error: ${sentence(failure.reason)}.`);
  const marked = failure.position !== null;
  show('failure-echo-line', marked);
  if (marked) {
    renderEcho(record.input, failure.position);
  }
}

// beyond: the engine's words for a value past the format's largest.
function pathResult(result, beyond) {
  return result.overflow ? beyond : `${result.hex} = ${result.value}`;
}

// The pattern's bytes as they lie in memory, lowest address first
// (little-endian, as on x86): 0x3DCCCCCD is CD CC CC 3D.
function bytesOf(hex) {
  const digits = hex.length % 2 ? `0${hex.slice(2)}` : hex.slice(2);
  return digits.match(/../g).reverse().join(' ');
}

function copyText(record, kind) {
  return kind === 'bytes' ? bytesOf(record.hex) : record[kind];
}

// The result of the two paths that is not shown, where they differ.
function otherPath(paths) {
  const other = view.path === 'x87' ? paths.direct : paths.x87;
  return other.overflow ? null : other;
}

// The number line of a stored value, or why there is none.
function renderLine(current) {
  const { record, explain } = current;
  const name = record.format;
  if (!record.ok) {
    numberLine.none(`Beyond the largest ${name}: no stored value to place on a line.`);
    return;
  }
  if (record.value === 'nan') {
    numberLine.none('NaN is no number: it has no place on the number line.');
    return;
  }
  if (record.value === 'inf' || record.value === '-inf') {
    numberLine.none(`${record.value} lies past every finite ${name}: no line between two neighbours holds it.`);
    return;
  }
  // A neighbour past the largest finite value is infinity or none.
  const neighbour = (side) => ({
    shortest: explain[side], finite: explain[side] != null && !/inf/.test(explain[side]),
  });
  const paths = view.source === 'number' ? current.paths ?? null : null;
  const other = paths && otherPath(paths);
  const otherAt = other && (other.hex === record.down ? 'down' : (other.hex === record.up ? 'up' : null));
  const fromText = view.source === 'number' && record.ulps !== null;
  numberLine.draw({
    format: name,
    stored: { value: record.value, shortest: record.shortest ?? explain.value },
    down: neighbour('down'),
    up: neighbour('up'),
    negative: record.value.startsWith('-'),
    zero: /^-?0$/.test(record.value),
    toward: stepTowardZero(record),
    ulps: fromText ? record.ulps : null,
    error: fromText ? record.error : null,
    rounding: view.rounding,
    intermediate: paths && view.path === 'x87' && explain.intermediate != null
      ? { value: explain.intermediate, words: 'the x87 intermediate' } : null,
    other: other && {
      value: other.value, at: otherAt,
      words: `${view.path === 'x87' ? 'rounded once' : 'the x87 way'}, ${other.hex}`,
    },
  });
}

// The step from the stored value toward zero, in units of the step away
// from it: half at a power of two (coefficient zero) above the smallest
// normal exponent, where the next value toward zero lies in the binade
// below; E8M0, unsigned powers of two with no zero, has no subnormals
// below its exponent 1.
function stepTowardZero(record) {
  const row = engine.layout(record.format);
  const fraction = (row.integerBit ? record.coefficient.slice(1) : record.coefficient) ?? '';
  const exponent = parseInt(record.exponent, 2);
  const powersOnly = row.expFirst === 1 && row.coefFirst > row.bits;
  return !/1/.test(fraction) && (exponent > 1 || (powersOnly && exponent === 1)) ? 0.5 : 1;
}

function render(current, editing) {
  const record = current?.record ?? null;
  const ok = record !== null && record.ok;
  const failed = record !== null && !record.ok;
  const fromText = view.source === 'number';
  show('empty', record === null);
  show('failure', failed);
  attribute(numberEntry, 'aria-invalid', failed ? 'true' : 'false');
  attribute(numberEntry, 'aria-describedby', failed ? 'failure-reason number-hint' : 'number-hint');
  if (failed) {
    renderFailure(record);
  }
  for (const id of ['stored', 'pattern-card', 'tools', 'fields', 'value']) {
    show(id, ok);
  }
  const overflow = failed && record.failure.kind === 'overflow';
  show('line', ok || overflow);
  if (overflow) {
    whenSeen($('line-figure'), 'line', () => renderLine(current));
  }
  const explain = current?.explain;
  const paths = fromText ? current?.paths ?? null : null;
  const hasIntermediate = fromText && view.path === 'x87' && explain?.intermediate != null;
  show('rounding', ok || hasIntermediate);
  show('intermediate-row', hasIntermediate);
  if (hasIntermediate) {
    setText('intermediate', record.intermediate);
    setText('intermediate-value', explain.intermediate);
  }
  show('compare', paths !== null);
  if (paths !== null) {
    setText('x87-result', pathResult(paths.x87, explain.beyond));
    setText('once-result', pathResult(paths.direct, explain.beyond));
    put('compare-note', `The results below are ${PATH_WORDS[view.path]}, as chosen under Path. `
      + 'The extended intermediate rounded it the other way.');
    for (const [way, box] of [['x87', 'x87-result'], ['direct', 'once-result']]) {
      const path = document.querySelector(`[data-field="${box}"]`).parentNode;
      whenSeen(path, 'current', () => path.classList.toggle('current', way === view.path));
    }
  }
  if (!ok) {
    for (const id of ['error-row', 'down-row', 'up-row']) {
      show(id, false);
    }
    return;
  }
  // The bits' layout is that of the record's format: laid out at once.
  if (engine.layout(record.format) !== layout) {
    buildBits(engine.layout(record.format));
  }
  whenSeen(bitsBox, 'bits', () => renderBits(record));
  whenSeen($('line-figure'), 'line', () => renderLine(current));
  setText('hex', record.hex);
  setText('bytes', bytesOf(record.hex));
  put('bytes-note', record.hex.length > 4 ? 'lowest address first: little-endian, as on x86' : 'one byte');
  setText('class', record.class);
  put('source', fromText ? `${PATH_WORDS[view.path]}, rounding ${view.rounding}` : 'decoded from the pattern');
  if (editing !== patternEntry) {
    // The entry is written at once, so that no write left for later ever
    // replaces what is being typed into it.
    if (patternEntry.value !== record.hex) {
      patternEntry.value = record.hex;
    }
    if (!$('pattern-problem').hidden) {
      $('pattern-problem').hidden = true;
    }
    patternEntry.removeAttribute('aria-invalid');
  }

  setText('sign', record.sign ?? '');
  setText('exponent', record.exponent);
  setText('coefficient', record.coefficient);
  put('sign-meaning', record.sign === '1' ? 'negative' : 'positive');
  setText('exponent-meaning', explain.exponent ?? '');
  setText('coefficient-meaning', explain.coefficient.filter((line) => !line.startsWith('value =')).join('; '));
  const special = explain.coefficient.find((line) => line.startsWith('value ='));
  const finite = record.value !== 'inf' && record.value !== '-inf' && record.value !== 'nan';
  show('formula-line', finite);
  setText('formula', special ?? layout.formula);

  const shortValue = explain.value ?? record.value;
  setText('value-short', shortValue);
  setText('value', record.value);
  show('all-digits', shortValue !== record.value);
  put('digit-count', String(record.value.length));
  setText('shortest', record.shortest ?? 'none');
  setText('hexfloat', record.hexfloat ?? 'none');
  show('payload-row', record.payload !== null);
  setText('payload', record.payload ?? '');

  show('error-row', record.error !== null);
  if (record.error !== null) {
    const shortError = explain.error ?? record.error;
    setText('error-short', shortError);
    setText('ulps', record.ulps);
    setText('error', record.error);
    show('exact-error', shortError !== record.error);
  }
  for (const [side, step] of [['down', 'step-down'], ['up', 'step-up']]) {
    show(`${side}-row`, finite);
    setText(side, record[side] ?? 'none');
    setText(`${side}-shortest`, explain[side] ?? 'none');
    whenSeen($(step), 'disabled', () => { $(step).disabled = record[side] === null; });
  }
  for (const button of copyButtons) {
    whenSeen(button, 'disabled', () => { button.disabled = copyText(record, button.dataset.copy) === null; });
  }
}

// The live region reads the result once typing pauses.
let announceTimer = 0;
function announceSoon() {
  clearTimeout(announceTimer);
  announceTimer = setTimeout(() => {
    const record = answer?.record;
    let text = '';
    if (record && record.ok) {
      text = `${record.format} ${record.hex}, ${record.class}, ${answer.explain.value ?? record.value}`;
    } else if (record) {
      text = $('failure-reason').textContent;
    }
    $('announce').textContent = text;
  }, 300);
}

// --- What the user does ---------------------------------------------------------

function decodePattern(pattern, how) {
  view.source = 'pattern';
  view.pattern = pattern;
  update();
  remember(how);
}

// The pattern as the engine writes it: a digit per four bits, counted from
// the last bit.
function bitsToHex(bits) {
  return `0x${BigInt(`0b${bits}`).toString(16).toUpperCase().padStart(Math.ceil(bits.length / 4), '0')}`;
}

numberEntry.addEventListener('input', () => {
  view.source = 'number';
  view.text = numberEntry.value;
  update(numberEntry);
  remember('typing');
});

numberEntry.addEventListener('keydown', (event) => {
  if (event.key === 'Enter') {
    event.preventDefault();
    view.source = 'number';
    view.text = numberEntry.value;
    update(numberEntry);
    remember('push');
  }
});

form.addEventListener('submit', (event) => event.preventDefault());

form.addEventListener('change', (event) => {
  if (event.target.type !== 'radio') {
    return;
  }
  showShapeEntry();
  if (form.elements.f.value === 'shape') {
    if (!shapeTyped()) {
      shapeEntry.focus();
      return;
    }
  } else {
    view.format = form.elements.f.value;
  }
  view.rounding = form.elements.r.value;
  view.path = form.elements.p.value;
  view.overflow = form.elements.o.value;
  view.source = 'number';
  view.text = numberEntry.value;
  update();
  remember('push');
});

// A typed pattern is decoded once it is one; until then the entry says why not.
function patternTyped(how) {
  const typed = patternEntry.value.trim();
  const decoded = engine.decode(typed, view.format, shownFields);
  const problem = $('pattern-problem');
  if (!decoded.record.ok) {
    problem.textContent = sentence(decoded.record.failure.reason);
    show(problem, true);
    patternEntry.setAttribute('aria-invalid', 'true');
    return;
  }
  show(problem, false);
  patternEntry.removeAttribute('aria-invalid');
  view.source = 'pattern';
  view.pattern = decoded.record.hex;
  update(patternEntry);
  remember(how);
}

// A typed shape is chosen once it names a format (one of the table's
// selects its own choice); until then the entry says why not.
function shapeProblem(name) {
  const problem = $('shape-problem');
  const shape = /^e(\d+)m(\d+)/i.exec(name);
  let text = `No format is named “${name}”: a shape is e, the exponent bits, m and the fraction bits, `
    + 'then fn, fnuz or fs for another encoding, as in e5m10 or e4m3fnuz.';
  if (name === '') {
    text = 'Type a shape, such as e5m10.';
  } else if (shape && !/^e\d+m\d+(fn|fnuz|fs)?u?(b\d+)?$/i.test(name)) {
    text = `No format is named “${name}”: after e${shape[1]}m${shape[2]} may come fn, fnuz or fs, then b and a bias.`;
  } else if (shape) {
    text = `There is no format ${name}: a shape has 2 to 15 exponent bits and 0 to 112 fraction bits `
      + '(at least 1 with infinities), and stays within binary128\'s range.';
  }
  problem.textContent = text;
  show(problem, true);
  shapeEntry.setAttribute('aria-invalid', 'true');
}

function shapeTyped() {
  const name = shapeEntry.value.trim();
  const row = name === '' ? null : engine.layout(name);
  if (!row) {
    shapeProblem(name);
    return false;
  }
  show('shape-problem', false);
  shapeEntry.removeAttribute('aria-invalid');
  view.format = row.name;
  form.elements.f.value = FORMATS.includes(row.name) ? row.name : 'shape';
  return true;
}

function chooseShape(how) {
  if (engine !== null && shapeTyped()) {
    view.source = 'number';
    view.text = numberEntry.value;
    update();
    remember(how);
  }
}

shapeEntry.addEventListener('input', () => chooseShape('typing'));
shapeEntry.addEventListener('blur', showShapeEntry);
shapeEntry.addEventListener('keydown', (event) => {
  if (event.key === 'Enter') {
    event.preventDefault();
    chooseShape('push');
  }
});

patternEntry.addEventListener('input', () => patternTyped('typing'));
patternEntry.addEventListener('keydown', (event) => {
  if (event.key === 'Enter') {
    event.preventDefault();
    patternTyped('push');
  }
});

bitsBox.addEventListener('click', (event) => {
  const cell = event.target.closest('.bit');
  if (!cell || !answer?.record.ok) {
    return;
  }
  const i = Number(cell.dataset.position) - 1;
  const bits = answer.record.bits;
  decodePattern(bitsToHex(bits.slice(0, i) + (bits[i] === '1' ? '0' : '1') + bits.slice(i + 1)), 'push');
});

// The bits are one stop of the Tab order; the arrow keys, Home and End move in it.
bitsBox.addEventListener('keydown', (event) => {
  const cell = event.target.closest('.bit');
  if (!cell) {
    return;
  }
  const i = cells.indexOf(cell);
  const moves = { ArrowLeft: i - 1, ArrowRight: i + 1, ArrowUp: i - 1, ArrowDown: i + 1, Home: 0, End: cells.length - 1 };
  if (!(event.key in moves)) {
    return;
  }
  event.preventDefault();
  const next = cells[Math.max(0, Math.min(cells.length - 1, moves[event.key]))];
  cell.tabIndex = -1;
  next.tabIndex = 0;
  next.focus();
});

// A step button's state may be left for later while out of view.
for (const side of ['down', 'up']) {
  $(`step-${side}`).addEventListener('click', () => {
    if (answer?.record.ok && answer.record[side] !== null) {
      decodePattern(answer.record[side], 'push');
    }
  });
}

const COPY_WORDS = {
  hex: 'the hexadecimal pattern', bytes: 'the bytes as they lie in memory', hexfloat: 'the C99 hexadecimal float',
  shortest: 'the shortest decimal', value: 'the exact decimal',
};
for (const button of copyButtons) {
  button.addEventListener('click', async () => {
    const text = answer?.record.ok ? copyText(answer.record, button.dataset.copy) : null;
    if (text == null) {
      return;
    }
    try {
      await navigator.clipboard.writeText(text);
      $('copied').textContent = `Copied ${COPY_WORDS[button.dataset.copy]}.`;
    } catch {
      $('copied').textContent = 'The browser did not allow copying.';
    }
  });
}

window.addEventListener('popstate', () => {
  // The entry left behind keeps what it had; typing goes on in this one.
  clearTimeout(typedTimer);
  typedAddress = null;
  readAddress();
  update();
  typing = false;
});

// --- Start --------------------------------------------------------------------

readAddress();
$('empty').textContent = 'Loading the engine…';
loadEngine().then((loaded) => {
  engine = loaded;
  shownFields = engine.fields.filter((name) => !['direct', 'canonical', 'flags'].includes(name));
  buildFormatChoices();
  $('empty').textContent = 'Type a number to see how it is stored.';
  // What was typed while the engine loaded counts.
  if (numberEntry.value !== view.text) {
    view.source = 'number';
    view.text = numberEntry.value;
  }
  update();
  remember('replace');
  // Ready once the first view is shown: after the frame callback of update.
  requestAnimationFrame(() => {
    document.documentElement.dataset.ready = 'true';
    performance.mark('ready');
  });
}, (error) => {
  $('empty').textContent = `The engine did not load: ${error.message}`;
});

// Offline: the worker keeps the page and the engine, and serves them when
// the network does not answer. A page opened from a file has none.
if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  navigator.serviceWorker.register('worker.js').catch(() => {});
}
