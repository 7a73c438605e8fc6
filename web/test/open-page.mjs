// Opens a Lab page from disk in headless Chromium, as an author opens it
// with a double-click, and waits until it is ready. Fails on any console
// error, page error or request beyond the page itself.
//   node web/test/open-page.mjs PAGE
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { launch, openPage } from './browser.mjs';

const page = process.argv[2];
if (!page || !fs.existsSync(page)) {
  console.error(`no page at ${page}`);
  process.exit(2);
}
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dravenlox-page-'));
const browser = await launch({ profile });
const problems = [];
try {
  const opened = await openPage(browser, page);
  problems.push(...opened.problems);
  // The page's own worker comes from a blob: nothing leaves the machine.
  for (const url of opened.requests) {
    if (!/^(file|data|blob):/.test(url)) problems.push(`request: ${url}`);
  }
  const check = await opened.page.$eval('#check', (el) => el.textContent);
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
