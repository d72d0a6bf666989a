// docs/web-screenshot.png: the web page after converting 0.1 to double, in
// light colours, as a 1280 by 720 screen shows it: the entry and choices
// beside the stored pattern, its bits and the number line.
//
//   node docs/web_screenshot.mjs SITE-FOLDER OUTPUT.png     (make web-screenshot)
import { serve, launch } from '../tests/web/browser.mjs';

const [site, output] = process.argv.slice(2);
const { server, url } = await serve(site);
const chromium = await launch();
try {
  const page = await chromium.browser.newPage();
  await page.setViewport({ width: 1280, height: 720 });
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
  await page.goto(`${url}?n=0.1&f=double&r=nearest&p=x87`);
  await page.waitForSelector('html[data-ready]');
  await page.screenshot({ path: output });
} finally {
  await chromium.close();
  server.close();
}
