// The Lab's speed in both browser engines, headless Chromium and Firefox
// ESR: how soon the page is ready, how many frames a second "Run at 60
// frames a second" gives once the log is full, what each frame costs the
// page as the log fills, and how soon the check follows a keystroke in a
// 2 MB file. Each page given is measured alike, so that an older page (an
// earlier release's, built apart) stands beside today's.
//   node bench/lab-speed.mjs [--engines chromium,firefox] [--opens N] NAME=PAGE...
// Prints one line of JSON per page and engine.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { launch } from '../web/test/browser.mjs';
import { bigSettingsText, timeTyping } from '../web/test/typing.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at < 0 ? fallback : args.splice(at, 2)[1];
};
const engines = option('--engines', 'chromium,firefox').split(',');
const opens = Number(option('--opens', 9));
const pages = args.map((arg) => arg.split('='));
if (pages.length === 0 || pages.some(([name, file]) => !file || !fs.existsSync(file))) {
  console.error('usage: node bench/lab-speed.mjs [--engines chromium,firefox] [--opens N] NAME=PAGE...');
  process.exit(2);
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : null;
};
const round = (value, digits = 1) => (value === null ? null : Number(value.toFixed(digits)));

// What the page does, timed from within: when it is ready, when its first
// check shows, and how long each timer and animation frame callback runs
// (a frame at 60 a second is an interval's).
function instrument() {
  let lab;
  Object.defineProperty(window, 'lab', {
    configurable: true,
    get: () => lab,
    set(value) {
      lab = value;
      if (value?.ready && window.readyAt === undefined) window.readyAt = performance.now();
    },
  });
  window.work = [];
  const timed = (f, kind) => function timedCallback(...rest) {
    const start = performance.now();
    try {
      return f.apply(this, rest);
    } finally {
      window.work.push([kind, start, performance.now() - start]);
    }
  };
  const setInterval = window.setInterval;
  window.setInterval = (f, ms, ...rest) => setInterval(typeof f === 'function' ? timed(f, 'interval') : f, ms, ...rest);
  const setTimeout = window.setTimeout;
  window.setTimeout = (f, ms, ...rest) => setTimeout(typeof f === 'function' ? timed(f, 'timeout') : f, ms, ...rest);
  const requestAnimationFrame = window.requestAnimationFrame;
  window.requestAnimationFrame = (f) => requestAnimationFrame(timed(f, 'frame'));
  document.addEventListener('DOMContentLoaded', () => {
    new MutationObserver(() => { window.checkedAt ??= performance.now(); })
      .observe(document.getElementById('check'), { childList: true, characterData: true, subtree: true });
  });
}

async function open(browser, file) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1366, height: 768 });
  await page.evaluateOnNewDocument(instrument);
  await page.goto(`file://${path.resolve(file)}`);
  await page.waitForFunction(() => window.lab?.ready === true && window.checkedAt !== undefined, { timeout: 60000 });
  return { page, close: () => context.close() };
}

// Each page opened in turn, `opens` times over, so that a load on the
// machine that comes and goes weighs on every page alike.
async function readyTimes(browser) {
  const times = new Map(pages.map(([name]) => [name, { ready: [], checked: [] }]));
  for (let i = 0; i < opens; ++i) {
    for (const [name, file] of pages) {
      const { page, close } = await open(browser, file);
      const [ready, checked] = await page.evaluate(() => [window.readyAt, window.checkedAt]);
      times.get(name).ready.push(ready);
      times.get(name).checked.push(checked);
      await close();
    }
  }
  return new Map([...times].map(([name, { ready, checked }]) =>
    [name, { readyMs: round(median(ready)), firstCheckMs: round(median(checked)) }]));
}

// Frames at 60 a second for `seconds`: the work of each frame, as the log
// fills and once it is full (200 rows), and the frames a second it gives.
async function running(browser, file, seconds = 8) {
  const { page, close } = await open(browser, file);
  await page.click('#initialize');
  await page.evaluate(() => { window.work.length = 0; });
  const started = await page.evaluate(() => performance.now());
  await page.click('#run');
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  await page.click('#run');
  const { work, frames } = await page.evaluate(() => ({ work: window.work, frames: window.lab.frames.length }));
  await close();
  // The log holds 200 rows after 200 frames: the first 100 frames against
  // the frames once it is full.
  const ticks = work.filter(([kind]) => kind === 'interval');
  const full = ticks.length > 220 ? ticks[210][1] : Infinity;
  const costOf = (from, to) => {
    const inside = work.filter(([, at]) => at >= from && at < to);
    const count = inside.filter(([kind]) => kind === 'interval').length;
    return count ? inside.reduce((sum, [, , ms]) => sum + ms, 0) / count : null;
  };
  const early = ticks.length > 100 ? ticks[100][1] : Infinity;
  const last = ticks.at(-1)?.[1] ?? started;
  const fullTicks = ticks.filter(([, at]) => at >= full).length;
  // The frame's own handler, and what else runs (the log drawn, the
  // editor's animation frames), per frame, once the log is full.
  const split = (kinds) => {
    const inside = work.filter(([k, at]) => kinds.includes(k) && at >= full);
    return round(inside.reduce((sum, [, , ms]) => sum + ms, 0) / Math.max(1, fullTicks), 2);
  };
  return {
    frames,
    handlerFullMs: split(['interval']),
    otherFullMs: split(['timeout', 'frame']),
    perFrameEmptyMs: round(costOf(started, early), 2),
    perFrameFullMs: round(costOf(full, Infinity), 2),
    fpsFull: round(fullTicks / ((last - full) / 1000)),
  };
}

// Typing in a 2 MB file: how soon the check shows after each keystroke,
// the slowest keystroke's event and the longest task (where the engine
// tells of either).
async function typing(browser, file) {
  const { page, close } = await open(browser, file);
  const checks = await page.evaluate(() => window.lab.checks());
  await page.evaluate((t) => window.lab.paste(t), bigSettingsText());
  await page.waitForFunction((n) => window.lab.checks() > n, { timeout: 60000 }, checks);
  const { latency, slowest, longest } = await timeTyping(page, 9);
  await close();
  return { checkAfterKeyMs: round(median(latency)), slowestKeyMs: round(slowest),
    longestTaskMs: round(longest) };
}

for (const engine of engines) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dravenlox-speed-'));
  const browser = await launch({ engine, profile });
  try {
    const ready = await readyTimes(browser);
    for (const [name, file] of pages) {
      const figures = { page: name, engine, ...ready.get(name), ...await running(browser, file),
        ...await typing(browser, file) };
      console.log(JSON.stringify(figures));
    }
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}
