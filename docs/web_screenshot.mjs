// docs/web-screenshot.png: the web page after converting 0.1 to double, in
// light colours at 1024 pixels, from the number entry to the stored bits.
//
//   node docs/web_screenshot.mjs SITE-FOLDER OUTPUT.png     (make web-screenshot)
import { serve, launch } from '../tests/web/browser.mjs';

const [site, output] = process.argv.slice(2);
const { server, url } = await serve(site);
const chromium = await launch();
try {
  const page = await chromium.browser.newPage();
  await page.setViewport({ width: 1024, height: 1200 });
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
  await page.goto(`${url}?n=0.1&f=double&r=nearest&p=x87`);
  await page.waitForSelector('html[data-ready]');
  const bottom = await page.$eval('.legend', (legend) => legend.getBoundingClientRect().bottom + 12);
  await page.screenshot({ path: output, clip: { x: 0, y: 0, width: 1024, height: Math.ceil(bottom) } });
} finally {
  await chromium.close();
  server.close();
}
