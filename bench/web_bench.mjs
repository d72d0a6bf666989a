// The web page in headless Chromium: the time from a keystroke to the result
// painted, over 1,000 texts in every format; the time until the page is
// ready (the engine compiled, the first view shown) beside a blank page's
// load in the same run; and the page's transfer as a static host serves it
// compressed (gzip -9 of each file).
//
//   node bench/web_bench.mjs build-web/site     (make bench-web)
//
// Chromium's frame-rate limit is off (--disable-frame-rate-limit), so that
// a time counts the page's work up to the painted frame, not the wait for
// the screen's next refresh. "Painted" is the first task after the frame's
// requestAnimationFrame callbacks: the frame has been drawn by then.
import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { serve, launch } from '../tests/web/browser.mjs';

const site = path.resolve(process.argv[2] ?? 'build-web/site');
const TEXTS = Number(process.env.BENCH_TEXTS ?? 1000);
const LOADS = 15;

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

async function keystrokes(browser, address) {
  const page = await browser.newPage();
  await page.goto(address);
  await page.waitForSelector('html[data-ready]');
  // Listeners after the page's own: the input event has been handled when
  // this one asks for the next frame.
  await page.evaluate(() => {
    const entry = document.getElementById('number');
    window.bench = { times: [], start: 0, waiting: null };
    entry.addEventListener('keydown', (event) => { window.bench.start = event.timeStamp; }, true);
    entry.addEventListener('input', () => {
      requestAnimationFrame(() => setTimeout(() => {
        window.bench.times.push(performance.now() - window.bench.start);
        window.bench.waiting?.();
      }, 0));
    });
  });
  for (const { format, text } of texts()) {
    await page.evaluate((name, head) => {
      document.querySelector(`input[name="f"][value="${name}"]`).click();
      document.getElementById('number').value = head;
      document.getElementById('number').focus();
    }, format, text.slice(0, -1));
    const painted = page.evaluate((count) => new Promise((resolve) => {
      window.bench.waiting = () => window.bench.times.length >= count && resolve();
    }), (await page.evaluate(() => window.bench.times.length)) + 1);
    await page.keyboard.press(text.at(-1));
    await painted;
  }
  const times = await page.evaluate(() => window.bench.times);
  await page.close();
  return times;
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

const { server, url } = await serve(site, {
  extra: { '/blank.html': ['text/html; charset=utf-8', '<!doctype html><title>blank</title>'] },
});
const chromium = await launch(['--disable-frame-rate-limit', '--disable-gpu-vsync']);
try {
  const times = await keystrokes(chromium.browser, url);
  const { blank, ready } = await loads(chromium.browser, url);
  const sizes = await transfer();
  const ms = (value) => `${value.toFixed(2)} ms`;
  console.log(`Keystroke to painted result, ${times.length} texts in 8 formats:`);
  console.log(`  median ${ms(median(times))}, 90th percentile ${ms(percentile(times, 90))}, `
    + `slowest ${ms(Math.max(...times))}`);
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
