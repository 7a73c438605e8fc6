// The browsers the Lab is tried in, and the page opened as an author opens
// it: Debian's Chromium or Firefox ESR, headless, with a profile of its own,
// driven by puppeteer-core (never a browser it would download).
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

// The engine ('chromium' or 'firefox'), set to a language (`lang`, as a
// browser's own language list has it).
export function launch({ engine = 'chromium', profile, lang = 'en-US' }) {
  return puppeteer.launch(engine === 'firefox'
    ? {
      browser: 'firefox',
      executablePath: '/usr/bin/firefox-esr',
      headless: true,
      userDataDir: profile,
      extraPrefsFirefox: { 'intl.accept_languages': lang, 'intl.locale.requested': lang },
    }
    : {
      executablePath: '/usr/bin/chromium',
      headless: true,
      userDataDir: profile,
      args: [`--lang=${lang}`, `--accept-lang=${lang}`, '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    });
}

// The Lab page at `file` (or at `url`) in a new tab, ready and checked,
// with what it logs and asks for. The tab is in a browser context of its
// own, with no work kept by an earlier page, unless it opens `beside` a
// page, as a second tab of the same browser; `before` may set the tab up
// before the page loads.
export async function openPage(browser, file, { width = 1280, height = 900, before, beside, url } = {}) {
  const context = beside ? beside.browserContext() : await browser.createBrowserContext();
  const page = await context.newPage();
  if (!beside) page.once('close', () => context.close().catch(() => {}));
  await page.setViewport({ width, height });
  if (before) await before(page);
  const problems = [];
  const requests = [];
  page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
  page.on('pageerror', (e) => problems.push(String(e)));
  page.on('request', (r) => requests.push(r.url()));
  const started = performance.now();
  await page.goto(url ?? pathToFileURL(file).href);
  await page.waitForFunction(() => window.lab?.ready === true);
  await page.waitForFunction(() => window.lab.checks() > 0);
  return { page, problems, requests, loadMs: performance.now() - started };
}

// A field set as a person sets it, with the event the page listens for.
export const setValue = (page, selector, value, event) => page.$eval(selector, (el, v, e) => {
  el.value = v;
  el.dispatchEvent(new Event(e, { bubbles: true }));
}, value, event);
