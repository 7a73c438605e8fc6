// The README's pictures of the Lab, taken in headless Chromium from the
// built page. Run by ./build.sh screenshots; the tests never write into the
// source tree.
//   node web/test/screenshots.mjs PAGE OUT_DIR
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { launch, openPage, setValue } from './browser.mjs';

const [page, out] = process.argv.slice(2);
if (!page || !fs.existsSync(page) || !out) {
  console.error('usage: node web/test/screenshots.mjs PAGE OUT_DIR');
  process.exit(2);
}
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dravenlox-shots-'));
const browser = await launch({ profile });

async function open(width, height) {
  return (await openPage(browser, page, { width, height })).page;
}
async function shoot(tab, name, element) {
  const file = path.join(out, name);
  if (element) {
    await (await tab.$(element)).screenshot({ path: file });
  } else {
    await tab.screenshot({ path: file });
  }
  console.log(`${file}: ${fs.statSync(file).size} bytes`);
}

try {
  // The page after two turns of the key to the right.
  let tab = await open(1366, 768);
  await tab.select('#example', 'two-left-three-right');
  await tab.click('#load-example');
  await setValue(tab, '#notches', '6', 'change');
  await tab.click('#initialize');
  await tab.click('#frame');
  await tab.click('[data-reverser="0"]');
  await setValue(tab, '#brake', '7', 'input');
  await tab.click('[data-key="H"]');
  await tab.click('[data-key="H"]');
  await tab.click('#frame');
  await shoot(tab, 'lab.png');
  // The form beside the text, a position of the key chosen.
  await tab.click('#key-drawing [aria-label^="R2"]');
  await shoot(tab, 'lab-form.png', '#form');
  await tab.close();
  // A key of 1024 positions a side, at R5.
  tab = await open(1280, 900);
  await tab.evaluate(() => window.lab.paste('[SetSpec]\nECB=0\nLeftKeySw=1024\nRightKeySw=1024\n'));
  await tab.click('#initialize');
  await tab.click('[data-reverser="0"]');
  for (let i = 0; i < 5; ++i) await tab.click('[data-key="E"]');
  await tab.click('#frame');
  await shoot(tab, 'lab-key-1024.png', '#key-section');
  await tab.close();
  // In Japanese, as a page set to it looks.
  tab = await open(1366, 768);
  await tab.select('#language', 'ja');
  await tab.select('#example', 'two-left-three-right');
  await tab.click('#load-example');
  await tab.click('[data-reverser="0"]');
  await setValue(tab, '#brake', '9', 'input');
  await setValue(tab, '#notches', '8', 'change');
  await tab.click('[data-key="H"]');
  await tab.click('#frame');
  await shoot(tab, 'lab-ja.png');
  await tab.evaluate(() => localStorage.clear());
  await tab.close();
} finally {
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
