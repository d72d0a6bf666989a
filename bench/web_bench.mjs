// The web page in headless Chromium: the time from a keystroke to the result
// painted, over 1,000 texts in every format; the time until the page is
// ready (the engine compiled, the first view shown) beside a blank page's
// load in the same run; and the page's transfer as a static host serves it
// compressed (gzip -9 of each file).
//
//   node bench/web_bench.mjs build-web/site [--trace]    (make bench-web)
//
// --trace adds where each key's time goes, by format, page against bare
// page: the stages of Chromium's EventLatency from the key to the presented
// frame, and the renderer's main-thread work by phase (script, style,
// layout, paint, ...) with the raster of the frame's tiles. It records more
// of the trace, which slows every key a little: compare its times with each
// other, not with a run without it.
//
// Chromium's frame-rate limit is off (tests/web/browser.mjs), so that a time
// counts the page's work up to the painted frame, not the wait for the
// screen's next refresh. The window is 1280 by 900 pixels, the test's desktop
// size, where the stored pattern and the bits are in view: the result is
// painted, not only laid out below the fold.
//
// "Painted" is when the frame that shows the key's result is presented: the
// end of Chromium's own EventLatency trace event for the key, which runs from
// the key's timestamp through the renderer's work, the compositor's raster
// and the display's draw. The first task after the frame's
// requestAnimationFrame callbacks, which the page itself can see, comes
// earlier (once the main thread has handed the frame on, often before it is
// rastered and drawn); it is shown beside as the main thread's share.
import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { serve, launch } from '../tests/web/browser.mjs';

const options = process.argv.slice(2);
const TRACE = options.includes('--trace');
const site = path.resolve(options.find((option) => !option.startsWith('--')) ?? 'build-web/site');
const TEXTS = Number(process.env.BENCH_TEXTS ?? 1000);
const LOADS = 15;
const VIEWPORT = { width: 1280, height: 900 };

const FORMATS = {
  single: [-45, 38], double: [-323, 308], half: [-7, 4], bfloat16: [-40, 38],
  extended: [-4950, 4932], binary128: [-4965, 4932], E5M2: [-5, 4], E4M3: [-2, 2],
};

// The same texts on every run: decimals of 1 to 20 digits, a sign now and
// then, exponents across each format's range.
function texts() {
  let state = 12345;
  const random = () => {
    state = (Math.imul(state, 1103515245) + 12345) >>> 0;
    return state / 4294967296;
  };
  const int = (low, high) => low + Math.floor(random() * (high - low + 1));
  const names = Object.keys(FORMATS);
  return Array.from({ length: TEXTS }, (_, i) => {
    const format = names[i % names.length];
    const [low, high] = FORMATS[format];
    const count = int(1, 20);
    const digits = String(int(1, 9)) + Array.from({ length: count - 1 }, () => int(0, 9)).join('');
    const sign = random() < 0.25 ? '-' : '';
    const text = random() < 0.5 ? `${sign}${digits[0]}.${digits.slice(1)}e${int(low, high)}`
      : `${sign}${digits.slice(0, Math.min(count, 6))}.${digits.slice(6)}`;
    return { format, text };
  });
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

// The page's own keystrokes, or (bare) those of a page with nothing but an
// entry labelled Number and radio buttons of the same names: what the
// browser alone takes for a key.
async function keystrokes(browser, address, bare = false) {
  const page = await browser.newPage();
  await page.setViewport(VIEWPORT);
  await page.goto(address + (bare ? 'bare.html' : ''));
  await page.waitForSelector(bare ? '#number' : 'html[data-ready]');
  // Listeners after the page's own: the input event has been handled when
  // this one asks for the next frame.
  await page.evaluate(() => {
    const entry = document.getElementById('number');
    const bench = { times: [], start: 0, waiting: () => {} };
    // Resolves once `count` times are in, at once if they are already.
    bench.until = (count) => new Promise((resolve) => {
      bench.waiting = () => bench.times.length >= count && resolve();
      bench.waiting();
    });
    // A pause after each frame, so that its raster and draw are over before
    // the next one starts.
    bench.settle = () => new Promise((resolve) => { setTimeout(resolve, 20); });
    window.bench = bench;
    entry.addEventListener('keydown', (event) => { bench.start = event.timeStamp; }, true);
    entry.addEventListener('input', () => {
      requestAnimationFrame(() => setTimeout(() => {
        bench.times.push(performance.now() - bench.start);
        bench.waiting();
      }, 0));
    });
  });
  // Each text but its last character is shown first (format chosen, frame
  // drawn); the time is that of the last key, as when typing. Only the keys
  // are pressed through Chromium's input, so each makes one EventLatency.
  await page.tracing.start({
    categories: ['input', 'devtools.timeline', ...(TRACE ? ['disabled-by-default-devtools.timeline'] : [])],
  });
  for (const { format, text } of texts()) {
    await page.evaluate(async (name, head) => {
      document.querySelector(`input[name="f"][value="${name}"]`).click();
      const entry = document.getElementById('number');
      entry.value = head;
      entry.dispatchEvent(new InputEvent('input', { bubbles: true }));
      entry.focus();
      await new Promise((resolve) => { requestAnimationFrame(() => setTimeout(resolve, 0)); });
      window.bench.times.pop();
      await window.bench.settle();
    }, format, text.slice(0, -1));
    const count = (await page.evaluate(() => window.bench.times.length)) + 1;
    await page.keyboard.press(text.at(-1));
    await page.evaluate((n) => window.bench.until(n).then(window.bench.settle), count);
  }
  const trace = JSON.parse(new TextDecoder().decode(await page.tracing.stop()));
  const mainThread = await page.evaluate(() => window.bench.times);
  await page.close();
  const keys = keyLatencies(trace.traceEvents);
  if (keys.length !== mainThread.length) {
    throw new Error(`${keys.length} keys presented in the trace, ${mainThread.length} pressed`);
  }
  return {
    painted: keys.map(({ ms }) => ms), mainThread, phases: phasesOf(trace.traceEvents, keys),
    stages: keys.map(({ stages }) => stages),
  };
}

// Where the main thread's time goes for each key: the renderer's own trace
// events between the key and its presented frame, summed by phase, in
// processor time (so that other work on the machine does not count). The
// input handler holds the engine's call, the frame callback the page's
// writes to the DOM; a layout inside either is forced (read back before the
// frame). With --trace: every task of the main thread, the part of it in
// none of the phases, garbage collection, and the raster of the frame's
// tiles on the raster threads.
const PHASES = {
  'input handler': (e) => e.name === 'EventDispatch' && e.args?.data?.type === 'input',
  'frame callback': (e) => e.name === 'FireAnimationFrame',
  style: (e) => e.name === 'UpdateLayoutTree',
  layout: (e) => e.name === 'Layout',
  'pre-paint': (e) => e.name === 'PrePaint',
  paint: (e) => e.name === 'Paint',
  layerize: (e) => e.name === 'Layerize',
  commit: (e) => e.name === 'Commit',
};
const SCRIPT = ['input handler', 'frame callback'];
const TRACED = ['forced layout', 'garbage collection', 'other main-thread work', 'all main-thread work', 'raster (other threads)'];

const cpu = (event) => (event.tdur ?? event.dur ?? 0) / 1000;

function phasesOf(events, keys) {
  const threads = new Map(events.filter((e) => e.ph === 'M' && e.name === 'thread_name')
    .map((e) => [`${e.pid}:${e.tid}`, e.args?.name]));
  const onMain = (e) => threads.get(`${e.pid}:${e.tid}`) === 'CrRendererMain';
  const timed = events.filter((e) => e.ph === 'X' && (onMain(e) || e.name === 'RasterTask')).sort((a, b) => a.ts - b.ts);
  const names = [...Object.keys(PHASES), ...(TRACE ? TRACED : [])];
  const out = Object.fromEntries(names.map((name) => [name, []]));
  let first = 0;
  for (const { begin, end } of keys) {
    while (first < timed.length && timed[first].ts < begin) {
      first += 1;
    }
    const sums = Object.fromEntries(names.map((name) => [name, 0]));
    let scriptEnd = 0;  // the end of the input handler or frame callback running
    let taskEnd = 0;  // the end of the main thread's top-level task running
    for (let i = first; i < timed.length && timed[i].ts < end; ++i) {
      const event = timed[i];
      if (!onMain(event)) {
        sums['raster (other threads)'] += TRACE ? cpu(event) : 0;
        continue;
      }
      for (const [name, test] of Object.entries(PHASES)) {
        if (test(event)) {
          sums[name] += cpu(event);
          if (SCRIPT.includes(name)) {
            scriptEnd = Math.max(scriptEnd, event.ts + event.dur);
          }
        }
      }
      if (!TRACE) {
        continue;
      }
      if (event.name === 'Layout' && event.ts < scriptEnd) {
        sums['forced layout'] += cpu(event);
      }
      if (event.name === 'MinorGC' || event.name === 'MajorGC') {
        sums['garbage collection'] += cpu(event);
      }
      if (event.name === 'RunTask' && event.ts >= taskEnd) {
        sums['all main-thread work'] += cpu(event);
        taskEnd = event.ts + event.dur;
      }
    }
    if (TRACE) {
      const named = Object.keys(PHASES).reduce((sum, name) => sum + sums[name], 0) - sums['forced layout'];
      sums['other main-thread work'] = Math.max(0, sums['all main-thread work'] - named);
    }
    for (const name of names) {
      out[name].push(sums[name]);
    }
  }
  return out;
}

// The stages of a key's EventLatency, as Chromium names them, grouped: the
// way to the renderer's main thread, the input event's handling there, the
// frame's main-thread work up to its commit (the frame callbacks, style,
// layout, paint), the raster of its tiles up to activation, and the draw
// until the frame is presented.
const STAGES = {
  'to the main thread': ['GenerationToBrowserMain', 'BrowserMainToRendererCompositor',
    'RendererCompositorQueueingDelay', 'RendererCompositorProcessing', 'RendererCompositorToMain'],
  'input event': ['RendererMainProcessing'],
  'frame on the main thread': ['RendererMainFinishedToCommit', 'RendererMainFinishedToSendBeginMainFrame',
    'SendBeginMainFrameToCommit'],
  commit: ['Commit'],
  raster: ['EndCommitToActivation', 'Activation'],
  draw: ['EndActivateToSubmitCompositorFrame', 'SubmitCompositorFrameToPresentationCompositorFrame'],
};
const STAGE_OF = new Map(Object.entries(STAGES).flatMap(([stage, names]) => names.map((name) => [name, stage])));

// From each key press's EventLatency (begun at the key's timestamp, ended
// when its frame was presented), in the order of the keys, in milliseconds,
// with the time of each stage.
function keyLatencies(events) {
  const begun = new Map();
  const keys = [];
  const stages = new Map();  // by id: [stage, begin, end] of each stage ended
  const latencies = events.filter((event) => event.name === 'EventLatency' || STAGE_OF.has(event.name))
    .sort((a, b) => a.ts - b.ts);
  for (const event of latencies) {
    const id = event.id2?.local ?? event.id;
    const key = `${event.name} ${id}`;
    if (event.ph === 'b') {
      begun.set(key, event);
    } else if (event.ph === 'e' && begun.has(key)) {
      const begin = begun.get(key);
      begun.delete(key);
      if (event.name !== 'EventLatency') {
        stages.set(id, [...(stages.get(id) ?? []), [STAGE_OF.get(event.name), begin.ts, event.ts]]);
      } else if (begin.args?.event_latency?.event_type === 'KEY_PRESSED') {
        keys.push({ id, begin: begin.ts, end: event.ts, ms: (event.ts - begin.ts) / 1000 });
      }
    }
  }
  for (const key of keys) {
    key.stages = Object.fromEntries(Object.keys(STAGES).map((stage) => [stage, 0]));
    for (const [stage, begin, end] of stages.get(key.id) ?? []) {
      if (begin >= key.begin && end <= key.end) {
        key.stages[stage] += (end - begin) / 1000;
      }
    }
  }
  return keys.sort((a, b) => a.begin - b.begin);
}

// Loads with the cache off: to the load event for the blank page, to the
// page's "ready" mark (engine compiled, first view shown) for the page.
async function loads(browser, address) {
  const blank = [];
  const ready = [];
  for (let i = 0; i < LOADS; ++i) {
    for (const [target, times] of [['blank.html', blank], ['', ready]]) {
      const page = await browser.newPage();
      await page.setCacheEnabled(false);
      await page.goto(address + target, { waitUntil: 'load' });
      if (target === '') {
        await page.waitForSelector('html[data-ready]');
      }
      times.push(await page.evaluate(() => {
        const mark = performance.getEntriesByName('ready')[0];
        return mark ? mark.startTime : performance.getEntriesByType('navigation')[0].loadEventEnd;
      }));
      await page.close();
    }
  }
  return { blank, ready };
}

async function transfer() {
  const sizes = [];
  for (const name of (await readdir(site)).sort()) {
    const body = await readFile(path.join(site, name));
    sizes.push([name, body.length, gzipSync(body, { level: 9 }).length]);
  }
  return sizes;
}

const BARE = `<!doctype html><title>bare</title><label for="number">Number</label><input id="number">
${Object.keys(FORMATS).map((name) => `<input type="radio" name="f" value="${name}">`).join('')}`;
const { server, url } = await serve(site, {
  extra: {
    '/blank.html': ['text/html; charset=utf-8', '<!doctype html><title>blank</title>'],
    '/bare.html': ['text/html; charset=utf-8', BARE],
  },
});
const chromium = await launch();
try {
  const { painted: times, mainThread, phases, stages } = await keystrokes(chromium.browser, url);
  const bare = await keystrokes(chromium.browser, url, true);
  const { painted: bareTimes, mainThread: bareMainThread } = bare;
  const formats = texts().map(({ format }) => format);
  const { blank, ready } = await loads(chromium.browser, url);
  const sizes = await transfer();
  const ms = (value) => `${value.toFixed(2)} ms`;
  console.log(`Keystroke to painted result (frame presented), ${times.length} texts in 8 formats, `
    + `${VIEWPORT.width} by ${VIEWPORT.height} pixels:`);
  console.log(`  median ${ms(median(times))}, 90th percentile ${ms(percentile(times, 90))}, `
    + `slowest ${ms(Math.max(...times))}`);
  console.log(`  a bare page with one entry, the same keys: median ${ms(median(bareTimes))}, `
    + `90th percentile ${ms(percentile(bareTimes, 90))}`);
  console.log(`  the main thread's share (to the first task after the frame): page ${ms(median(mainThread))}, `
    + `bare page ${ms(median(bareMainThread))}`);
  console.log('  median by format, page against bare page (ratio):');
  console.log(`    ${'format'.padEnd(10)} ${'key to frame'.padStart(26)} ${'main thread'.padStart(26)}`);
  const byFormat = (values, name) => median(values.filter((_, i) => formats[i] === name));
  for (const name of [...Object.keys(FORMATS), 'all']) {
    const pick = (values) => (name === 'all' ? median(values) : byFormat(values, name));
    const cell = (page, base) => `${pick(page).toFixed(2)} / ${pick(base).toFixed(2)} (${(pick(page) / pick(base)).toFixed(2)}x)`;
    console.log(`    ${name.padEnd(10)} ${cell(times, bareTimes).padStart(26)} ${cell(mainThread, bareMainThread).padStart(26)}`);
  }
  if (TRACE) {
    // Rows of stages or phases, a column per format: page / bare page.
    const table = (title, rows, page, base) => {
      const columns = [...Object.keys(FORMATS), 'all'];
      console.log(title);
      console.log(`    ${''.padEnd(24)}${columns.map((name) => name.padStart(12)).join('')}`);
      for (const row of rows) {
        const pick = (values, name) => (name === 'all' ? median(values) : byFormat(values, name));
        const cells = columns.map((name) => `${pick(page[row], name).toFixed(2)}/${pick(base[row], name).toFixed(2)}`);
        console.log(`    ${row.padEnd(24)}${cells.map((cell) => cell.padStart(12)).join('')}`);
      }
    };
    const byStage = (keys) => Object.fromEntries(Object.keys(STAGES).map((stage) => [stage, keys.map((key) => key[stage])]));
    table('  the key to its presented frame by stage (EventLatency), median ms, page/bare page:',
      Object.keys(STAGES), byStage(stages), byStage(bare.stages));
    table('  the main thread per key by phase (processor time from the key to its frame), median ms, page/bare page:',
      [...Object.keys(PHASES), ...TRACED], phases, bare.phases);
  } else {
    console.log('  the main thread per key by phase (processor time of trace events from the key to its frame), median ms, page / bare page:');
    for (const name of Object.keys(PHASES)) {
      console.log(`    ${name.padEnd(16)} ${median(phases[name]).toFixed(3).padStart(7)} / ${median(bare.phases[name]).toFixed(3)}`
        + `   binary128 ${byFormat(phases[name], 'binary128').toFixed(3)}`);
    }
  }
  console.log(`Load, cache off, median of ${LOADS}:`);
  console.log(`  the page, to ready (engine compiled, first view shown): ${ms(median(ready))}`);
  console.log(`  a blank page, to its load event:                      ${ms(median(blank))}`);
  console.log('Transfer, gzip -9 of each file:');
  for (const [name, raw, compressed] of sizes) {
    console.log(`  ${name.padEnd(16)} ${String(raw).padStart(8)} B  ${String(compressed).padStart(8)} B`);
  }
  const total = sizes.reduce((sum, [, , compressed]) => sum + compressed, 0);
  console.log(`  ${'total'.padEnd(16)} ${' '.repeat(10)}  ${String(total).padStart(8)} B (${(total / 1000).toFixed(1)} kB)`);
} finally {
  await chromium.close();
  server.close();
}
