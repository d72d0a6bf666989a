// What the page's test and benchmark share: the site's static server
// (web/serve.mjs) and Debian's Chromium, headless, driven by puppeteer-core
// (installed in web/ with npm ci).
import { mkdtemp, rm } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceRoot = path.resolve(here, '../..');
const webRequire = createRequire(path.join(sourceRoot, 'web/package.json'));
export const puppeteer = webRequire('puppeteer-core');
export const axeSource = webRequire.resolve('axe-core/axe.min.js');
export { serve } from '../../web/serve.mjs';

// Chromium as root, in a closed network: no sandbox, no GPU, and none of the
// background connections that this machine's network refuses. Frames are
// drawn as soon as they are due, not at the screen's rate: the page shows a
// result with the next frame.
const CHROMIUM_FLAGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--disable-frame-rate-limit', '--disable-gpu-vsync',
];

/** Starts Chromium with a new empty profile; close() also removes the profile. */
export async function launch(extraFlags = []) {
  const profile = await mkdtemp(path.join(tmpdir(), 'floatformats-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    // The flags above say --headless themselves.
    headless: false,
    args: [...CHROMIUM_FLAGS, `--user-data-dir=${profile}`, ...extraFlags],
  });
  return {
    browser,
    async close() {
      await browser.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}
