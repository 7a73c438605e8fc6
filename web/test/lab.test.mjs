// The Lab in a real browser: Debian's Chromium, headless, driven through the
// page's own controls, against the Linux dravenlox-host.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const PAGE = process.env.LAB_PAGE;
const HOST = process.env.DRAVENLOX_HOST;
const EXAMPLES = process.env.EXAMPLES;
for (const [name, value] of Object.entries({ LAB_PAGE: PAGE, DRAVENLOX_HOST: HOST, EXAMPLES })) {
  assert.ok(value && fs.existsSync(value), `${name} must name an existing file (${value})`);
}

let browser;
let scratch;
before(async () => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'dravenlox-lab-'));
  browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    userDataDir: path.join(scratch, 'profile'),
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
});
after(async () => {
  await browser?.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

// A fresh page, as an author opens it from disk: what it logs and asks for.
async function openLab({ width = 1280, height = 900, before } = {}) {
  const page = await browser.newPage();
  if (before) await before(page);
  await page.setViewport({ width, height });
  const problems = [];
  const requests = [];
  page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
  page.on('pageerror', (e) => problems.push(String(e)));
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));
  page.on('request', (r) => requests.push(r.url()));
  const started = performance.now();
  await page.goto(pathToFileURL(PAGE).href);
  await page.waitForFunction(() => window.lab?.ready === true);
  return { page, problems, requests, loadMs: performance.now() - started };
}

function host(...args) {
  const run = spawnSync(HOST, args, { encoding: 'utf8' });
  return { status: run.status, stdout: run.stdout, stderr: run.stderr };
}

// Plays one session line through the page's controls, as a person would.
async function play(page, line) {
  const words = line.replace(/#.*/, '').trim().split(/\s+/).filter(Boolean);
  if (words.length === 0) return;
  const [verb, arg] = words;
  const setValue = (selector, value, event) => page.$eval(selector, (el, v, e) => {
    el.value = v;
    el.dispatchEvent(new Event(e, { bubbles: true }));
  }, value, event);
  switch (verb) {
    case 'settings': case 'version': case 'expect':
      return; // the settings are the example's; the rest are no calls
    case 'vehicle': return setValue('#notches', arg, 'change');
    case 'initialize': return page.click('#initialize');
    case 'brake': case 'power': return setValue(`#${verb}`, arg, 'input');
    case 'reverser': return page.click(`[data-reverser="${arg}"]`);
    case 'key': return page.click(`[data-key="${arg}"]`);
    case 'frame': return page.click('#frame');
    case 'frames':
      for (let i = 0; i < Number(arg); ++i) await page.click('#frame');
      return;
    default: throw new Error(`no control for '${line}'`);
  }
}

function frames(jsonLines) {
  return jsonLines.map((line) => JSON.parse(line)).filter((o) => 'frame' in o);
}

test('the page loads from disk with no console error and no network request', async () => {
  const { page, problems, requests, loadMs } = await openLab();
  const bytes = fs.statSync(PAGE).size;
  console.log(`page: ${bytes} bytes, ready in ${loadMs.toFixed(0)} ms`);
  assert.deepEqual(problems, []);
  assert.deepEqual(requests.filter((u) => !u.startsWith('file:') && !u.startsWith('data:')), []);
  // The starter file, checked, with no warning.
  const check = await page.$eval('#check', (el) => el.textContent);
  assert.match(check, /no warnings/);
  await page.close();
});

test('at 200 % zoom the page needs no sideways scrolling', async () => {
  const { page } = await openLab({ width: 640, height: 450 });
  const overflow = await page.evaluate(() =>
    document.documentElement.scrollWidth - document.documentElement.clientWidth);
  assert.ok(overflow <= 0, `the page is ${overflow} px too wide`);
  await page.close();
});

for (const example of ['defaults', 'two-left-three-right', 'no-interlock']) {
  test(`examples/${example}.session played on the page gives dravenlox-host's frames`, async () => {
    const ini = path.join(EXAMPLES, `${example}.ini`);
    const session = path.join(EXAMPLES, `${example}.session`);
    const tool = host('run', '--json', '--settings', ini, session);
    assert.equal(tool.status, 0, tool.stderr);
    const { page, problems } = await openLab();
    await page.select('#example', example);
    for (const line of fs.readFileSync(session, 'utf8').split('\n')) await play(page, line);
    const shown = await page.evaluate(() => window.lab.frames.slice());
    assert.deepEqual(frames(shown), frames(tool.stdout.trim().split('\n')));
    assert.deepEqual(problems, []);
    await page.close();
  });
}

test('a settings file with mistakes shows the warnings dravenlox-host check gives', async () => {
  const text = '\uFEFF[SetSpec]\nECB=0\n[Output\nKeySwState=300\n[KeyAssign]\nTurnLeft=e\n' +
    'TurnRight=H ; right\n[SetSpecs]\nLeftKeySw=-2\n';
  const file = path.join(scratch, 'mistakes.ini');
  fs.writeFileSync(file, text);
  const tool = host('check', '--json', file);
  assert.equal(tool.status, 1);
  const expected = JSON.parse(tool.stdout).warnings;
  assert.ok(expected.length >= 5, tool.stdout);
  const { page } = await openLab();
  await page.$eval('#ini', (el, t) => {
    el.value = t;
    el.dispatchEvent(new Event('input', { bubbles: true }));
  }, text);
  await page.waitForFunction(() => /\d+ warnings?:/.test(document.querySelector('#check').textContent));
  const report = await page.evaluate(() => window.lab.report());
  assert.deepEqual(report.warnings, expected);
  await page.close();
});

test('a file opened from disk keeps its UTF-8 byte order mark, as Windows reads it', async () => {
  const file = path.join(scratch, 'with-mark.ini');
  fs.writeFileSync(file, '\uFEFF[SetSpec]\nECB=0\n');
  const { page } = await openLab();
  const input = await page.$('#file');
  await input.uploadFile(file);
  await page.waitForFunction(() => /\d+ warnings?:/.test(document.querySelector('#check').textContent));
  const report = await page.evaluate(() => window.lab.report());
  assert.match(report.warnings[0], /^line 1: a UTF-8 byte order mark stands before \[SetSpec\]/);
  await page.close();
});

test('Save as session replays with dravenlox-host against the Linux module', async () => {
  const ini = fs.readFileSync(path.join(EXAMPLES, 'two-left-three-right.ini'), 'utf8');
  const { page, problems } = await openLab();
  await page.select('#example', 'two-left-three-right');
  // A first run, then a second: the session holds the second, from a module
  // that has run frames before (its sounds then start idle, not at 0).
  for (const line of ['vehicle 6', 'initialize', 'frame', 'frame', 'initialize', 'reverser 0',
    'brake 7', 'key G', 'frame', 'key H', 'key H', 'frame', 'frames 2']) {
    await play(page, line);
  }
  // The keyboard turns the key too: 'h' is host key H.
  await page.focus('#frame');
  await page.keyboard.press('h');
  await page.click('#frame');
  await page.click('#save');
  const text = await page.$eval('#session', (el) => el.textContent);
  assert.equal(text, await page.evaluate(() => window.lab.sessionText()));
  assert.match(text, /key H\nframe\nexpect brake=7 power=0 reverser=0 panel\[200\]=21 /);
  assert.equal(text.match(/^expect /gm).length, 5);
  const settings = path.join(scratch, 'Dravenlox.ini');
  const saved = path.join(scratch, 'lab.session');
  fs.writeFileSync(settings, ini);
  fs.writeFileSync(saved, text);
  const replay = host('run', '--settings', settings, saved);
  assert.equal(replay.status, 0, `${replay.stderr}\n${text}`);
  assert.deepEqual(problems, []);
  await page.close();
});

test('frames run at 60 a second until stopped, and not after', async () => {
  const { page, problems } = await openLab({
    // The pace asked of the browser, seen as the page asks it.
    before: (p) => p.evaluateOnNewDocument(() => {
      const setInterval = window.setInterval;
      window.asked = [];
      window.setInterval = (f, ms, ...rest) => {
        window.asked.push(ms);
        return setInterval(f, ms, ...rest);
      };
    }),
  });
  await page.click('#initialize');
  await page.click('#run');
  // However busy the machine, frames come; the test waits for them rather
  // than for a time.
  await page.waitForFunction(() => window.lab.frames.length >= 10);
  await page.click('#run');
  const count = await page.evaluate(() => window.lab.frames.length);
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.equal(await page.evaluate(() => window.lab.frames.length), count, 'frames after stop');
  assert.equal(await page.$eval('#run', (el) => el.getAttribute('aria-pressed')), 'false');
  const asked = await page.evaluate(() => window.asked);
  assert.ok(asked.some((ms) => Math.abs(ms - 1000 / 60) < 0.01), `intervals asked: ${asked}`);
  assert.deepEqual(problems, []);
  await page.close();
});
