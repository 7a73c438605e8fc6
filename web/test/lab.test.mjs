// The Lab in a real browser, Debian's Chromium or Firefox ESR (LAB_BROWSER),
// headless, driven through the page's own controls, against the Linux
// dravenlox-host.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launch, openPage, setValue } from './browser.mjs';
import { bigSettingsText, timeTyping } from './typing.mjs';

const PAGE = process.env.LAB_PAGE;
const HOST = process.env.DRAVENLOX_HOST;
const EXAMPLES = process.env.EXAMPLES;
const ENGINE = process.env.LAB_BROWSER ?? 'chromium';
for (const [name, value] of Object.entries({ LAB_PAGE: PAGE, DRAVENLOX_HOST: HOST, EXAMPLES })) {
  assert.ok(value && fs.existsSync(value), `${name} must name an existing file (${value})`);
}
const AXE = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

let browser;
let scratch;
before(async () => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'dravenlox-lab-'));
  browser = await launch({ engine: ENGINE, profile: path.join(scratch, 'profile') });
});
after(async () => {
  await browser?.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

// A fresh page, as an author opens it from disk: what it logs and asks for.
// Each page starts with no text kept from an earlier one.
function openLab({ within = browser, ...options } = {}) {
  return openPage(within, PAGE, options);
}

function host(...args) {
  const run = spawnSync(HOST, args, { encoding: 'utf8' });
  return { status: run.status, stdout: run.stdout, stderr: run.stderr };
}

// Sets the settings text as a paste would, and waits for its check.
async function paste(page, text) {
  const checks = await page.evaluate(() => window.lab.checks());
  await page.evaluate((t) => window.lab.paste(t), text);
  await page.waitForFunction((n) => window.lab.checks() > n, {}, checks);
}

// Plays one session line through the page's controls, as a person would.
async function play(page, line) {
  const words = line.replace(/#.*/, '').trim().split(/\s+/).filter(Boolean);
  if (words.length === 0) return;
  const [verb, arg] = words;
  switch (verb) {
    case 'settings': case 'version': case 'expect':
      return; // the settings are the example's; the rest are no calls
    case 'vehicle': return setValue(page, '#notches', arg, 'change');
    case 'initialize': return page.click('#initialize');
    case 'brake': case 'power': return setValue(page, `#${verb}`, arg, 'input');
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

// dravenlox-host's frames for a run with `--settings settings`. The module's
// own words name the file it read: the host names it by its path, while the
// module in the page reads a Dravenlox.ini of its own.
function hostFrames(stdout, settings) {
  const named = (text) => text.replaceAll(path.resolve(settings), 'Dravenlox.ini');
  return frames(stdout.trim().split('\n')).map((frame) => ({
    ...frame,
    calls: frame.calls.map(named),
    callData: frame.callData.map((call) => ('said' in call ? { ...call, said: named(call.said) } : call)),
  }));
}

async function shownFrames(page) {
  return frames(await page.evaluate(() => window.lab.frames.slice()));
}

async function loadExample(page, name) {
  await page.select('#example', name);
  await page.click('#load-example');
  await page.waitForFunction(() => window.lab.checks() > 0);
}

async function axe(page) {
  await page.addScriptTag({ content: fs.readFileSync(AXE, 'utf8') });
  const result = await page.evaluate(async () => {
    const r = await window.axe.run(document, { resultTypes: ['violations'] });
    return r.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
  return result;
}

// The page served over http from this machine, as an author may serve it:
// the server answers the page, and nothing else.
async function serve(file) {
  const server = http.createServer((request, response) => {
    if (request.url === '/dravenlox-lab.html') {
      response.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
      response.end(fs.readFileSync(file));
    } else {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/dravenlox-lab.html`, close: () => server.close() };
}

for (const from of ['disk', 'http']) {
  test(`the page loads from ${from} with no error and no request beyond itself, and shows the file from the start`, async () => {
    const server = from === 'http' ? await serve(PAGE) : null;
    try {
      const { page, problems, requests, loadMs } = await openLab({ url: server?.url });
      const bytes = fs.statSync(PAGE).size;
      console.log(`${ENGINE}: page of ${bytes} bytes from ${from}, ready in ${loadMs.toFixed(0)} ms`);
      // The browser asks for no icon either, which the page's policy would refuse.
      assert.deepEqual(problems, []);
      assert.deepEqual(requests.filter((u) => u !== (server?.url ?? u) && !u.startsWith('file:') &&
        !u.startsWith('data:') && !u.startsWith('blob:')), []);
      assert.match(await page.$eval('#check', (el) => el.textContent), /no warnings/);
      // What the simulator does first, a vehicle and a start of a run, is done:
      // the key and the controls show the file's settings, not all zero.
      assert.match(await page.$eval('#key-status', (el) => el.textContent), /off.*brake at emergency/);
      // The starter has right positions only: D just brings the key back.
      assert.match(await page.$eval('.key-ends', (el) => el.textContent),
        /D only turns back toward off: there are no left positions.*E turns right/);
      assert.equal(await page.$eval('#brake', (el) => el.max), '9');
      assert.match(await page.$eval('#log tbody', (el) => el.textContent), /vehicle 8: emergency brake is 9/);
      await page.close();
    } finally {
      server?.close();
    }
  });
}

for (const example of ['defaults', 'two-left-three-right', 'no-interlock']) {
  test(`examples/${example}.session played on the page gives dravenlox-host's frames`, async () => {
    const ini = path.join(EXAMPLES, `${example}.ini`);
    const session = path.join(EXAMPLES, `${example}.session`);
    const tool = host('run', '--json', '--settings', ini, session);
    assert.equal(tool.status, 0, tool.stderr);
    const { page, problems } = await openLab();
    await loadExample(page, example);
    for (const line of fs.readFileSync(session, 'utf8').split('\n')) await play(page, line);
    assert.deepEqual(await shownFrames(page), hostFrames(tool.stdout, ini));
    assert.deepEqual(problems, []);
    await page.close();
  });
}

test('a settings file with mistakes shows the warnings dravenlox-host check gives', async () => {
  const text = '\uFEFF[SetSpec]\nECB=0\n[Output\nKeySwState=300\n[KeyAssign]\nTurnLeft=e\n' +
    'TurnRight=H ; right\n[SetSpecs]\nLeftKeySw=-2\n';
  const file = path.join(scratch, 'mistakes.ini');
  // The page saves text as a file with CRLF and no byte order mark.
  fs.writeFileSync(file, text.slice(1).replaceAll('\n', '\r\n'));
  const tool = host('check', '--json', file);
  assert.equal(tool.status, 1);
  const expected = JSON.parse(tool.stdout).warnings;
  assert.ok(expected.length >= 5, tool.stdout);
  const { page } = await openLab();
  await paste(page, text);
  assert.deepEqual((await page.evaluate(() => window.lab.report())).warnings, expected);
  await page.close();
});

// Opened files are read by the module as their bytes, whatever they are.
const FILES = {
  'big-endian UTF-16': Buffer.concat([Buffer.from([0xFE, 0xFF]),
    Buffer.from('[SetSpec]\r\nECB=0\r\nRightKeySw=3\r\n[KeyIndexRight]\r\n1=77\r\n', 'utf16le').swap16()]),
  'UTF-8 with a byte order mark': Buffer.from('\uFEFF[SetSpec]\nECB=0\n[KeyIndexRight]\n1=77\n'),
  'little-endian UTF-16': Buffer.concat([Buffer.from([0xFF, 0xFE]),
    Buffer.from('[SetSpec]\r\nECB=0\r\n[KeyIndexRight]\r\n1=77\r\n', 'utf16le')]),
  'ANSI with a letter beyond ASCII': Buffer.from('; M\xFCller\r\n[SetSpec]\r\nECB=0\r\n', 'latin1'),
};
for (const [kind, bytes] of Object.entries(FILES)) {
  test(`a ${kind} file opened in the page runs as in dravenlox-host`, async () => {
    const file = path.join(scratch, `opened-${kind.replace(/\W+/g, '-')}.ini`);
    fs.writeFileSync(file, bytes);
    // With the interlock off the driver's brake passes while the key is off.
    const lines = ['vehicle 8', 'initialize', 'reverser 0', 'brake 5', 'frame', 'brake 9', 'key E',
      'frame'];
    const session = path.join(scratch, 'opened.session');
    fs.writeFileSync(session, `${lines.join('\n')}\n`);
    const tool = host('run', '--json', '--settings', file, session);
    assert.equal(tool.status, 0, tool.stderr);
    const checked = host('check', '--json', file);
    const { page, problems } = await openLab();
    const input = await page.$('#file');
    const checks = await page.evaluate(() => window.lab.checks());
    await input.uploadFile(file);
    await page.waitForFunction((n) => window.lab.checks() > n, {}, checks);
    for (const line of lines) await play(page, line);
    assert.deepEqual(await shownFrames(page), hostFrames(tool.stdout, file));
    assert.deepEqual((await page.evaluate(() => window.lab.report())).warnings,
      JSON.parse(checked.stdout).warnings);
    assert.deepEqual(problems, []);
    await page.close();
  });
}

test('the key status says what the module shows, or that it shows nothing', async () => {
  const { page } = await openLab();
  for (const [element, said] of [['300', /panel element 300 is outside 0 to 255, so the module shows nothing/],
    ['40', /panel element 40 shows 1\./]]) {
    await paste(page, `[SetSpec]\nECB=0\n[Output]\nKeySwState=${element}\n`);
    for (const line of ['initialize', 'reverser 0', 'key E', 'frame']) await play(page, line);
    assert.match(await page.$eval('#key-status', (el) => el.textContent), said);
    const panel = await page.$eval('#out-panel', (el) => el.textContent);
    assert.equal(panel, element === '300' ? 'not written' : '1');
  }
  await page.close();
});

test('the words under the key say what each turn key does, sides without positions too', async () => {
  const { page } = await openLab();
  const ends = () => page.$$eval('#key-turn-left, #key-turn-right', (els) => els.map((e) => e.textContent));
  const at = () => page.$eval('#key-drawing svg', (el) => el.getAttribute('aria-label').replace(/.*now at /, ''));
  const cases = [
    ['LeftKeySw=0\nRightKeySw=2', ['D only turns back toward off: there are no left positions', 'E turns right'],
      ['E', 'E', 'D'], ['R1', 'R2', 'R1']],
    ['LeftKeySw=2\nRightKeySw=0', ['D turns left', 'E only turns back toward off: there are no right positions'],
      ['D', 'D', 'E', 'E', 'E'], ['L1', 'L2', 'L1', 'off', 'off']],
    ['LeftKeySw=0\nRightKeySw=0', ['D does not move the key: there are no positions',
      'E does not move the key: there are no positions'], ['D', 'E'], ['off', 'off'],
    // And the log says why the key stays.
    ['key D: held at off: there are no left positions', 'key E: held at off: there are no right positions']],
    ['LeftKeySw=1\nRightKeySw=1', ['D turns left', 'E turns right'], ['D', 'E', 'E'], ['L1', 'off', 'R1']],
  ];
  for (const [counts, said, keys, positions, logged] of cases) {
    await paste(page, `[SetSpec]\nECB=0\n${counts}\n`);
    await page.click('#initialize');
    assert.deepEqual(await ends(), said, counts);
    // And the key does what the words say.
    await page.click('[data-reverser="0"]');
    const went = [];
    for (const key of keys) {
      await page.click(`[data-key="${key}"]`);
      went.push(await at());
    }
    assert.deepEqual(went, positions, counts);
    if (logged) {
      await page.click('#frame');
      const calls = await page.$eval('#log tbody tr:last-child td.calls', (el) => el.textContent.split('\n'));
      assert.deepEqual(calls.filter((line) => line.startsWith('key ')).slice(-logged.length), logged, counts);
    }
  }
  await page.close();
});

test('a run started with nothing run in it leaves one start row in the frames, not one per Load', async () => {
  const { page } = await openLab();
  const starts = () => page.$$eval('#log tbody tr', (rows) => rows.map((r) => (r.classList.contains('start') ? 'start' : 'frame')));
  assert.deepEqual(await starts(), ['start']);
  await loadExample(page, 'defaults');
  await loadExample(page, 'two-left-three-right');
  const file = path.join(scratch, 'starts.ini');
  fs.writeFileSync(file, '[SetSpec]\nLeftKeySw=4\n');
  const checks = await page.evaluate(() => window.lab.checks());
  await (await page.$('#file')).uploadFile(file);
  await page.waitForFunction((n) => window.lab.checks() > n, {}, checks);
  assert.deepEqual(await starts(), ['start']);
  // The one row left tells of the run started last.
  assert.match(await page.$eval('#log tr.start', (el) => el.textContent), /4 left and 1 right positions/);
  await page.click('#frame');
  await loadExample(page, 'defaults');
  await loadExample(page, 'defaults');
  assert.deepEqual(await starts(), ['start', 'frame', 'start']);
  // The core keeps the same rows: each start is told again in Japanese.
  await page.select('#language', 'ja');
  assert.deepEqual(await starts(), ['start', 'frame', 'start']);
  const told = await page.$$eval('#log tr.start td.calls', (cells) => cells.map((c) => c.textContent));
  for (const text of told) assert.match(text, /^[^\n]*[\u3040-\u30ff][^\n]*\nvehicle 8: [^\n]*[\u3040-\u30ff\u4e00-\u9fff]/);
  assert.match(told[0], /4 left and 1 right positions/);
  await page.select('#language', 'en');
  await page.close();
});

test('the vehicle\'s notch counts take whole numbers only, each sets its handle\'s travel, and a saved session replays', async () => {
  const { page, problems } = await openLab();
  const counts = [
    // The field, its handle and the handle's travel before and after a
    // count of 12: the brake's reaches emergency, one beyond its notches.
    ['notches', 'brake', '9', '13'],
    ['power-notches', 'power', '5', '12'],
  ];
  for (const [field, handle, before, after] of counts) {
    for (const typed of ['99999999999', '-3', '1e3', '0', 'seven']) {
      await setValue(page, `#${field}`, typed, 'change');
      assert.equal(await page.$eval(`#${field}`, (el) => el.getAttribute('aria-invalid')), 'true', typed);
      assert.match(await page.$eval(`#${field}-error`, (el) => el.textContent), /whole number from 1 to 255/);
      assert.equal(await page.$eval(`#${handle}`, (el) => el.max), before, `${field}: ${typed}`);
    }
    await setValue(page, `#${field}`, '12', 'change');
    assert.equal(await page.$eval(`#${field}`, (el) => el.getAttribute('aria-invalid')), null);
    assert.equal(await page.$eval(`#${field}-error`, (el) => el.textContent), '');
    await play(page, 'initialize');
    assert.equal(await page.$eval(`#${handle}`, (el) => el.max), after, field);
  }
  // Power beyond 5 notches reaches the train, as 'power 12' does in the tool.
  for (const line of ['reverser 0', 'brake 13', 'power 12', 'key E', 'frame']) await play(page, line);
  assert.equal((await shownFrames(page)).at(-1).power, 12);
  const session = path.join(scratch, 'notches.session');
  fs.writeFileSync(session, await page.evaluate(() => window.lab.sessionText()));
  assert.match(fs.readFileSync(session, 'utf8'), /^power 12$/m);
  fs.writeFileSync(path.join(scratch, 'Dravenlox.ini'), await page.evaluate(() => window.lab.text()));
  const replay = host('run', '--settings', path.join(scratch, 'Dravenlox.ini'), session);
  assert.equal(replay.status, 0, replay.stdout + replay.stderr);
  assert.deepEqual(problems, []);
  await page.close();
});

test('typed settings are never replaced without asking, and are kept across a reload', async () => {
  const { page } = await openLab();
  const mine = '[SetSpec]\n; mine\nECB=0\n';
  await paste(page, mine);
  // Moving through the list changes nothing.
  await page.focus('#example');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  assert.equal(await page.evaluate(() => window.lab.text()), mine);
  // Load asks first; no leaves the text as it is.
  const answers = [false, true];
  const asked = [];
  page.on('dialog', async (dialog) => {
    asked.push(dialog.message());
    await (answers.shift() ? dialog.accept() : dialog.dismiss());
  });
  await page.click('#load-example');
  assert.equal(asked.length, 1);
  assert.equal(await page.evaluate(() => window.lab.text()), mine);
  await page.click('#load-example');
  assert.equal(asked.length, 2);
  assert.notEqual(await page.evaluate(() => window.lab.text()), mine);
  // Undo brings the text back.
  await page.focus('.cm-content');
  await page.keyboard.down('Control');
  await page.keyboard.press('z');
  await page.keyboard.up('Control');
  await page.waitForFunction((t) => window.lab.text() === t, {}, mine);
  // And a reload keeps it.
  await new Promise((resolve) => setTimeout(resolve, 700));
  await page.reload();
  await page.waitForFunction(() => window.lab?.ready === true);
  assert.equal(await page.evaluate(() => window.lab.text()), mine);
  assert.match(await page.$eval('#file-note', (el) => el.textContent), /last visit/);
  await page.close();
});

test('Save Dravenlox.ini gives bytes Windows reads as meant, which check reads clean', async () => {
  const { page } = await openLab();
  const saved = async () => Buffer.from(await page.evaluate(() => Array.from(window.lab.savedIni())));
  await paste(page, '[SetSpec]\nECB=0\nLeftKeySw=1\n[KeyIndexLeft]\n1=4\n');
  await page.click('#save-ini');
  let bytes = await saved();
  assert.equal(bytes.toString('latin1'), '[SetSpec]\r\nECB=0\r\nLeftKeySw=1\r\n[KeyIndexLeft]\r\n1=4\r\n');
  assert.match(await page.$eval('#file-note', (el) => el.textContent), /plain ASCII with CRLF/);
  const file = path.join(scratch, 'saved', 'Dravenlox.ini');
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, bytes);
  const checked = host('check', file);
  assert.equal(checked.status, 0, checked.stdout);
  assert.match(checked.stdout, /no warnings/);
  // A comment beyond ASCII: UTF-8 without a mark, and said so.
  await paste(page, '\uFEFF; Zugführer 車両\n[SetSpec]\nECB=0\n');
  await page.click('#save-ini');
  bytes = await saved();
  assert.equal(bytes.toString('utf8'), '; Zugführer 車両\r\n[SetSpec]\r\nECB=0\r\n');
  assert.match(await page.$eval('#file-note', (el) => el.textContent), /UTF-8 without a byte order mark/);
  fs.writeFileSync(file, bytes);
  assert.equal(host('check', file).status, 0);
  await page.close();
});

test('the note of Save Dravenlox.ini says where characters beyond ASCII are, and claims no more than is so', async () => {
  const { page } = await openLab();
  const file = path.join(scratch, 'beyond', 'Dravenlox.ini');
  fs.mkdirSync(path.dirname(file), { recursive: true });
  const cases = [
    // Text, what the note says, and whether the settings read the same.
    ['[SetSpec]\nECB=0\n[KeyAssign]\nTurnRight=\uFF28\n', /line 4, a setting: Windows may read that line's value otherwise/, false],
    ['; Zugf\u00FChrer\n[SetSpec]\n  # \u8ECA\u4E21\nECB=0\n', /line 1, a comment, and all of them are in comments: Windows reads the settings the same/, true],
    ['; Zugf\u00FChrer\n[SetSpec]\nECB=0\n[KeyAssign]\nTurnRight=\uFF28\n', /line 1, a comment, but line 5, a setting, holds some too/, false],
    ['[SetSpec]\nECB=0\n[KeyAssign\u00E9]\nTurnRight=H\n', /line 3, a section header: Windows may read that section's name otherwise/, false],
  ];
  for (const [text, said, same] of cases) {
    await paste(page, text);
    await page.click('#save-ini');
    const note = await page.$eval('#file-note', (el) => el.textContent);
    assert.match(note, said);
    assert.equal(/reads the settings the same/.test(note), same, note);
    // What the note claims, check finds of the bytes saved: only a file
    // whose every such character is in a comment reads as meant (the
    // full-width letters as plain ones, the others left out).
    fs.writeFileSync(file, Buffer.from(await page.evaluate(() => Array.from(window.lab.savedIni()))));
    const meant = path.join(path.dirname(file), 'meant.ini');
    fs.writeFileSync(meant, text.normalize('NFKC').replace(/[^\0-\x7F]/g, '').replaceAll('\n', '\r\n'));
    const values = (f) => JSON.parse(host('check', '--json', f).stdout).settings;
    assert.equal(JSON.stringify(values(file)) === JSON.stringify(values(meant)), same, text);
  }
  await page.close();
});

// The lines of `after` that differ from `before`.
function changedLines(before, after) {
  const a = before.split('\n');
  const b = after.split('\n');
  const changed = [];
  for (let i = 0; i < Math.max(a.length, b.length); ++i) {
    if ((a[i] ?? '') !== (b[i] ?? '')) changed.push(`${i + 1}: ${a[i] ?? ''} -> ${b[i] ?? ''}`);
  }
  return changed;
}

test('the form writes into the text line by line, and the text fills the form', async () => {
  const { page, problems } = await openLab();
  const text = '; my train\n[SetSpec]\nECB=1 \n; counts\nLeftKeySw=2\nRightKeySw=1\n' +
    '[Output]\nKeySwState=252\n; other stuff\n[Mine]\nx=1\n[KeyAssign]\nTurnLeft=D\n';
  await paste(page, text);
  // Text to form.
  assert.equal(await page.$eval('#f-ECB', (el) => el.checked), true);
  assert.equal(await page.$eval('#f-LeftKeySw', (el) => el.value), '2');
  assert.equal(await page.$eval('#f-TurnRight', (el) => el.value), 'E');
  const steps = [
    [() => page.click('#f-ECB'), ['3: ECB=1  -> ECB=0 ']],
    [() => setValue(page, '#f-RightKeySw', '3', 'change'), ['6: RightKeySw=1 -> RightKeySw=3']],
    [() => setValue(page, '#f-KeySwState', '40', 'change'), ['8: KeySwState=252 -> KeySwState=40']],
    [() => setValue(page, '#f-KeyOpSound', '21', 'change'),
      ['9: ; other stuff -> KeyOpSound=21', '10: [Mine] -> ; other stuff', '11: x=1 -> [Mine]',
        '12: [KeyAssign] -> x=1', '13: TurnLeft=D -> [KeyAssign]', '14:  -> TurnLeft=D']],
    [() => page.select('#f-TurnRight', 'H'), ['15:  -> TurnRight=H']],
  ];
  for (const [act, expected] of steps) {
    const before = await page.evaluate(() => window.lab.text());
    const checks = await page.evaluate(() => window.lab.checks());
    await act();
    await page.waitForFunction((n) => window.lab.checks() > n, {}, checks);
    const now = await page.evaluate(() => window.lab.text());
    assert.deepEqual(changedLines(before, now), expected);
  }
  // A bad number is refused in place, and the text stays.
  const before = await page.evaluate(() => window.lab.text());
  await setValue(page, '#f-LeftKeySw', '5000', 'change');
  assert.equal(await page.$eval('#f-LeftKeySw', (el) => el.getAttribute('aria-invalid')), 'true');
  assert.match(await page.$eval('#form-error', (el) => el.textContent), /from 0 to 1024/);
  assert.equal(await page.evaluate(() => window.lab.text()), before);
  // A position of the key, chosen in the drawing, takes its value.
  await page.click('#initialize');
  await page.click('#key-drawing [aria-label^="L2"]');
  assert.equal(await page.$eval('#f-position', (el) => el.value), '-2');
  const checks = await page.evaluate(() => window.lab.checks());
  await setValue(page, '#f-position', '12', 'change');
  await page.waitForFunction((n) => window.lab.checks() > n, {}, checks);
  const after = await page.evaluate(() => window.lab.text());
  assert.deepEqual(changedLines(before, after).slice(-2), ['17:  -> [KeyIndexLeft]', '18:  -> 2=12']);
  assert.deepEqual(problems, []);
  await page.close();
});

test('the form shows every position\'s own value, the defaults too, of a key with one value given', async () => {
  const { page, problems } = await openLab();
  await paste(page, '[SetSpec]\nRightKeySw=12\n[KeyIndexRight]\n5=100\n');
  for (const line of ['initialize', 'reverser 0', 'brake 9']) await play(page, line);
  const shown = [];
  for (let p = 1; p <= 12; ++p) {
    // The drawing shows the positions near the key: turn it there first.
    await play(page, 'key E');
    await page.click(`#key-drawing [aria-label^="R${p},"]`);
    shown.push(await page.$eval('#f-position', (el) => el.value));
  }
  assert.deepEqual(shown, ['1', '2', '3', '4', '100', '6', '7', '8', '9', '10', '11', '12']);
  // Any position is chosen by its number as well, however far from the key.
  await play(page, 'initialize');
  const byNumber = [];
  for (const p of [12, 5, 1]) {
    await setValue(page, '#f-position-at', String(p), 'change');
    byNumber.push(await page.$eval('#f-position', (el) => el.value));
  }
  assert.deepEqual(byNumber, ['12', '100', '1']);
  await setValue(page, '#f-position-at', '13', 'change');
  assert.match(await page.$eval('#form-error', (el) => el.textContent), /from 0 to 12/);
  assert.deepEqual(problems, []);
  await page.close();
});

// The files an author may open, each in its own encoding, with a comment
// beyond ASCII: what a form's edit and a save must leave as it was.
const utf16 = (text, big) => {
  const units = Buffer.from(text, 'utf16le');
  if (big) units.swap16();
  return Buffer.concat([Buffer.from(big ? [0xFE, 0xFF] : [0xFF, 0xFE]), units]);
};
const OPENED = [
  // Name, bytes, encoding to show them in, whether Windows reads them.
  ['ANSI in code page 932', Buffer.from('5b53657453706563 5d0d0a 3b20 8945 82c9 89f1 82b7 0d0a 4543423d310d0a'.replace(/ /g, ''), 'hex'), 'shift_jis', true],
  ['ANSI in code page 1252', Buffer.from('; M\xFCller\r\n[SetSpec]\r\nECB=1\r\n', 'latin1'), 'windows-1252', true],
  ['UTF-8', Buffer.from('[SetSpec]\n; 右に回す\nECB=1\n'), 'utf-8', true],
  ['UTF-8 with a mark before its header', Buffer.from('\uFEFF[SetSpec]\r\nECB=1\r\n; 右\r\n'), 'utf-8', true],
  ['UTF-8 with a mark on a comment', Buffer.from('\uFEFF; 右\r\n[SetSpec]\r\nECB=1\r\n'), 'utf-8', true],
  ['UTF-16 little-endian', utf16('[SetSpec]\r\n; 右に回す\r\nECB=1\r\n', false), 'utf-16le', true],
  ['UTF-16 big-endian', utf16('[SetSpec]\r\n; 右に回す\r\nECB=1\r\n', true), 'utf-16be', false],
];
// A file's lines, each as its bytes spell them (UTF-16 as text).
function linesOf(bytes) {
  const b = Buffer.from(bytes);
  if (b[0] === 0xFF && b[1] === 0xFE) return b.subarray(2).toString('utf16le').split(/\r\n|\n/);
  if (b[0] === 0xFE && b[1] === 0xFF) return Buffer.from(b.subarray(2)).swap16().toString('utf16le').split(/\r\n|\n/);
  return b.toString('latin1').split(/\r\n|\n/);
}
// A big-endian UTF-16 file is read as none at all: its form waits for the
// step that makes it one Windows reads (tried below).
for (const [kind, bytes, encoding, read] of OPENED.filter(([, , , windowsReads]) => windowsReads)) {
  test(`a form's edits of a file in ${kind} keep every other byte, and the page runs what it saved`, async () => {
    const file = path.join(scratch, `form-${kind.replace(/\W+/g, '-')}.ini`);
    fs.writeFileSync(file, bytes);
    const { page, problems } = await openLab();
    const checks = await page.evaluate(() => window.lab.checks());
    await (await page.$('#file')).uploadFile(file);
    await page.waitForFunction((n) => window.lab.checks() > n, {}, checks);
    if (await page.$eval('#encoding', (el) => !el.disabled)) await page.select('#encoding', encoding);
    assert.equal(await page.$eval('#encoding', (el) => el.value), encoding);
    // The comment reads as its author wrote it.
    assert.match(await page.evaluate(() => window.lab.text()), /; (右|Müller)/);
    for (const act of [() => page.click('#f-ECB'), () => setValue(page, '#f-RightKeySw', '3', 'change')]) {
      const before = await page.evaluate(() => window.lab.checks());
      await act();
      await page.waitForFunction((n) => window.lab.checks() > n, {}, before);
    }
    await page.click('#save-ini');
    const saved = Buffer.from(await page.evaluate(() => Array.from(window.lab.savedIni())));
    // Every line but the edited one is the file's own, mark and all.
    // The file's lines stand in the saved one in their order (the interlock's
    // own line changed where Windows reads it); the others are the edits.
    const kept = linesOf(bytes).filter((line) => line !== 'ECB=1');
    const added = [];
    for (const line of linesOf(saved)) {
      if (line === kept[0]) kept.shift();
      else added.push(line);
    }
    assert.deepEqual(kept, []);
    assert.deepEqual(added.filter((line) => !/^(\[SetSpec\]|ECB=[01]|RightKeySw=3|)$/.test(line)), []);
    assert.deepEqual([...saved.subarray(0, 3)].slice(0, 2), [...bytes.subarray(0, 3)].slice(0, 2));
    assert.ok(!saved.includes(Buffer.from('\uFFFD')) && !saved.includes(Buffer.from('\uFFFD', 'utf16le')), 'no U+FFFD');
    // What the module makes of it: Windows reads the edits where it reads
    // the file at all, and so does the page, which now runs it.
    fs.writeFileSync(file, saved);
    const values = JSON.parse(host('check', '--json', file).stdout).settings;
    assert.equal(values['SetSpec/ECB'].number, read ? 0 : 1, kind);
    assert.equal(values['SetSpec/RightKeySw'].number, read ? 3 : 1, kind);
    assert.match(await page.$eval('#key-status', (el) => el.textContent),
      read ? /held at 0\.$/ : /the brake at emergency/);
    assert.deepEqual(problems, []);
    await page.close();
  });
}

test('opening a file asks before it replaces edited text, as Load does', async () => {
  const { page } = await openLab();
  const mine = '[SetSpec]\n; mine\nECB=0\n';
  await paste(page, mine);
  const file = path.join(scratch, 'other.ini');
  fs.writeFileSync(file, '[SetSpec]\r\nRightKeySw=2\r\n');
  const answers = [false, true];
  const asked = [];
  page.on('dialog', async (dialog) => {
    asked.push(dialog.message());
    await (answers.shift() ? dialog.accept() : dialog.dismiss());
  });
  await (await page.$('#file')).uploadFile(file);
  await page.waitForFunction(() => document.querySelector('#file').value === '');
  assert.equal(asked.length, 1);
  assert.match(asked[0], /other\.ini/);
  assert.equal(await page.evaluate(() => window.lab.text()), mine);
  const checks = await page.evaluate(() => window.lab.checks());
  await (await page.$('#file')).uploadFile(file);
  await page.waitForFunction((n) => window.lab.checks() > n, {}, checks);
  assert.equal(asked.length, 2);
  assert.equal(await page.evaluate(() => window.lab.text()), '[SetSpec]\nRightKeySw=2\n');
  await page.close();
});

// Reloads the page, and waits until it is ready and checked.
async function reload(page) {
  await page.reload();
  await page.waitForFunction(() => window.lab?.ready === true && window.lab.checks() > 0);
}

// What the author sees of the file open and what the module would read.
const openedNow = (page) => page.evaluate(() => ({
  name: document.getElementById('file-name').textContent,
  encoding: document.getElementById('encoding').value,
  text: window.lab.text(),
  bytes: window.lab.bytes(),
}));

// Opens a file through the page's own control, and waits for its check.
async function upload(page, file) {
  const checks = await page.evaluate(() => window.lab.checks());
  await (await page.$('#file')).uploadFile(file);
  await page.waitForFunction((n) => window.lab.checks() > n, {}, checks);
}

test('a reload keeps the file open in any encoding, its name and the edits made to it', async () => {
  const { page, problems } = await openLab();
  page.on('dialog', (dialog) => dialog.accept());
  for (const [kind, bytes, encoding, read] of OPENED) {
    const file = path.join(scratch, `reload-${kind.replace(/\W+/g, '-')}.ini`);
    fs.writeFileSync(file, bytes);
    await upload(page, file);
    if (await page.$eval('#encoding', (el) => !el.disabled)) await page.select('#encoding', encoding);
    // A form's edit, where the module reads the file, and a typed one.
    if (read) {
      const checks = await page.evaluate(() => window.lab.checks());
      await page.click('#f-ECB');
      await page.waitForFunction((n) => window.lab.checks() > n, {}, checks);
    }
    await page.focus('.cm-content');
    await page.keyboard.down('Control');
    await page.keyboard.press('End');
    await page.keyboard.up('Control');
    await page.keyboard.type('; typed');
    const before = await openedNow(page);
    assert.equal(before.encoding, encoding, kind);
    assert.match(before.text, read ? /ECB=0[^]*; typed$/ : /ECB=1[^]*; typed$/, kind);
    await reload(page); // at once: no time for the half second the page waits
    assert.deepEqual(await openedNow(page), before, kind);
    // Saved as it was opened, with the edits.
    await page.click('#save-ini');
    assert.deepEqual(await page.evaluate(() => Array.from(window.lab.savedIni())), before.bytes, kind);
    assert.match(await page.$eval('#file-note', (el) => el.textContent), /as it was opened/, kind);
  }
  assert.deepEqual(problems, []);
  await page.close();
});

test('two tabs keep their own work across reloads, and neither replaces typed text without asking', async () => {
  const { page: first } = await openLab();
  const mine = '[SetSpec]\n; the first tab\'s\nECB=0\n';
  await paste(first, mine);
  await reload(first); // at once: no time for the half second the page waits
  assert.equal(await first.evaluate(() => window.lab.text()), mine);
  // A second tab starts from the first one's work, as a next visit would.
  const { page: second } = await openLab({ beside: first });
  assert.equal(await second.evaluate(() => window.lab.text()), mine);
  const asked = [];
  second.on('dialog', async (dialog) => {
    asked.push(dialog.message());
    await dialog.accept();
  });
  // The first tab goes on.
  const more = `${mine}; more\n`;
  await first.bringToFront();
  await paste(first, more);
  await reload(first);
  await second.bringToFront(); // a tab in the background may wait
  await loadExample(second, 'defaults');
  assert.equal(asked.length, 1, 'Load replaced the first tab\'s text without asking');
  const theirs = '[SetSpec]\n; the second tab\'s\nLeftKeySw=1\n';
  await paste(second, theirs);
  // Kept for the next visit in place of the first tab's, and said so.
  await second.waitForFunction(() => /another Lab tab/.test(document.getElementById('file-note').textContent));
  for (const [page, text] of [[first, more], [second, theirs]]) {
    await page.bringToFront();
    await reload(page);
    assert.equal(await page.evaluate(() => window.lab.text()), text);
  }
  await second.close();
  await first.close();
});

test('the next visit finds the latest edit of any tab, whatever file each has open, and a reload edits nothing over another tab\'s work', async () => {
  // What the page keeps when it goes away, at once.
  const keep = (page) => page.evaluate(() => window.dispatchEvent(new Event('pagehide')));
  const nextVisit = async (beside) => {
    const { page } = await openLab({ beside });
    const seen = await page.evaluate(() => ({ text: window.lab.text(), note: document.getElementById('file-note').textContent }));
    await page.close();
    return seen;
  };
  const { page: first } = await openLab();
  await paste(first, '[SetSpec]\n; the first tab\'s\nECB=0\n');
  await keep(first);
  const { page: second } = await openLab({ beside: first });
  second.on('dialog', (dialog) => dialog.accept());
  // The second tab opens another file, and edits it.
  await second.bringToFront();
  await loadExample(second, 'two-left-three-right');
  const theirs = `${await second.evaluate(() => window.lab.text())}; the second tab's\n`;
  await paste(second, theirs);
  await keep(second);
  // The first tab edits its own file last: that is what the next visit finds.
  await first.bringToFront();
  const later = '[SetSpec]\n; the first tab\'s, later\nECB=0\n';
  await paste(first, later);
  await keep(first);
  const found = await nextVisit(first);
  assert.equal(found.text, later);
  assert.doesNotMatch(found.note, /too big/);
  // The second tab edits last; the first is reloaded and edits nothing.
  await second.bringToFront();
  const last = `${theirs}; and last\n`;
  await paste(second, last);
  await keep(second);
  await first.bringToFront();
  await reload(first);
  await new Promise((resolve) => setTimeout(resolve, 800)); // past the half second a keeping waits
  assert.equal((await nextVisit(first)).text, last);
  await second.close();
  await first.close();
});

test('a file dropped on edited text asks once: Cancel keeps the text, OK opens the file, and one Undo takes it back', async () => {
  const { page, problems } = await openLab();
  const mine = '[SetSpec]\n; mine\nECB=0\n';
  await paste(page, mine);
  const answers = [false, true];
  const asked = [];
  let heard = null;
  page.on('dialog', async (dialog) => {
    asked.push(dialog.message());
    await (answers.shift() ? dialog.accept() : dialog.dismiss());
    heard?.();
  });
  // A file dropped on the text, as the browser hands it over; done when
  // the question is answered.
  const drop = async () => {
    const answered = new Promise((resolve) => { heard = resolve; });
    await page.$eval('.cm-content', (el) => {
      const data = new DataTransfer();
      data.items.add(new File(['[SetSpec]\r\nRightKeySw=2\r\n'], 'dropped.ini'));
      const box = el.getBoundingClientRect();
      el.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true,
        clientX: box.left + 20, clientY: box.top + 10 }));
    });
    await answered;
  };
  await drop();
  assert.deepEqual(asked.map((m) => /dropped\.ini/.test(m)), [true]);
  assert.equal(await page.evaluate(() => window.lab.text()), mine);
  await drop();
  await page.waitForFunction(() => window.lab.text() === '[SetSpec]\nRightKeySw=2\n');
  assert.equal(asked.length, 2);
  assert.equal(await page.$eval('#file-name', (el) => el.textContent), 'dropped.ini');
  await page.focus('.cm-content');
  await page.keyboard.down('Control');
  await page.keyboard.press('z');
  await page.keyboard.up('Control');
  assert.equal(await page.evaluate(() => window.lab.text()), mine);
  assert.deepEqual(problems, []);
  await page.close();
});

test('one Undo takes back each edit, with the file it was made of, and what Undo reaches saves as it was', async () => {
  const { page, problems } = await openLab();
  page.on('dialog', (dialog) => dialog.accept());
  const [kind, bytes, encoding] = OPENED[0];
  assert.equal(encoding, 'shift_jis', kind);
  const file = path.join(scratch, 'undo.ini');
  fs.writeFileSync(file, bytes);
  const checked = async (act) => {
    const checks = await page.evaluate(() => window.lab.checks());
    await act();
    await page.waitForFunction((n) => window.lab.checks() > n, {}, checks);
  };
  const cases = [
    // What is done after opening the file, and how many Undos take it back.
    ['two form edits and a save', [() => page.click('#f-ECB'),
      () => setValue(page, '#f-RightKeySw', '3', 'change'), () => page.click('#save-ini')], 2],
    ['the file shown in another encoding', [() => page.select('#encoding', 'windows-1252')], 1],
    ['an example loaded', [() => loadExample(page, 'defaults')], 1],
  ];
  for (const [what, acts, undos] of cases) {
    await upload(page, file);
    await checked(() => page.select('#encoding', encoding));
    const opened = await openedNow(page);
    assert.equal(opened.encoding, 'shift_jis', what);
    for (const act of acts) await checked(act);
    await page.focus('.cm-content');
    for (let i = 0; i < undos; ++i) {
      await checked(async () => {
        await page.keyboard.down('Control');
        await page.keyboard.press('z');
        await page.keyboard.up('Control');
      });
    }
    assert.deepEqual(await openedNow(page), opened, what);
    await page.click('#save-ini');
    assert.deepEqual(Buffer.from(await page.evaluate(() => Array.from(window.lab.savedIni()))), bytes, what);
  }
  assert.deepEqual(problems, []);
  await page.close();
});

test('a text too big to keep across a reload is said to be, then and after the reload', async () => {
  const { page, problems } = await openLab();
  const kept = '[SetSpec]\n; kept\nECB=0\n';
  await paste(page, kept);
  await reload(page);
  assert.equal(await page.evaluate(() => window.lab.text()), kept);
  // More than a browser keeps for a page (about 5 million characters).
  await paste(page, `${kept}${'; a comment line to make the text big\n'.repeat(160_000)}`);
  await page.waitForFunction(() => /too big/.test(document.getElementById('file-note').textContent));
  await reload(page);
  assert.equal(await page.evaluate(() => window.lab.text()), kept);
  assert.match(await page.$eval('#file-note', (el) => el.textContent), /latest settings text was too big[^]*kept before it/);
  assert.deepEqual(problems, []);
  await page.close();
});

test('host keys typed on a slider turn the key; in a text field they stay text', async () => {
  const { page } = await openLab();
  for (const line of ['reverser 0', 'brake 9']) await play(page, line);
  await page.focus('#brake');
  await page.keyboard.press('e');
  await page.click('#frame');
  const calls = await page.$eval('#log tbody tr:last-child td.calls', (el) => el.textContent);
  assert.equal(calls.match(/^key E/gm)?.length, 1, calls);
  await page.focus('#notches');
  await page.keyboard.press('e');
  assert.match(await page.$eval('#notches', (el) => el.value), /e$/);
  await page.$eval('#frame', (el) => el.click());
  const after = await page.$eval('#log tbody tr:last-child td.calls', (el) => el.textContent);
  assert.doesNotMatch(after, /key E/, after);
  await page.close();
});

test('while frames run, the log stays where the author scrolled it, and follows at its end', async () => {
  const { page } = await openLab({ width: 1280, height: 700 });
  for (let i = 0; i < 40; ++i) await page.click('#frame');
  const wrap = '#log-section .log-wrap';
  await page.$eval(wrap, (el) => { el.scrollTop = 40; });
  for (let i = 0; i < 10; ++i) await page.click('#frame');
  assert.equal(await page.$eval(wrap, (el) => el.scrollTop), 40);
  await page.$eval(wrap, (el) => { el.scrollTop = el.scrollHeight; });
  for (let i = 0; i < 5; ++i) await page.click('#frame');
  assert.ok(await page.$eval(wrap, (el) => el.scrollHeight - el.scrollTop - el.clientHeight < 8));
  await page.close();
});

// The bounding boxes of two elements overlap.
const overlap = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

for (const [width, height] of [[1280, 900], [390, 844]]) {
  test(`a key of 1024 positions a side reads clearly at ${width}x${height}`, async () => {
    const { page } = await openLab({ width, height });
    await paste(page, '[SetSpec]\nECB=0\nLeftKeySw=1024\nRightKeySw=1024\n[KeyIndexRight]\n5=2147483647\n');
    await page.click('#initialize');
    await page.click('[data-reverser="0"]');
    for (let i = 0; i < 5; ++i) await page.click('[data-key="E"]');
    const layout = await page.evaluate(() => [...document.querySelectorAll('#key-drawing .position')].map((g) => {
      const [circle, label] = g.children;
      const value = g.nextElementSibling;
      // In the drawing's own units, the same in every engine (a client
      // rectangle holds a text's halo in one and not in the other).
      const box = (e) => { const r = e.getBBox(); return { x: r.x, y: r.y, width: r.width, height: r.height }; };
      return { name: g.getAttribute('aria-label'), circle: box(circle), label: box(label), value: box(value),
        text: label.textContent };
    }));
    assert.ok(layout.length <= 7, `${layout.length} positions drawn`);
    assert.deepEqual(layout.map((p) => p.text), ['R2', 'R3', 'R4', 'R5', 'R6', 'R7', 'R8']);
    const texts = layout.flatMap((p) => [p.label, p.value]);
    for (let i = 0; i < texts.length; ++i) {
      for (let j = i + 1; j < texts.length; ++j) assert.ok(!overlap(texts[i], texts[j]), `texts ${i} and ${j} overlap`);
    }
    for (const p of layout) {
      const centre = (b) => b.x + b.width / 2;
      assert.ok(Math.abs(centre(p.value) - centre(p.circle)) < 2, `${p.name}: value beside its position`);
      assert.ok(Math.abs(centre(p.label) - centre(p.circle)) < 2, `${p.name}: label beside its position`);
    }
    const more = await page.$$eval('#key-more-left, #key-more-right', (els) => els.map((e) => e.textContent));
    // L1024 to R1 lie beyond the drawn R2 to R8 on the left, R9 to R1024 on the right.
    assert.deepEqual(more, ['◀ 1026 more, to L1024', '1016 more, to R1024 ▶']);
    assert.match(await page.$eval('#key-drawing [aria-label^="R5"]', (el) => el.getAttribute('aria-label')), /2147483647/);
    await page.close();
  });
}

// What typing in a 2 MB file costs is measured by bench/lab-speed.mjs and
// reported in docs/benchmarks.md: the check shows 95 to 130 ms after a
// keystroke, and no keystroke's event or task takes more than about 50 ms,
// in either engine. Here only ten times that fails, which no load explains.
const TYPING_GUARD = { checkMs: 1300, keystrokeMs: 500 };

test('a 2 MB file: the check follows each keystroke, and no keystroke holds the page', async () => {
  const { page, problems } = await openLab();
  await paste(page, bigSettingsText());
  const { latency, slowest, longest } = await timeTyping(page, 5);
  console.log(`${ENGINE}: check ${latency.map((ms) => ms.toFixed(0)).join(', ')} ms after the keystroke; ` +
    `slowest keystroke event ${slowest.toFixed(0)} ms; longest task ${longest.toFixed(0)} ms`);
  assert.ok(Math.max(...latency) <= TYPING_GUARD.checkMs, `check after ${latency} ms`);
  assert.ok(slowest <= TYPING_GUARD.keystrokeMs, `a keystroke took ${slowest} ms`);
  assert.ok(longest <= TYPING_GUARD.keystrokeMs, `a task took ${longest} ms`);
  assert.deepEqual(problems, []);
  await page.close();
});

for (const [width, height] of [[1366, 768], [390, 844]]) {
  test(`at ${width}x${height} the driver's controls and the train's lamps are in view together`, async () => {
    const { page } = await openLab({ width, height });
    // Side by side in a wide window; in a narrow one, what the train does
    // stands just above the driver's controls.
    await page.$eval(width < 640 ? '#train-section' : '#driver-section', (el) => el.scrollIntoView({ block: 'start' }));
    const seen = await page.evaluate(() => {
      const inView = (id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        const x = r.x + r.width / 2;
        const y = r.y + Math.min(r.height / 2, 10);
        const top = document.elementFromPoint(x, y);
        return r.top >= 0 && r.bottom <= innerHeight && (top === document.getElementById(id) ||
          document.getElementById(id).contains(top));
      };
      return Object.fromEntries(['reverser', 'brake', 'keys', 'frame', 'lamp-close', 'lamp-open', 'out-brake']
        .map((id) => [id, inView(id)]));
    });
    for (const [id, visible] of Object.entries(seen)) assert.ok(visible, `${id} out of view`);
    const sideways = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
    assert.ok(sideways <= 0, `the page is ${sideways} px too wide`);
    // No text under 12 px, the key drawing's included.
    const small = await page.evaluate(() => {
      const found = [];
      for (const el of document.querySelectorAll('body *')) {
        if (![...el.childNodes].some((n) => n.nodeType === 3 && n.textContent.trim())) continue;
        if (el.closest('[hidden], .visually-hidden, option, script, style')) continue;
        const rect = el.getBoundingClientRect();
        if (rect.width === 0) continue;
        let size = parseFloat(getComputedStyle(el).fontSize);
        const svg = el.closest('svg');
        if (svg) size *= svg.getBoundingClientRect().width / svg.viewBox.baseVal.width;
        if (size < 12) found.push(`${el.tagName}.${el.className?.baseVal ?? el.className}: ${size.toFixed(1)} px "${el.textContent.trim().slice(0, 20)}"`);
      }
      return found;
    });
    assert.deepEqual(small, []);
    await page.close();
  });
}

for (const [width, height] of [[1366, 768], [390, 844]]) {
  test(`at ${width}x${height} the settings text wraps long lines, the frames' columns and the form's fields fit their values, none breaking`, async () => {
    const { page } = await openLab({ width, height });
    await loadExample(page, 'two-left-three-right');
    // The comments at the top of the file read whole, with no sideways scrolling.
    const editor = await page.$eval('#ini .cm-scroller', (el) => ({
      sideways: el.scrollWidth - el.clientWidth,
      first: el.querySelector('.cm-line').getBoundingClientRect().height / parseFloat(getComputedStyle(el).lineHeight),
    }));
    assert.ok(editor.sideways <= 0, `the settings text is ${editor.sideways} px too wide`);
    assert.ok(editor.first >= 1.9, `line 1 takes ${editor.first} lines`);
    const runs = [
      // The settings, what is done, and the sounds of the last frame.
      [null, ['reverser 0', 'brake 9', 'key H', 'frame', 'key H', 'frame'], /^\[20\]=\d \[21\]=\d$/],
      // The widest a frame's panel and sounds are: eleven characters of value
      // (the lowest, -2147483648, is shown as not written), three of element.
      ['[SetSpec]\nECB=0\nRightKeySw=1\n[Output]\nKeySwState=255\nKeyClSound=0\nKeyOpSound=255\n' +
        '[KeyIndexRight]\n1=-2147483647\n', ['initialize', 'reverser 0', 'key E', 'frame', 'frame'],
      /^\[0\]=\d \[255\]=\d$/],
    ];
    for (const [settings, lines, sounds] of runs) {
      if (settings) await paste(page, settings);
      for (const line of lines) await play(page, line);
      for (const language of ['en', 'ja']) {
        await page.select('#language', language);
        const broken = await page.evaluate(() => {
          // How many lines an element's text takes.
          const lines = (el) => {
            const range = document.createRange();
            range.selectNodeContents(el);
            return new Set([...range.getClientRects()].filter((r) => r.width > 0).map((r) => Math.round(r.top))).size;
          };
          return [...document.querySelectorAll('#log th, #log td:not(.calls, .elements), #log .element')]
            .filter((el) => el.textContent.trim() && lines(el) > 1).map((el) => el.textContent);
        });
        assert.deepEqual(broken, [], language);
        // Its columns fit the window: the log scrolls up and down only.
        const sideways = await page.$eval('.log-wrap', (el) => el.scrollWidth - el.clientWidth);
        assert.ok(sideways <= 0, `${language}: the frames are ${sideways} px too wide`);
        // The sound column holds both elements the key writes.
        assert.match(await page.$eval('#log tbody tr:last-child td:last-child', (el) => el.textContent), sounds);
      }
      await page.select('#language', 'en');
    }
    // The form shows the longest value whole, in a field with the focus.
    await page.click('#key-drawing [aria-label^="R1"]');
    await page.focus('#f-position');
    const field = await page.$eval('#f-position', (el) => ({ value: el.value, over: el.scrollWidth - el.clientWidth }));
    assert.deepEqual(field, { value: '-2147483647', over: 0 });
    await page.close();
  });
}

for (const [width, height] of [[1366, 768], [390, 844], [390, 440]]) {
  test(`at ${width}x${height} nothing is drawn over a control, wherever the page is scrolled to`, async () => {
    const { page } = await openLab({ width, height });
    await loadExample(page, 'two-left-three-right');
    for (const line of ['reverser 0', 'brake 9', 'key H', 'frame']) await play(page, line);
    for (const language of ['en', 'ja']) {
      await page.select('#language', language);
      // Each control at the foot of the window, then at its top: what the
      // page shows at its centre there is the control itself.
      const covered = await page.evaluate(() => {
        const found = [];
        const controls = document.querySelectorAll('main button, main input, main select, main summary, main [role=button]');
        for (const control of controls) {
          if (control.closest('[hidden], details:not([open]) > :not(summary)') || !control.getClientRects().length) continue;
          for (const edge of ['foot', 'top']) {
            const box = control.getBoundingClientRect();
            const top = box.top + window.scrollY;
            window.scrollTo(0, edge === 'foot' ? top + box.height - innerHeight : top);
            const r = control.getBoundingClientRect();
            const y = Math.min(Math.max(r.top + r.height / 2, 0), innerHeight - 1);
            const seen = document.elementFromPoint(r.left + r.width / 2, y);
            if (seen && seen !== control && !control.contains(seen) && !seen.contains(control)) {
              found.push(`${control.id || control.textContent.trim().slice(0, 20)} at the ${edge}: under ${seen.id || seen.className || seen.tagName}`);
            }
          }
        }
        return found;
      });
      assert.deepEqual(covered, [], language);
    }
    await page.select('#language', 'en');
    await page.close();
  });
}

test('the key\'s handle runs through no text of the drawing, at any position of any key', async () => {
  const { page } = await openLab();
  // Where the handle, with the halo of each text, meets one.
  const crossed = () => page.evaluate(() => {
    const svg = document.querySelector('#key-drawing svg');
    const handle = svg.querySelector('.handle');
    const [x1, y1, x2, y2] = ['x1', 'y1', 'x2', 'y2'].map((name) => Number(handle.getAttribute(name)));
    const half = parseFloat(getComputedStyle(handle).strokeWidth) / 2;
    // The round end reaches half the width beyond the line's end.
    const length = Math.hypot(x2 - x1, y2 - y1);
    const reach = (length + half) / length;
    const found = [];
    for (const text of svg.querySelectorAll('text')) {
      const box = text.getBBox();
      const margin = half + parseFloat(getComputedStyle(text).strokeWidth) / 2;
      for (let i = 0; i <= 200; ++i) {
        const x = x1 + (x2 - x1) * reach * (i / 200);
        const y = y1 + (y2 - y1) * reach * (i / 200);
        if (x > box.x - margin && x < box.x + box.width + margin && y > box.y - margin && y < box.y + box.height + margin) {
          found.push(text.textContent);
          break;
        }
      }
    }
    return found;
  });
  const long = (n) => Array.from({ length: n }, (_, i) => `${i + 1}=-2147483648`).join('\n');
  const keys = [
    [0, 2, ''], [0, 3, ''], [2, 2, ''], [3, 3, ''],
    [2, 2, `[KeyIndexLeft]\n${long(2)}\n[KeyIndexRight]\n${long(2)}\n`],
    [3, 3, `[KeyIndexLeft]\n${long(3)}\n[KeyIndexRight]\n${long(3)}\n`],
    [2, 3, '[KeyIndexLeft]\n1=11\n2=12\n[KeyIndexRight]\n1=21\n2=22\n3=23\n'],
  ];
  for (const [left, right, values] of keys) {
    await paste(page, `[SetSpec]\nECB=0\nLeftKeySw=${left}\nRightKeySw=${right}\n${values}`);
    await page.click('#initialize');
    await page.click('[data-reverser="0"]');
    for (let i = 0; i < left; ++i) await page.click('[data-key="D"]');
    for (let p = -left; p <= right; ++p) {
      if (p > -left) await page.click('[data-key="E"]');
      assert.deepEqual(await crossed(), [], `${left} left, ${right} right, at ${p}`);
    }
  }
  await page.close();
});

test('a change of language tells the frames and the notes again in it', async () => {
  const { page } = await openLab();
  await loadExample(page, 'two-left-three-right');
  for (const line of ['reverser 0', 'brake 9', 'key H', 'frame', 'frame']) await play(page, line);
  await paste(page, '; Zugf\u00FChrer\n[SetSpec]\nECB=0\n');
  await page.click('#save-ini');
  await setValue(page, '#notches', 'x', 'change');
  const shown = () => page.evaluate(() => ({
    rows: [...document.querySelectorAll('#log tbody tr')].map((row) => [...row.cells].map((cell) => cell.textContent)),
    notes: ['file-note', 'notches-error'].map((id) => document.getElementById(id).textContent),
  }));
  const english = await shown();
  // The page runs what it saved: a new run after the frames.
  assert.deepEqual(english.rows.map((row) => row[0]), ['start', '1', '2', 'start']);
  assert.match(english.rows[0][1], /^A new run, as the simulator starts one:\nvehicle 8: emergency brake is 9\n/);
  assert.match(english.rows[1][1], /^reverser 0 \(neutral\)\nbrake 9 \(emergency\)\nkey H: turned off -> R1$/);
  assert.match(english.notes[0], /^Saved Dravenlox\.ini/);
  assert.match(english.notes[1], /^Brake notches/);
  await page.select('#language', 'ja');
  const japanese = await shown();
  const words = /[\u3040-\u30ff\u4e00-\u9fff]/;
  assert.match(japanese.rows[0][0], words);
  assert.match(japanese.rows[0][1].split('\n')[0], words);
  assert.match(japanese.rows[0][1].split('\n')[1], /^vehicle 8: .*[\u3040-\u30ff\u4e00-\u9fff]/);
  assert.match(japanese.rows[1][1].split('\n')[2], /^key H: .*[\u3040-\u30ff\u4e00-\u9fff]/);
  assert.doesNotMatch(japanese.rows[1][1], /turned|neutral|emergency/);
  // What the frames did is the same in any language.
  assert.deepEqual(japanese.rows.map((row) => row.slice(2)), english.rows.map((row) => row.slice(2)));
  for (const note of japanese.notes) assert.match(note, words);
  await page.select('#language', 'en');
  assert.deepEqual(await shown(), english);
  await page.close();
});

test('at 200 % zoom the page needs no sideways scrolling', async () => {
  const { page } = await openLab({ width: 640, height: 450 });
  const overflow = await page.evaluate(() =>
    document.documentElement.scrollWidth - document.documentElement.clientWidth);
  assert.ok(overflow <= 0, `the page is ${overflow} px too wide`);
  await page.close();
});

for (const [width, height] of [[1366, 768], [390, 844]]) {
  test(`axe finds no accessibility violations at ${width}x${height}`, async () => {
    const { page } = await openLab({ width, height });
    assert.deepEqual(await axe(page), []);
    for (const line of ['initialize', 'reverser 0', 'brake 9', 'key E', 'frame']) await play(page, line);
    await page.click('#key-drawing [aria-label^="R1"]');
    await page.click('#save');
    await setValue(page, '#notches', 'x', 'change');
    assert.deepEqual(await axe(page), []);
    await page.close();
  });
}

test('while frames run at 60 a second, the page speaks at a pace a person can follow', async () => {
  const { page } = await openLab();
  for (const line of ['initialize', 'reverser 0', 'brake 9']) await play(page, line);
  await page.evaluate(() => {
    window.spoken = [];
    for (const region of document.querySelectorAll('[aria-live]')) {
      new MutationObserver(() => window.spoken.push([performance.now(), region.textContent]))
        .observe(region, { childList: true, characterData: true, subtree: true });
    }
  });
  await page.click('#run');
  for (let i = 0; i < 6; ++i) {
    await page.click('[data-key="E"]');
    await page.click('[data-key="D"]');
  }
  await new Promise((resolve) => setTimeout(resolve, 2000));
  await page.click('#run');
  const spoken = await page.evaluate(() => window.spoken);
  const frames = await page.evaluate(() => window.lab.frames.length);
  assert.ok(frames > 20, `${frames} frames`);
  assert.ok(spoken.length >= 1, 'nothing said');
  for (let i = 1; i < spoken.length; ++i) {
    assert.ok(spoken[i][0] - spoken[i - 1][0] >= 900, `two announcements ${spoken[i][0] - spoken[i - 1][0]} ms apart`);
  }
  await page.close();
});

test('the form has a field for every row of the module\'s settings, and an edit through each lands in the file as check reads it', async () => {
  const { page, problems } = await openLab();
  await paste(page, '[SetSpec]\nECB=1\nLeftKeySw=2\nRightKeySw=2\n');
  const rows = await page.evaluate(() => window.lab.settingRows());
  const keys = await page.$$eval('#keys button', (buttons) => buttons.map((b) => b.dataset.key));
  const read = async (name) => (await page.evaluate(() => window.lab.report())).settings[name];
  const edited = async (act) => {
    const checks = await page.evaluate(() => window.lab.checks());
    await act();
    await page.waitForFunction((n) => window.lab.checks() > n, {}, checks);
  };
  assert.ok(rows.some((row) => row.kind === 'table') && rows.some((row) => row.kind !== 'table'));
  for (const row of rows) {
    if (row.kind === 'table') {
      // A table's values are given position by position: its first one.
      await setValue(page, '#f-position-at', String(Math.sign(row.fallback)), 'change');
      await edited(() => setValue(page, '#f-position', '-123456', 'change'));
      assert.equal((await read(row.name)).numbers[0], -123456, row.name);
      continue;
    }
    const field = `#f-${row.key}`;
    assert.equal(await page.$eval(field, (el) => el.labels[0].textContent.trim()), row.label, row.name);
    const now = (await read(row.name)).number;
    // Another value in the row's range: the far end, or the next key.
    const value = row.kind === 'flag' ? 1 - now : row.kind === 'key' ? (now + 1) % (row.highest + 1)
      : now === row.highest ? row.lowest : row.highest;
    if (row.kind === 'flag') await edited(() => page.click(field));
    else if (row.kind === 'key') await edited(() => page.select(field, keys[value]));
    else await edited(() => setValue(page, field, String(value), 'change'));
    assert.equal((await read(row.name)).number, value, row.name);
    if (row.kind === 'flag' || row.kind === 'key') continue;
    // Beyond the row's range the field refuses, and the text stays.
    const text = await page.evaluate(() => window.lab.text());
    await setValue(page, field, String(row.highest + 1), 'change');
    assert.equal(await page.$eval(field, (el) => el.getAttribute('aria-invalid')), 'true', row.name);
    assert.match(await page.$eval('#form-error', (el) => el.textContent), new RegExp(`from ${row.lowest} to ${row.highest}`));
    assert.equal(await page.evaluate(() => window.lab.text()), text, row.name);
  }
  assert.deepEqual(problems, []);
  await page.close();
});

// A core whose check throws on a text that holds BREAK-THE-CHECK, as one
// that ran out of memory or stack would: in the check's worker, or on the
// page where the browser gives no worker.
function breakTheCheck(where) {
  const broken = (factory) => (...rest) => factory(...rest).then((core) => {
    const check = core.checkBytes;
    core.checkBytes = (bytes) => {
      if (new TextDecoder().decode(bytes).includes('BREAK-THE-CHECK')) throw new RangeError('Maximum call stack size exceeded');
      return check(bytes);
    };
    return core;
  });
  if (where === 'page') {
    self.Worker = undefined;
    let made;
    Object.defineProperty(self, 'DravenloxCore', { configurable: true, get: () => made, set: (f) => { made = broken(f); } });
    return;
  }
  // The worker's script is the core, then the worker's own: the core is
  // broken between the two.
  const Made = Blob;
  window.Blob = class extends Made {
    constructor(parts, options) {
      const worker = parts?.length === 3 && String(parts[2]).includes('onmessage');
      super(worker ? [parts[0], `\nDravenloxCore = (${broken})(DravenloxCore);\n`, parts[2]] : parts, options);
    }
  };
}

for (const where of ['worker', 'page']) {
  test(`a check that fails (on the ${where}) is said to, and every later text is checked afresh`, async () => {
    const { page, problems } = await openLab({ before: (p) => p.evaluateOnNewDocument(breakTheCheck, where) });
    const shown = () => page.$eval('#check', (el) => el.textContent);
    const texts = [
      // Text, and what the check shows of it.
      ['[SetSpec]\n; BREAK-THE-CHECK\nECB=0\n', /could not finish on this text \(.*Maximum call stack size exceeded\)/],
      ['[SetSpec]\nECB=0\n', /no warnings/],
      ['; BREAK-THE-CHECK again\n', /could not finish/],
      ['[SetSpec]\nLeftKeySw=-2\n', /1 warning/],
    ];
    for (const [text, said] of texts) {
      await paste(page, text);
      assert.match(await shown(), said, text);
    }
    // The form follows the text checked last.
    assert.equal(await page.$eval('#f-LeftKeySw', (el) => el.value), '0');
    assert.deepEqual(problems, []);
    await page.close();
  });
}

// Gives the page files as an author does: chosen in the file dialog
// together, or dropped together; done when the page takes them.
async function give(page, how, files) {
  if (how === 'open') {
    await (await page.$('#file')).uploadFile(...files);
    return page.waitForFunction(() => document.querySelector('#file').value === '');
  }
  const given = files.map((file) => [path.basename(file), [...fs.readFileSync(file)]]);
  return page.$eval('.cm-content', (el, list) => {
    const data = new DataTransfer();
    for (const [name, bytes] of list) data.items.add(new File([new Uint8Array(bytes)], name));
    el.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, given);
}

test('a session opened or dropped plays as dravenlox-host run plays it: its frames, each expectation and the closing verdict', async () => {
  const { page, problems } = await openLab();
  page.on('dialog', (dialog) => dialog.accept());
  const folder = path.join(scratch, 'played');
  fs.mkdirSync(folder, { recursive: true });
  const write = (name, text) => {
    fs.writeFileSync(path.join(folder, name), text);
    return path.join(folder, name);
  };
  // A session the Lab saved, and the settings it ran on.
  await loadExample(page, 'two-left-three-right');
  for (const line of ['reverser 0', 'brake 7', 'key G', 'frame', 'key H', 'frames 3']) await play(page, line);
  const saved = [write('lab.session', await page.evaluate(() => window.lab.sessionText())),
    write('Dravenlox.ini', await page.evaluate(() => window.lab.text()))];
  const example = (name) => path.join(EXAMPLES, name);
  const cases = [
    // What is given and how, the settings file it plays on (null: the
    // settings text), and what the page says of it.
    ['an example, with the settings file it names', 'open',
      [example('two-left-three-right.session'), example('two-left-three-right.ini')],
      example('two-left-three-right.ini'), /two-left-three-right\.session plays on two-left-three-right\.ini, given with it/],
    ['a session the Lab saved, with the settings it ran on', 'drop', [saved[1], saved[0]], saved[1],
      /lab\.session plays on Dravenlox\.ini, given with it/],
    ['one written by hand, with CR line ends and an expectation that fails', 'drop',
      [write('by-hand.session', 'vehicle 8\rinitialize\rreverser 0\rbrake 9\rkey E\rframe\rexpect power=0 panel[252]=1\rframes 2\rexpect brake=3 sound[11]=2\r')],
      null, /by-hand\.session plays on the settings text beside the key, as it names no settings file/],
    ['one that names a settings file not given', 'open',
      [write('named.session', 'settings missing.ini\nvehicle 6\ninitialize\nframe\nexpect brake=7\n')],
      null, /named\.session plays on the settings text beside the key: it names missing\.ini, which was not among/],
  ];
  for (const [what, how, files, settings, said] of cases) {
    const from = await page.evaluate(() => window.lab.frames.length);
    await give(page, how, files);
    await page.waitForFunction(() => !window.lab.playing() && document.getElementById('verdict').textContent !== '');
    assert.match(await page.$eval('#played', (el) => el.textContent), said, what);
    // The tool, on the same settings, with the session named as the page names it.
    const ini = settings ?? write('text.ini', Buffer.from(await page.evaluate(() => window.lab.bytes())));
    const session = files.find((file) => file.endsWith('.session'));
    const tool = spawnSync(HOST, ['run', '--json', '--settings', ini, path.basename(session)],
      { cwd: path.dirname(session), encoding: 'utf8' });
    const shown = await page.evaluate((n) => window.lab.frames.slice(n), from);
    assert.deepEqual(frames(shown), hostFrames(tool.stdout, ini), what);
    const told = tool.stderr.trim().split('\n');
    assert.equal(await page.$eval('#verdict', (el) => el.textContent), told.at(-1), what);
    // The expectations told in the log since the session's start.
    const checked = await page.$$eval('#log tbody tr', (rows) => rows.slice(rows.findLastIndex((r) => r.matches('.start')))
      .filter((r) => r.matches('.checked')).flatMap((r) => r.cells[1].textContent.split('\n')));
    assert.deepEqual(checked.filter((line) => / failed: /.test(line)), told.slice(0, -1), what);
    assert.ok(checked.every((line) => / (held|failed: .*)$/.test(line)), what);
  }
  assert.deepEqual(problems, []);
  await page.close();
});

test('Save as session after the settings text changed mid-run says so, and the settings it ran on replay it', async () => {
  const { page, problems } = await openLab({
    // What the page downloads, kept for the test.
    before: (p) => p.evaluateOnNewDocument(() => {
      window.downloaded = [];
      const make = URL.createObjectURL;
      URL.createObjectURL = (blob) => {
        window.downloaded.push(blob);
        return make(blob);
      };
    }),
  });
  const last = async () => Buffer.from(await page.evaluate(async () => [...new Uint8Array(await window.downloaded.at(-1).arrayBuffer())]));
  const folder = path.join(scratch, 'changed');
  fs.mkdirSync(folder, { recursive: true });
  await paste(page, '[SetSpec]\nECB=0\nRightKeySw=2\n[KeyIndexRight]\n1=5\n2=6\n');
  for (const line of ['initialize', 'reverser 0', 'key E', 'frame']) await play(page, line);
  // Unchanged, the session says nothing of it.
  await page.click('#save');
  assert.equal(await page.$eval('#session-note', (el) => el.textContent), '');
  assert.equal(await page.$eval('#save-ran-on', (el) => el.hidden), true);
  await paste(page, '[SetSpec]\nECB=0\nRightKeySw=2\n[KeyIndexRight]\n1=50\n2=60\n');
  for (const line of ['key E', 'frame']) await play(page, line);
  await page.click('#save');
  const session = path.join(folder, 'lab.session');
  fs.writeFileSync(session, await last());
  assert.match(await page.$eval('#session-note', (el) => el.textContent), /changed since the Initialize/);
  await page.click('#save-ran-on');
  const ranOn = path.join(folder, 'ran-on.ini');
  fs.writeFileSync(ranOn, await last());
  const now = path.join(folder, 'now.ini');
  fs.writeFileSync(now, Buffer.from(await page.evaluate(() => window.lab.bytes())));
  // What the note says: the settings it ran on replay it, the text now does not.
  assert.equal(host('run', '--settings', ranOn, session).status, 0);
  assert.notEqual(host('run', '--settings', now, session).status, 0);
  // A new run leaves that session behind, and what was said of it.
  await play(page, 'initialize');
  assert.equal(await page.$eval('#session-section', (el) => el.hidden), true);
  assert.equal(await page.$eval('#session-note', (el) => el.textContent), '');
  assert.equal(await page.$eval('#save-ran-on', (el) => el.hidden), true);
  assert.deepEqual(problems, []);
  await page.close();
});

test('the form\'s controls follow the file at once: its positions, and a big-endian file the module cannot read', async () => {
  const { page, problems } = await openLab();
  page.on('dialog', (dialog) => dialog.accept());
  const checked = async (act) => {
    const checks = await page.evaluate(() => window.lab.checks());
    await act();
    await page.waitForFunction((n) => window.lab.checks() > n, {}, checks);
  };
  const chooser = () => page.$eval('#f-position-at', (el) => ({ value: el.value, min: el.min, max: el.max }));
  await paste(page, '[SetSpec]\nECB=0\nRightKeySw=3\n');
  await page.click('#initialize');
  await page.click('#key-drawing [aria-label^="R2"]');
  assert.deepEqual(await chooser(), { value: '2', min: '0', max: '3' });
  // A file of one position: R2 is chosen no more, and no value is shown for it.
  const one = path.join(scratch, 'one-position.ini');
  fs.writeFileSync(one, '[SetSpec]\r\nECB=0\r\nRightKeySw=1\r\n');
  await upload(page, one);
  assert.deepEqual(await chooser(), { value: '', min: '0', max: '1' });
  assert.equal(await page.$eval('#f-position', (el) => el.disabled), true);
  assert.equal(await page.$('#key-drawing .chosen'), null);
  // Typed into the form, five positions may be chosen at once.
  await checked(() => setValue(page, '#f-RightKeySw', '5', 'change'));
  assert.deepEqual(await chooser(), { value: '', min: '0', max: '5' });
  await setValue(page, '#f-position-at', '4', 'change');
  assert.equal(await page.$eval('#form-error', (el) => el.textContent), '');
  assert.match(await page.$eval('#f-position-label', (el) => el.textContent), /R4/);
  // A big-endian file: its note names the step the page offers, and the
  // form waits for it rather than snapping back.
  const big = path.join(scratch, 'big-endian.ini');
  fs.writeFileSync(big, utf16('[SetSpec]\r\nECB=1\r\nLeftKeySw=2\r\n', true));
  await upload(page, big);
  const note = await page.$eval('#file-note', (el) => el.textContent);
  assert.match(note, /Choose UTF-16 little-endian beside its name/);
  const offered = await page.$$eval('#encoding option', (options) => options.map((o) => o.value));
  assert.deepEqual([offered, await page.$eval('#encoding', (el) => el.disabled)], [['utf-16be', 'utf-16le'], false]);
  assert.deepEqual(await page.$$eval('#form-fields input, #form-fields select', (els) => [...new Set(els.map((el) => el.disabled))]), [true]);
  assert.match(await page.$eval('#form-note', (el) => el.textContent), /UTF-16 little-endian/);
  await checked(() => page.select('#encoding', 'utf-16le'));
  assert.deepEqual(linesOf(await page.evaluate(() => window.lab.bytes())), linesOf(fs.readFileSync(big)));
  assert.equal(await page.$eval('#f-ECB', (el) => el.disabled || !el.checked), false);
  await checked(() => setValue(page, '#f-LeftKeySw', '5', 'change'));
  assert.equal(await page.$eval('#f-LeftKeySw', (el) => el.value), '5');
  assert.equal((await page.evaluate(() => window.lab.report())).settings['SetSpec/LeftKeySw'].number, 5);
  assert.match(await page.$eval('#key-drawing svg', (el) => el.getAttribute('aria-label')), /with 2 left/);
  assert.deepEqual(problems, []);
  await page.close();
});

test('Save as session replays with dravenlox-host against the Linux module', async () => {
  const ini = fs.readFileSync(path.join(EXAMPLES, 'two-left-three-right.ini'), 'utf8');
  const { page, problems } = await openLab();
  await loadExample(page, 'two-left-three-right');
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
  // Two frames alike, with no call between them, are one 'frames 2'.
  assert.match(text, /\nframes 2\nexpect /);
  assert.equal(text.match(/^expect /gm).length, 4);
  const settings = path.join(scratch, 'Dravenlox.ini');
  const saved = path.join(scratch, 'lab.session');
  fs.writeFileSync(settings, ini);
  fs.writeFileSync(saved, text);
  const replay = host('run', '--settings', settings, saved);
  assert.equal(replay.status, 0, `${replay.stderr}\n${text}`);
  assert.deepEqual(problems, []);
  await page.close();
});

test('a saved session starts its run as the simulator does, before any frame, and replays', async () => {
  const { page, problems } = await openLab();
  page.on('dialog', (dialog) => dialog.accept());
  const ini = path.join(scratch, 'run-start', 'Dravenlox.ini');
  fs.mkdirSync(path.dirname(ini), { recursive: true });
  const sides = '[SetSpec]\nLeftKeySw=1\nRightKeySw=2\n[KeyIndexLeft]\n1=5\n[KeyIndexRight]\n1=6\n2=7\n';
  const none = '[SetSpec]\nLeftKeySw=0\nRightKeySw=0\n';
  // Each from a run started at a Load of examples/defaults.ini (one right
  // position): what was done up to the Initialize the session starts from,
  // with the settings that Initialize reads, and what was done after it.
  const cases = [
    ['right after Initialize', sides, ['initialize'], []],
    ['frames run before Initialize was pressed', sides, ['frame', 'frame', 'initialize'], ['reverser 0', 'brake 9', 'key E', 'frame']],
    // Turns with no frame after them: their sounds are still to play.
    ['a turn to off just before Initialize', sides, ['frame', 'reverser 0', 'brake 9', 'key E', 'frame', 'key D', 'initialize'], ['frame', 'frame']],
    ['a turn away from off just before Initialize', sides, ['reverser 0', 'brake 9', 'key E', 'initialize'], ['frame']],
    ['a turn each way just before Initialize', sides, ['frame', 'reverser 0', 'brake 9', 'key E', 'key D', 'initialize'], ['frame']],
    // No position to turn to, so no call gives the sound the turn left:
    // the first frame leaves that one unchecked.
    ['a turn, then settings without positions', none, ['frame', 'reverser 0', 'brake 9', 'key E', 'initialize'], ['frame']],
  ];
  for (const [what, settings, before, after] of cases) {
    await loadExample(page, 'defaults');
    await paste(page, settings);
    for (const line of [...before, ...after]) await play(page, line);
    const text = await page.evaluate(() => window.lab.sessionText());
    const calls = text.split('\n').filter((line) => line && !line.startsWith('#'));
    assert.deepEqual(calls.slice(0, 2), ['vehicle 8', 'initialize'], `${what}:\n${text}`);
    // A check after each of the author's frames; the first checks both
    // sounds where calls in the run could bring the module to them.
    const expects = calls.filter((line) => line.startsWith('expect'));
    assert.equal(expects.length, after.filter((line) => line === 'frame').length, what);
    if (expects.length) {
      assert.match(expects[0], settings === none ? /sound\[10\]=\d$/ : /sound\[10\]=\d sound\[11\]=\d$/, `${what}:\n${text}`);
    }
    fs.writeFileSync(ini, await page.evaluate(() => window.lab.text()));
    const session = path.join(path.dirname(ini), 'lab.session');
    fs.writeFileSync(session, text);
    const replay = host('run', '--json', '--settings', ini, session);
    assert.equal(replay.status, 0, `${what}: ${replay.stderr}\n${text}`);
    // The replay's first frame has the run's start before it.
    const first = frames(replay.stdout.split('\n').filter(Boolean))[0];
    if (first) assert.match(first.calls.join('\n'), /^vehicle 8: .*\ninitialize: /s, `${what}:\n${text}`);
  }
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

test('in a browser set to Japanese the page speaks Japanese, and no text is left in English', async () => {
  const japanese = await launch({ engine: ENGINE, profile: path.join(scratch, 'profile-ja'), lang: 'ja' });
  try {
    const { page, problems } = await openLab({ within: japanese });
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'ja');
    assert.equal(await page.$eval('#language', (el) => el.value), 'ja');
    // Texts made as the author goes: a run, a frame, a position, a warning.
    for (const line of ['initialize', 'reverser 0', 'brake 9', 'key E', 'frame']) await play(page, line);
    // R1, as a Japanese author names it.
    await page.click('#key-drawing [aria-label*="右1"]');
    await setValue(page, '#notches', 'x', 'change');
    await page.click('#save');
    await paste(page, '[SetSpec]\nLeftKeySw=-2\n[KeyAssign]\nTurnLeft=e\n');
    const texts = await page.evaluate(() => {
      // Not the settings text, the calls as a session names them, nor the
      // session: files and lines for the tool, English by design.
      const skip = (el) => el.closest('.editor, td.calls, #session, script, style, [hidden], option[lang]');
      const found = [];
      const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const text = node.textContent.trim();
        if (text && !skip(node.parentElement)) found.push(text);
      }
      for (const el of document.querySelectorAll('[aria-label], [title]')) {
        if (skip(el)) continue;
        for (const name of ['aria-label', 'title']) {
          if (el.getAttribute(name)) found.push(el.getAttribute(name));
        }
      }
      return found;
    });
    // Names that stay as they are in any language: the file's sections and
    // keys, key names, file and program names, encodings.
    const names = /(?:examples\/[\w.-]+|Dravenlox(?:\.ini|\.dll)?|Lab|dravenlox-host|run|--settings|lab\.session|Initialize|[A-Za-z]+\/[A-Za-z]+|SetSpec|Output|KeyIndex(?:Left|Right)|KeyAssign|Turn(?:Left|Right)|ECB|Windows|DLL|ANSI|UTF-8|UTF-16|BOM|CRLF|ASCII|Unicode|English|[A-L][12]?|[LR]\d+)/g;
    const english = texts.map((text) => text.replace(names, ' '))
      .filter((text) => /[A-Za-z]{2,}[\s,.:;'()-]+[A-Za-z]{2,}/.test(text));
    assert.deepEqual(english, []);
    assert.ok(texts.some((text) => /[\u3040-\u30ff\u4e00-\u9fff]/.test(text)), 'no Japanese at all');
    // The warnings of check, in Japanese on the page, stay English in its
    // report for tools.
    const report = await page.evaluate(() => window.lab.report());
    assert.match(report.warnings[0], /^SetSpec\/LeftKeySw is -2: a negative count is read as 0/);
    assert.match(await page.$eval('#check', (el) => el.textContent), /[\u3040-\u30ff]/);
    assert.deepEqual(problems, []);
    await page.close();
  } finally {
    await japanese.close();
  }
});

test('the language switch changes the page at once, and is remembered', async () => {
  const { page } = await openLab();
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
  await page.select('#language', 'ja');
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'ja');
  assert.match(await page.$eval('#driver-title', (el) => el.textContent), /[\u3040-\u30ff\u4e00-\u9fff]/);
  await page.waitForFunction(() => /[\u3040-\u30ff]/.test(document.querySelector('#check').textContent));
  await page.reload();
  await page.waitForFunction(() => window.lab?.ready === true);
  assert.equal(await page.$eval('#language', (el) => el.value), 'ja');
  await page.select('#language', 'en');
  assert.equal(await page.$eval('#driver-title', (el) => el.textContent), 'The driver');
  await page.close();
});
