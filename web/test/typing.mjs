// Typing in a big settings file, timed as the author feels it: how soon the
// check follows each keystroke, the slowest keystroke event and the longest
// task the engine reports. Shared by the browser tests, which guard it, and
// the benchmark, which reports it.

// Settings text of about 2 MB: position keys, comments and sections mixed.
export function bigSettingsText() {
  let text = '[SetSpec]\nECB=0\nRightKeySw=1024\n[KeyIndexRight]\n';
  for (let n = 1; text.length < 2_000_000; ++n) {
    text += `${(n % 1024) + 1}=${n}\n; a comment line to pad this file out\n[Section${n}]\nkey${n}=value ${n}\n`;
  }
  return text;
}

// Types `keystrokes` letters at the text's start in a page that holds the
// text; answers each keystroke's latency until its check showed, and what
// the engine reported meanwhile.
export async function timeTyping(page, keystrokes) {
  await page.evaluate(() => {
    window.timing = { events: [], longest: 0, shown: [] };
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.timing.events.push([e.name, e.duration]);
    }).observe({ type: 'event', durationThreshold: 16 });
    if (PerformanceObserver.supportedEntryTypes.includes('longtask')) {
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) window.timing.longest = Math.max(window.timing.longest, e.duration);
      }).observe({ type: 'longtask' });
    }
    document.addEventListener('keydown', () => { window.timing.lastKey = performance.now(); }, true);
    new MutationObserver(() => window.timing.shown.push(performance.now()))
      .observe(document.getElementById('check'), { childList: true, characterData: true, subtree: true });
  });
  await page.click('.cm-line');
  const latency = [];
  for (let i = 0; i < keystrokes; ++i) {
    const before = await page.evaluate(() => window.lab.checks());
    await page.keyboard.type('x');
    await page.waitForFunction((n) => window.lab.checks() > n, { timeout: 60000 }, before);
    latency.push(await page.evaluate(() => window.timing.shown.at(-1) - window.timing.lastKey));
  }
  const timing = await page.evaluate(() => window.timing);
  const slowest = Math.max(0, ...timing.events.filter(([name]) => /key|input/.test(name)).map(([, d]) => d));
  return { latency, slowest, longest: timing.longest };
}
