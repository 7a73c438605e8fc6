// The Lab over a long run with no key pressed: what its WebAssembly memory,
// its JavaScript heap and its "Save as session" text come to. Ten minutes of
// frames at 60 a second, pressed through the page's "One frame" button as
// fast as the page takes them rather than waited for.
//   node bench/lab-memory.mjs PAGE [FRAMES]
// Prints one line of JSON: the figures after the page opened and at the end.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const here = path.dirname(new URL(import.meta.url).pathname);
const require = createRequire(path.join(here, '..', 'web', 'package.json'));
const puppeteer = require('puppeteer-core');

const page = process.argv[2];
const frames = Number(process.argv[3] ?? 36000);
if (!page || !fs.existsSync(page)) {
  console.error(`no page at ${page}`);
  process.exit(2);
}

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dravenlox-memory-'));
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--no-sandbox', '--headless', `--user-data-dir=${profile}`],
});
try {
  const tab = await browser.newPage();
  // The page's WebAssembly memory is no part of the JavaScript heap: keep a
  // hold of it as it is made or exported.
  await tab.evaluateOnNewDocument(() => {
    window.wasmMemories = [];
    const Memory = WebAssembly.Memory;
    WebAssembly.Memory = function (...args) {
      const memory = new Memory(...args);
      window.wasmMemories.push(memory);
      return memory;
    };
    WebAssembly.Memory.prototype = Memory.prototype;
    const keep = (instance) => {
      for (const value of Object.values(instance.exports)) {
        if (value instanceof Memory) window.wasmMemories.push(value);
      }
    };
    for (const name of ['instantiate', 'instantiateStreaming']) {
      const original = WebAssembly[name];
      WebAssembly[name] = async (...args) => {
        const result = await original.apply(WebAssembly, args);
        keep(result.instance ?? result);
        return result;
      };
    }
  });
  await tab.goto(`file://${path.resolve(page)}`);
  await tab.waitForFunction(() => window.lab && window.lab.ready, { timeout: 60000 });
  const cdp = await tab.target().createCDPSession();
  const measure = async () => {
    await cdp.send('HeapProfiler.collectGarbage');
    const heap = await cdp.send('Runtime.getHeapUsage');
    return {
      wasm: await tab.evaluate(() => Math.max(0, ...window.wasmMemories.map((m) => m.buffer.byteLength))),
      heap: heap.usedSize,
      session: await tab.evaluate(() => window.lab.sessionText().length),
    };
  };
  const start = await measure();
  const started = Date.now();
  // In batches, so that no one evaluation runs for minutes.
  for (let done = 0; done < frames;) {
    const batch = Math.min(1000, frames - done);
    await tab.evaluate((n) => {
      const button = document.getElementById('frame');
      for (let i = 0; i < n; ++i) button.click();
    }, batch);
    done += batch;
  }
  const seconds = (Date.now() - started) / 1000;
  const end = await measure();
  const shown = await tab.evaluate(() => window.lab.frames.length);
  console.log(JSON.stringify({ frames, shown, seconds, start, end }));
} finally {
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
