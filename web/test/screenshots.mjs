// The README's pictures of the Lab, taken in headless Chromium from the
// built page. Run by ./build.sh screenshots; the tests never write into the
// source tree.
//   node web/test/screenshots.mjs PAGE OUT_DIR
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const [page, out] = process.argv.slice(2);
if (!page || !fs.existsSync(page) || !out) {
  console.error('usage: node web/test/screenshots.mjs PAGE OUT_DIR');
  process.exit(2);
}
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dravenlox-shots-'));
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  userDataDir: profile,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
try {
  const tab = await browser.newPage();
  await tab.setViewport({ width: 1280, height: 1000 });
  await tab.goto(pathToFileURL(page).href);
  await tab.waitForFunction(() => window.lab?.ready === true);
  await tab.select('#example', 'two-left-three-right');
  const setValue = (selector, value, event) => tab.$eval(selector, (el, v, e) => {
    el.value = v;
    el.dispatchEvent(new Event(e, { bubbles: true }));
  }, value, event);
  await setValue('#notches', '6', 'change');
  await tab.click('#initialize');
  await tab.click('#frame');
  await tab.click('[data-reverser="0"]');
  await setValue('#brake', '7', 'input');
  await tab.click('[data-key="H"]');
  await tab.click('[data-key="H"]');
  await tab.click('#frame');
  const file = path.join(out, 'lab.png');
  await tab.screenshot({ path: file, fullPage: true });
  console.log(`${file}: ${fs.statSync(file).size} bytes`);
} finally {
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
