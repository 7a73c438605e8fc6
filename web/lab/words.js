// Every text a person reads passes through here, in the language chosen:
// the page's switch, else the first of the browser's languages there is a
// catalogue for, else English. `{name}` takes a value. Texts that stay on
// the page are kept as how to make them, so that they follow a change of
// language; and screen readers hear one voice, at a pace a person can
// follow.

const LANGUAGE_KEY = 'dravenlox-lab.language';

function chosenLanguage(catalogs) {
  let kept = null;
  try {
    kept = localStorage.getItem(LANGUAGE_KEY);
  } catch {
    kept = null;
  }
  if (kept === 'en' || kept in catalogs) return kept;
  // A catalogue's whole code first ("pt-BR" is pt_BR), then the language
  // alone ("ja" of "ja-JP"), as the tool chooses.
  const same = (a, b) => a.toLowerCase().replaceAll('_', '-') === b.toLowerCase().replaceAll('_', '-');
  for (const wanted of navigator.languages ?? [navigator.language]) {
    const whole = Object.keys(catalogs).find((code) => same(code, String(wanted)));
    if (whole) return whole;
    const code = String(wanted).toLowerCase().split(/[-_]/)[0];
    if (code === 'en' || code in catalogs) return code;
  }
  return 'en';
}

export function makeWords(catalogs, $) {
  const words = { language: chosenLanguage(catalogs), catalogs };
  words.t = (text, values = {}) => {
    const said = catalogs[words.language]?.messages[text] ?? text;
    return said.replace(/\{(\w+)\}/g, (whole, name) => (name in values ? String(values[name]) : whole));
  };
  // The page's own texts, marked in it, each kept as written (its message).
  const marked = [...document.querySelectorAll('[data-i18n]')];
  for (const element of marked) element.dataset.i18n = element.textContent.replace(/\s+/g, ' ').trim();
  words.translatePage = () => {
    document.documentElement.lang = words.language;
    for (const element of marked) element.textContent = words.t(element.dataset.i18n);
  };
  words.choose = (language) => {
    words.language = language;
    try {
      localStorage.setItem(LANGUAGE_KEY, language);
    } catch {
      // Not kept: the page still speaks it until closed.
    }
  };

  const standing = new Map();
  words.show = (id, make) => {
    const text = make ? make() : '';
    $(id).textContent = text;
    if (make) standing.set(id, make);
    else standing.delete(id);
    return text;
  };
  words.showStandingAgain = () => {
    for (const [id, make] of standing) $(id).textContent = make();
  };

  // At most one announcement a second, the latest news winning.
  let timer = null;
  let next = null;
  let at = -Infinity;
  words.announce = (text) => {
    next = text;
    if (timer) return;
    const wait = Math.max(0, at + 1000 - performance.now());
    timer = setTimeout(() => {
      timer = null;
      at = performance.now();
      $('announce').textContent = next;
    }, wait);
  };
  return words;
}
