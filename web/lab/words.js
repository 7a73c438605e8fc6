// Every text a person reads passes through here, in the language chosen:
// the page's switch, else the one the core chooses from the browser's
// languages, as the tool chooses. The core fills in each message as the
// tool does: the page keeps no catalogue and no rule of its own. Texts that
// stay on the page are kept as how to make them, so that they follow a
// change of language; and screen readers hear one voice, at a pace a
// person can follow.

const LANGUAGE_KEY = 'dravenlox-lab.language';

function keptLanguage() {
  try {
    return localStorage.getItem(LANGUAGE_KEY);
  } catch {
    return null;
  }
}

export function makeWords(core, $) {
  // Each code and the language's own name, English first.
  const languages = JSON.parse(core.languages());
  const kept = keptLanguage();
  const words = {
    languages,
    language: languages.some(([code]) => code === kept) ? kept
      : core.chooseLanguage([...(navigator.languages ?? [navigator.language])].map(String)),
  };
  core.setLanguage(words.language);
  words.t = (text, values) => core.say(text,
    values ? Object.entries(values).flatMap(([name, value]) => [name, String(value)]) : []);
  // The page's own texts, marked in it, each kept as written (its message).
  // Until the core is there the page shows them as written, in English.
  const marked = [...document.querySelectorAll('[data-i18n]')];
  for (const element of marked) element.dataset.i18n = element.textContent.replace(/\s+/g, ' ').trim();
  // The page is written in English: until it has been shown in another
  // language, English needs no word of the core's.
  let translated = false;
  words.translatePage = () => {
    document.documentElement.lang = words.language;
    if (words.language === 'en' && !translated) return;
    translated = true;
    for (const element of marked) element.textContent = words.t(element.dataset.i18n);
  };
  words.choose = (language) => {
    words.language = language;
    core.setLanguage(language);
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
