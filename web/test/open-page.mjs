// Opens a Lab page from disk in headless Chromium, as an author opens it
// with a double-click, and waits until it is ready. Fails on any console
// error, page error or request beyond the page itself.
//   node web/test/open-page.mjs PAGE
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const page = process.argv[2];
if (!page || !fs.existsSync(page)) {
  console.error(`no page at ${page}`);
  process.exit(2);
}
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dravenlox-page-'));
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  userDataDir: profile,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const problems = [];
try {
  const tab = await browser.newPage();
  tab.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
  tab.on('pageerror', (e) => problems.push(String(e)));
  tab.on('request', (r) => {
    // The page's own worker comes from a blob: nothing leaves the machine.
    if (!/^(file|data|blob):/.test(r.url())) problems.push(`request: ${r.url()}`);
  });
  await tab.goto(pathToFileURL(page).href);
  await tab.waitForFunction(() => window.lab?.ready === true, { timeout: 30000 });
  await tab.evaluate(() => localStorage.clear());
  await tab.waitForFunction(() => window.lab.checks() > 0, { timeout: 30000 });
  const check = await tab.$eval('#check', (el) => el.textContent);
  if (!/no warnings/.test(check)) problems.push(`the starter file is not checked clean: ${check}`);
} catch (e) {
  problems.push(String(e));
} finally {
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
if (problems.length > 0) {
  console.error(problems.join('\n'));
  process.exit(1);
}
console.log(`${path.basename(page)}: ready, no errors`);
