// Dravenlox Lab: the page around the module's code. Everything the key does,
// and every rule of the settings file, comes from the core (the module's own
// code and the stand-in's, compiled to WebAssembly); this script sends it
// session lines and bytes, and shows what it says.
'use strict';

(async () => {
  const $ = (id) => document.getElementById(id);
  const SVG = 'http://www.w3.org/2000/svg';

  // ---- words -----------------------------------------------------------------

  // Every text a person reads passes through here, in the language chosen:
  // the page's switch, else the first of the browser's languages there is
  // a catalogue for, else English. `{name}` takes a value.
  const LANGUAGE_KEY = 'dravenlox-lab.language';
  const catalogs = DRAVENLOX_CATALOGS;
  function chooseLanguage() {
    let kept = null;
    try {
      kept = localStorage.getItem(LANGUAGE_KEY);
    } catch {
      kept = null;
    }
    if (kept === 'en' || kept in catalogs) return kept;
    for (const wanted of navigator.languages ?? [navigator.language]) {
      const code = String(wanted).toLowerCase().split(/[-_]/)[0];
      if (code === 'en' || code in catalogs) return code;
    }
    return 'en';
  }
  let language = chooseLanguage();
  const t = (text, values = {}) => {
    const words = catalogs[language]?.messages[text] ?? text;
    return words.replace(/\{(\w+)\}/g, (whole, name) => (name in values ? String(values[name]) : whole));
  };
  // The page's own texts, marked in it, each kept as written (its message).
  const marked = [...document.querySelectorAll('[data-i18n]')];
  for (const element of marked) element.dataset.i18n = element.textContent.replace(/\s+/g, ' ').trim();
  function translatePage() {
    document.documentElement.lang = language;
    for (const element of marked) element.textContent = t(element.dataset.i18n);
  }
  translatePage();

  // ---- the core ----------------------------------------------------------------

  const core = await DravenloxCore();
  core.setLanguage(language);
  const state = () => JSON.parse(core.state());
  const examples = JSON.parse(core.examples());

  const lab = {
    frames: [],       // every frame since the page was loaded, as the runner printed it
    errors: [],
    vehicle: null,    // brake notches last reported to the module
    running: null,
    lastCheck: null,
    checks: 0,        // checks shown since the page was loaded
    savedIni: null,   // the bytes of the last Dravenlox.ini saved
    position: null,   // the position chosen in the drawing, for its value
  };

  // Carries out one session line through the module; frames go to the log.
  function call(line) {
    const answer = JSON.parse(core.call(line));
    if (!answer.ok) {
      lab.errors.push(answer.error);
      throw new Error(answer.error);
    }
    let last = null;
    let shown = 0;
    for (const text of answer.output) {
      const frame = JSON.parse(text);
      if (!('frame' in frame)) continue;
      lab.frames.push(text);
      logFrame(frame, answer.shown[shown++]);
      last = frame;
    }
    const s = refresh();
    if (last) showFrame(last, s);
    return answer;
  }

  // ---- the settings text and the file the module reads ------------------------

  // The module reads the bytes of the file that was opened, as they are,
  // until the text is edited; from then on what a file saved from the text
  // would hold. The check looks over the same bytes.
  const source = { bytes: null, unedited: false, name: '' };
  let opening = false;     // the text being set is an opened file's
  let baseline = '';       // the text as last loaded, opened or saved
  const STORE = 'dravenlox-lab.settings';

  const editor = DravenloxEditor.createEditor($('ini'), {
    attributes: { 'aria-labelledby': 'settings-title', 'aria-describedby': 'ini-hint' },
    onChange: (update) => {
      source.unedited = opening;
      checker.edited(update);
      scheduleCheck();
      scheduleStore();
    },
  });

  function settingsBytes() {
    return source.unedited ? source.bytes : core.fileBytes(editor.text());
  }

  // Replaces the text with `next` as one edit of the part that differs, so
  // that Undo takes it back and a big file is not redrawn whole.
  function replaceText(next) {
    const now = editor.text();
    let start = 0;
    while (start < now.length && start < next.length && now[start] === next[start]) ++start;
    let end = 0;
    while (end < now.length - start && end < next.length - start &&
      now[now.length - 1 - end] === next[next.length - 1 - end]) ++end;
    editor.replace(start, now.length - end, next.slice(start, next.length - end));
  }

  let storeTimer = null;
  function scheduleStore() {
    clearTimeout(storeTimer);
    storeTimer = setTimeout(() => {
      try {
        localStorage.setItem(STORE, editor.text());
      } catch {
        // No room, or no storage for pages from disk: the text just is not kept.
      }
    }, 500);
  }

  // Puts a file's bytes in the editor, as the text that shows them.
  function showFile(bytes, name, note = true) {
    const opened = JSON.parse(core.openFile(bytes));
    // The module reads the bytes for as long as the text stays this.
    source.bytes = bytes;
    source.name = name;
    opening = true;
    editor.setText(opened.text);
    opening = false;
    source.unedited = true;
    baseline = editor.text();
    const notes = {
      'utf16-le': () => t('{name} is UTF-16 ("Unicode"), which Windows reads. It is shown here as text; the module reads its bytes.', { name }),
      'utf16-be': () => t('{name} is big-endian UTF-16, which Windows does not read at all: the module runs on its defaults, here as in the DLL, until you edit the text or save it as Dravenlox.ini.', { name }),
      'utf8-mark': () => t('{name} starts with a UTF-8 byte order mark, which Windows reads as part of line 1: see what the module makes of it below.', { name }),
      'not-utf8': () => t('{name} holds bytes that are no UTF-8 (an ANSI file): they show as �, and the module reads them as they are. Settings need ASCII only.', { name }),
    };
    setNote(note ? notes[opened.kind] : null);
  }

  // Texts that stay on the page until replaced, kept as how to make them,
  // so that they follow a change of language.
  const standing = new Map();
  function show(id, make) {
    const text = make ? make() : '';
    $(id).textContent = text;
    if (make) standing.set(id, make);
    else standing.delete(id);
    return text;
  }
  function showStandingAgain() {
    for (const [id, make] of standing) $(id).textContent = make();
  }

  function setNote(make) {
    const text = show('file-note', make);
    if (text) announce(text);
  }

  function edited() {
    return editor.text() !== baseline;
  }

  // ---- check, off the page's own thread ----------------------------------------

  // The check runs in a worker of its own, with its own copy of the core, so
  // that a big file never holds up typing. The worker keeps its own copy of
  // the text, told of each edit as it is made: a keystroke costs the page
  // next to nothing, however big the file. Only the latest check counts.
  const checker = (() => {
    let worker = null;
    try {
      const coreSource = document.getElementById('lab-core').textContent;
      const main = () => {
        const ready = DravenloxCore();
        let text = '';
        self.onmessage = async (event) => {
          const message = event.data;
          if (message.language) {
            (await ready).setLanguage(message.language);
          } else if (message.full) {
            self.postMessage({ full: (await ready).lastReport() });
          } else if (message.edits) {
            // Positions of the text before the edit, last first.
            for (const [from, to, insert] of message.edits) {
              text = text.slice(0, from) + insert + text.slice(to);
            }
          } else {
            const c = await ready;
            // Text goes across as UTF-8 bytes, made by the browser itself.
            const result = message.bytes ? c.checkBytes(message.bytes)
              : c.checkText(new TextEncoder().encode(text));
            self.postMessage({ id: message.id, result });
          }
        };
      };
      const blob = new Blob([coreSource, `\n(${main})();\n`], { type: 'text/javascript' });
      worker = new Worker(URL.createObjectURL(blob));
    } catch {
      worker = null; // no workers here: the check runs on the page itself
    }
    let busy = false;
    let waiting = null;
    let next = 0;
    let done = null;
    const full = [];
    if (worker) {
      worker.onmessage = (event) => {
        if (event.data.full !== undefined) {
          full.shift()?.(JSON.parse(event.data.full));
          return;
        }
        busy = false;
        if (event.data.id === next) done?.(JSON.parse(event.data.result));
        if (waiting) {
          const request = waiting;
          waiting = null;
          busy = true;
          worker.postMessage(request);
        }
      };
    }
    return {
      speak(code) {
        worker?.postMessage({ language: code });
      },
      // The last check's report in full, every warning, as check --json.
      report() {
        if (!worker) return Promise.resolve(JSON.parse(core.lastReport()));
        return new Promise((resolve) => {
          full.push(resolve);
          worker.postMessage({ full: true });
        });
      },
      // The editor's edits, as CodeMirror tells them.
      edited(update) {
        if (!worker) return;
        const edits = [];
        update.changes.iterChanges((from, to, _fromB, _toB, inserted) => {
          edits.unshift([from, to, inserted.toString()]);
        });
        worker.postMessage({ edits });
      },
      // Checks the worker's text, or `bytes` when given.
      check(bytes, callback) {
        if (!worker) {
          callback(JSON.parse(bytes ? core.checkBytes(bytes)
            : core.checkText(new TextEncoder().encode(editor.text()))));
          return;
        }
        done = callback;
        const request = { id: ++next, bytes };
        if (busy) {
          waiting = request; // overtakes one still waiting
        } else {
          busy = true;
          worker.postMessage(request);
        }
      },
    };
  })();

  checker.speak(language);

  let checkTimer = null;
  let checkAsked = 0;
  function scheduleCheck() {
    clearTimeout(checkTimer);
    checkTimer = setTimeout(check, 10);
  }
  function check() {
    clearTimeout(checkTimer);
    const asked = ++checkAsked;
    checker.check(source.unedited ? source.bytes : null, (result) => {
      if (asked !== checkAsked) return; // an older text
      $('check').textContent = result.text;
      const before = lab.lastCheck;
      lab.lastCheck = result;
      lab.checks += 1;
      fillForm(result);
      const { count } = result;
      if (!before || before.count !== count) {
        announce(count === 0 ? t('No warnings.') : count === 1 ? t('1 warning.')
          : t('{count} warnings.', { count }));
      }
    });
  }

  // ---- the form ------------------------------------------------------------------

  const fields = [...document.querySelectorAll('#form [data-key]')];
  // Counts and elements take the module's limits, not limits of the page's.
  {
    const { limits } = state();
    const limit = { positions: limits.maxPositions, element: limits.arrayLength - 1 };
    for (const field of fields) {
      if (field.dataset.limit) {
        field.min = '0';
        field.max = String(limit[field.dataset.limit]);
      }
    }
  }

  // The value a setting takes, from what check reports of the text.
  function reported(report, name) {
    return report?.settings?.[name]?.value ?? '';
  }

  function positionValues(report, section) {
    const list = reported(report, section);
    return list.replace(/[[\]\s]/g, '').split(',').filter(Boolean).map(Number);
  }

  function fillForm(report) {
    for (const field of fields) {
      if (field === document.activeElement) continue; // the author is at it
      const value = reported(report, `${field.dataset.section}/${field.dataset.key}`);
      if (field.type === 'checkbox') field.checked = value.startsWith('1');
      else if (field.tagName === 'SELECT') field.value = value.split(' ')[0];
      else field.value = value;
    }
    showChosenPosition();
  }

  function showChosenPosition() {
    const input = $('f-position');
    const p = lab.position;
    if (p === null || p === 0) {
      input.disabled = true;
      input.value = '';
      $('f-position-label').textContent = t('Value of the chosen position');
      return;
    }
    input.disabled = false;
    $('f-position-label').textContent = t('Panel value of {position}', { position: positionName(p) });
    if (input !== document.activeElement) {
      const values = positionValues(lab.lastCheck, p < 0 ? 'KeyIndexLeft' : 'KeyIndexRight');
      input.value = values[Math.abs(p) - 1] ?? '';
    }
  }

  // A whole number, as the form takes one; null when the text is none.
  function wholeNumber(text, min, max) {
    if (!/^[+-]?\d+$/.test(text.trim())) return null;
    const n = Number(text);
    return Number.isSafeInteger(n) && n >= min && n <= max ? n : null;
  }

  function writeSetting(section, key, value) {
    replaceText(core.withSetting(editor.text(), section, key, String(value)));
  }

  const INT32 = [-2147483648, 2147483647];
  for (const field of fields) {
    field.addEventListener('change', () => {
      const { section, key } = field.dataset;
      show('form-error', null);
      field.removeAttribute('aria-invalid');
      if (field.type === 'checkbox') {
        writeSetting(section, key, field.checked ? 1 : 0);
        return;
      }
      if (field.tagName === 'SELECT') {
        writeSetting(section, key, field.value);
        return;
      }
      const [min, max] = field.min !== '' ? [Number(field.min), Number(field.max)] : INT32;
      const n = wholeNumber(field.value, min, max);
      if (n === null) {
        field.setAttribute('aria-invalid', 'true');
        show('form-error', () => t('{what} takes a whole number from {min} to {max}.',
          { what: field.labels[0].textContent, min, max }));
        return;
      }
      writeSetting(section, key, n);
    });
  }
  $('f-position').addEventListener('change', () => {
    const p = lab.position;
    const input = $('f-position');
    show('form-error', null);
    input.removeAttribute('aria-invalid');
    const n = wholeNumber(input.value, ...INT32);
    if (p === null || p === 0) return;
    if (n === null) {
      input.setAttribute('aria-invalid', 'true');
      show('form-error', () => t('A panel value is a whole number from {min} to {max}.',
        { min: INT32[0], max: INT32[1] }));
      return;
    }
    writeSetting(p < 0 ? 'KeyIndexLeft' : 'KeyIndexRight', String(Math.abs(p)), n);
  });

  // ---- loading, opening, saving -----------------------------------------------------

  const exampleSelect = $('example');
  for (const name of Object.keys(examples)) {
    if (!examples[name].ini) continue;
    const option = document.createElement('option');
    option.value = name;
    option.textContent = `examples/${name}.ini`;
    exampleSelect.append(option);
  }

  // The language switch, remembered: English and each catalogue, each in
  // its own name.
  const languageSelect = $('language');
  for (const [code, name] of [['en', 'English'], ...Object.entries(catalogs).map(([c, v]) => [c, v.name])]) {
    const option = document.createElement('option');
    option.value = code;
    option.textContent = name;
    option.lang = code;
    languageSelect.append(option);
  }
  languageSelect.value = language;
  languageSelect.addEventListener('change', () => {
    language = languageSelect.value;
    try {
      localStorage.setItem(LANGUAGE_KEY, language);
    } catch {
      // Not kept: the page still speaks it until closed.
    }
    core.setLanguage(language);
    checker.speak(language);
    translatePage();
    nameControls();
    redrawLog();
    showStandingAgain();
    const s = refresh();
    if (lab.lastFrame) showFrame(lab.lastFrame, s);
    else clearTrain(s);
    showChosenPosition();
    check();
  });

  const encoder = new TextEncoder();
  $('load-example').addEventListener('click', () => {
    const name = exampleSelect.value;
    if (edited() && !window.confirm(t('Replace your edited settings with {file}? (Undo brings them back.)',
      { file: exampleSelect.selectedOptions[0].textContent }))) {
      return;
    }
    showFile(encoder.encode(examples[name].ini), `${name}.ini`, false);
    startRun();
  });

  async function openFile(file) {
    if (!file) return;
    showFile(new Uint8Array(await file.arrayBuffer()), file.name);
    startRun();
  }
  $('file').addEventListener('change', (event) => openFile(event.target.files[0]));
  for (const target of [$('ini'), document.body]) {
    target.addEventListener('dragover', (event) => {
      event.preventDefault();
      $('ini').classList.add('dropping');
    });
    target.addEventListener('dragleave', () => $('ini').classList.remove('dropping'));
    target.addEventListener('drop', async (event) => {
      event.preventDefault();
      $('ini').classList.remove('dropping');
      await openFile(event.dataTransfer.files[0]);
    });
  }

  function download(bytes, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
  }

  $('save-ini').addEventListener('click', () => {
    const text = editor.text();
    const bytes = core.fileBytes(text);
    lab.savedIni = bytes;
    download(bytes, 'Dravenlox.ini');
    baseline = text;
    const found = beyondAscii(bytes);
    setNote(() => savedNote(found));
  });

  // Where the bytes saved hold characters beyond ASCII: the first such
  // line, and the first that is no comment. Windows reads each setting's
  // bytes in its own code page, so only a comment is sure to read the same.
  function beyondAscii(bytes) {
    const found = { first: null, read: null };
    if (bytes.every((b) => b < 0x80)) return found;
    const lines = new TextDecoder().decode(bytes).split(/\r\n|\n|\r/);
    for (let i = 0; i < lines.length && !found.read; ++i) {
      if (!/[^\0-\x7F]/.test(lines[i])) continue;
      // After the blanks the module skips at the start of a line.
      const start = lines[i].replace(/^[ \t\v\f\x1A]+/, '')[0];
      const line = { number: i + 1, kind: start === ';' || start === '#' ? 'comment' : start === '[' ? 'section' : 'setting' };
      found.first ??= line;
      if (line.kind !== 'comment') found.read = line;
    }
    return found;
  }

  function savedNote({ first, read }) {
    if (!first) return t('Saved Dravenlox.ini: plain ASCII with CRLF line ends, as Windows reads it.');
    const line = first.number;
    if (!read) {
      return t('Saved Dravenlox.ini as UTF-8 without a byte order mark, with CRLF line ends. The first character beyond ASCII is in line {line}, a comment, and all of them are in comments: Windows reads the settings the same.', { line });
    }
    const other = read.number;
    if (first !== read) {
      return read.kind === 'section'
        ? t('Saved Dravenlox.ini as UTF-8 without a byte order mark, with CRLF line ends. The first character beyond ASCII is in line {line}, a comment, but line {other}, a section header, holds some too: Windows may read that section\'s name otherwise than shown here.', { line, other })
        : t('Saved Dravenlox.ini as UTF-8 without a byte order mark, with CRLF line ends. The first character beyond ASCII is in line {line}, a comment, but line {other}, a setting, holds some too: Windows may read that line\'s value otherwise than shown here.', { line, other });
    }
    return read.kind === 'section'
      ? t('Saved Dravenlox.ini as UTF-8 without a byte order mark, with CRLF line ends. The first character beyond ASCII is in line {line}, a section header: Windows may read that section\'s name otherwise than shown here.', { line })
      : t('Saved Dravenlox.ini as UTF-8 without a byte order mark, with CRLF line ends. The first character beyond ASCII is in line {line}, a setting: Windows may read that line\'s value otherwise than shown here.', { line });
  }

  // ---- the driver ------------------------------------------------------------------

  const NOTCHES = [1, 255];
  // The brake notches as typed, when they are a count the module can take.
  function notches() {
    const input = $('notches');
    const n = wholeNumber(input.value, ...NOTCHES);
    if (n === null) {
      input.setAttribute('aria-invalid', 'true');
      const last = lab.vehicle ?? 8;
      show('notches-error', () => t('Brake notches: a whole number from {min} to {max}. The module keeps {last}.',
        { min: NOTCHES[0], max: NOTCHES[1], last }));
      return null;
    }
    input.removeAttribute('aria-invalid');
    show('notches-error', null);
    return n;
  }

  $('notches').addEventListener('change', () => {
    const n = notches();
    if (n !== null) {
      lab.vehicle = n;
      call(`vehicle ${n}`);
    }
  });

  // What the simulator does at the start of a run with a vehicle: the module
  // loaded, the vehicle reported, Initialize.
  function startRun() {
    core.setSettings(settingsBytes());
    lab.vehicle = notches() ?? lab.vehicle ?? 8;
    const answer = JSON.parse(core.startRun(lab.vehicle));
    logStart(answer.shown);
    check();
    const s = refresh();
    clearTrain(s);
  }

  $('initialize').addEventListener('click', () => {
    core.setSettings(settingsBytes());
    if (lab.vehicle === null) {
      lab.vehicle = notches() ?? 8;
      call(`vehicle ${lab.vehicle}`);
    }
    call('initialize');
  });

  for (const button of document.querySelectorAll('[data-reverser]')) {
    button.addEventListener('click', () => call(`reverser ${button.dataset.reverser}`));
  }
  for (const id of ['brake', 'power']) {
    $(id).addEventListener('input', () => call(`${id} ${$(id).value}`));
  }

  // The host keys, as the core names them, each with a key of the
  // computer's keyboard: a letter for itself, the digits in turn for the
  // others (A1 is 1, ...).
  const keys = $('keys');
  const shortcuts = {};
  {
    let digit = 0;
    for (const name of state().keys) {
      shortcuts[name] = name.length === 1 ? name.toLowerCase() : String(++digit);
    }
  }
  const hostKeyFor = Object.fromEntries(Object.entries(shortcuts).map(([k, v]) => [v, k]));
  for (const [name, shortcut] of Object.entries(shortcuts)) {
    const button = document.createElement('button');
    button.type = 'button';
    button.dataset.key = name;
    button.innerHTML = `${name} <span class="shortcut" aria-hidden="true">(${shortcut})</span>`;
    button.addEventListener('click', () => call(`key ${name}`));
    keys.append(button);
    for (const select of [$('f-TurnLeft'), $('f-TurnRight')]) {
      const option = document.createElement('option');
      option.value = name;
      option.textContent = name;
      select.append(option);
    }
  }
  // The names of the controls made here, in the language of the page.
  function nameControls() {
    exampleSelect.querySelector('option[value=starter]').textContent =
      t('Starter Dravenlox.ini (every default)');
    for (const button of keys.children) {
      button.setAttribute('aria-label', t('Host key {name}, keyboard {shortcut}',
        { name: button.dataset.key, shortcut: shortcuts[button.dataset.key] }));
    }
  }
  nameControls();

  document.addEventListener('keydown', (event) => {
    const target = event.target;
    if (event.ctrlKey || event.metaKey || event.altKey || event.repeat ||
      target.closest?.('.editor') || ['TEXTAREA', 'INPUT', 'SELECT'].includes(target.tagName)) {
      return;
    }
    const name = hostKeyFor[event.key.toLowerCase()];
    if (!name) return;
    event.preventDefault();
    call(`key ${name}`);
  });

  $('frame').addEventListener('click', () => call('frame'));
  $('run').addEventListener('click', () => {
    if (lab.running) {
      clearInterval(lab.running);
      lab.running = null;
    } else {
      lab.running = setInterval(() => call('frame'), 1000 / 60);
    }
    $('run').setAttribute('aria-pressed', String(lab.running !== null));
  });

  // ---- save as session ----------------------------------------------------------------

  // The session comes from the core: the lines since the last Initialize,
  // checks of every frame, and what brings a fresh module to where this one
  // started.
  function sessionText() {
    // A session is a file for the tool: its words stay English.
    return core.sessionText() || '# Nothing recorded yet: press Initialize to start a run.\n';
  }

  $('save').addEventListener('click', () => {
    const text = sessionText();
    $('session').textContent = text;
    $('session-section').hidden = false;
    download(encoder.encode(text), 'lab.session');
  });

  // ---- telling a person what happened ---------------------------------------------------

  // One voice for screen readers, at a pace a person can follow: at most one
  // announcement a second, the latest news winning.
  let announceTimer = null;
  let announceNext = null;
  let announcedAt = -Infinity;
  function announce(text) {
    announceNext = text;
    if (announceTimer) return;
    const wait = Math.max(0, announcedAt + 1000 - performance.now());
    announceTimer = setTimeout(() => {
      announceTimer = null;
      announcedAt = performance.now();
      $('announce').textContent = announceNext;
    }, wait);
  }

  // ---- showing it ----------------------------------------------------------------------

  function positionName(p) {
    return p === 0 ? t('off') : (p < 0 ? `L${-p}` : `R${p}`);
  }
  function panelValue(settings, p) {
    if (p < 0) return settings.KeyIndexLeft[-p - 1];
    if (p > 0) return settings.KeyIndexRight[p - 1];
    return null;
  }
  // A value as it fits under its position; the whole of it is in the
  // position's name for assistive technology and in the form.
  function shortValue(value) {
    const text = String(value);
    return text.length <= 6 ? text : `${text.slice(0, 5)}…`;
  }

  // The key on an arc: the positions near the one it stands at (seven at
  // most, so that any key, of up to 1024 positions a side, reads the same),
  // and how many more lie beyond at either end.
  function drawKey(s) {
    const settings = s.settings;
    const current = s.runtime.KeyPosition;
    const lowest = -settings.LeftKeySw;
    const highest = settings.RightKeySw;
    const shown = 7;
    let first = Math.max(lowest, current - 3);
    let last = Math.min(highest, first + shown - 1);
    first = Math.max(lowest, last - shown + 1);
    const count = last - first + 1;
    const svg = document.createElementNS(SVG, 'svg');
    svg.setAttribute('viewBox', '0 0 460 305');
    svg.setAttribute('role', 'group');
    svg.setAttribute('aria-label', t('Key switch with {left} left and {right} right positions, now at {at}',
      { left: settings.LeftKeySw, right: settings.RightKeySw, at: positionName(current) }));
    const hub = { x: 230, y: 250 };
    const radius = 190;
    const add = (parent, name, attributes, text) => {
      const element = document.createElementNS(SVG, name);
      for (const [k, v] of Object.entries(attributes)) element.setAttribute(k, v);
      if (text !== undefined) element.textContent = text;
      parent.append(element);
      return element;
    };
    const places = [];
    for (let p = first; p <= last; ++p) {
      const angle = count === 1 ? Math.PI / 2 : Math.PI - ((p - first) / (count - 1)) * Math.PI;
      places.push({ p, x: hub.x + radius * Math.cos(angle), y: hub.y - radius * Math.sin(angle) });
    }
    // The handle first, so that the texts stand over it. It points at the
    // position rather than reaching it: the value under a position near
    // the top stands where a full-length handle would run through it.
    const at = places.find((place) => place.p === current);
    if (at) {
      const reach = 110 / radius;
      add(svg, 'line', { x1: hub.x, y1: hub.y, x2: hub.x + (at.x - hub.x) * reach,
        y2: hub.y + (at.y - hub.y) * reach, class: 'handle' });
    }
    add(svg, 'circle', { cx: hub.x, cy: hub.y, r: 14, class: 'hub' });
    for (const { p, x, y } of places) {
      const value = panelValue(settings, p);
      const group = add(svg, 'g', {
        class: `position${p === current ? ' current' : ''}${p === 0 ? ' off' : ''}${p === lab.position ? ' chosen' : ''}`,
        role: 'button',
        tabindex: '0',
        'aria-pressed': String(p === lab.position),
        'aria-label': p === 0 ? t('off') : t('{position}, panel value {value}', { position: positionName(p), value }),
      });
      add(group, 'circle', { cx: x, cy: y, r: 15 });
      add(group, 'text', { x, y: y - 24 }, positionName(p));
      // The value stands beside the button, which names it in words.
      add(svg, 'text', { x, y: y + 40, class: 'value', 'aria-hidden': 'true' },
        value === null ? '–' : shortValue(value));
      const choose = () => {
        lab.position = p;
        drawKey(state());
        showChosenPosition();
        if (p !== 0) $('form').open = true;
      };
      group.addEventListener('click', choose);
      group.addEventListener('keydown', (event) => {
        if (event.key === 'Enter' || event.key === ' ') {
          event.preventDefault();
          choose();
        }
      });
    }
    $('key-more-left').textContent = first > lowest
      ? t('◀ {count} more, to {end}', { count: first - lowest, end: positionName(lowest) }) : '';
    $('key-more-right').textContent = last < highest
      ? t('{count} more, to {end} ▶', { count: highest - last, end: positionName(highest) }) : '';
    // With no positions on one side, that side's turn key only brings the
    // key back toward off from the other side.
    const left = settings.TurnLeftName;
    const right = settings.TurnRightName;
    $('key-turn-left').textContent = settings.LeftKeySw > 0 ? t('{key} turns left', { key: left })
      : settings.RightKeySw > 0 ? t('{key} only turns back toward off: there are no left positions', { key: left })
        : t('{key} does not move the key: there are no positions', { key: left });
    $('key-turn-right').textContent = settings.RightKeySw > 0 ? t('{key} turns right', { key: right })
      : settings.LeftKeySw > 0 ? t('{key} only turns back toward off: there are no right positions', { key: right })
        : t('{key} does not move the key: there are no positions', { key: right });
    const focused = document.activeElement?.closest?.('#key-drawing') ? document.activeElement.getAttribute('aria-label') : null;
    $('key-drawing').replaceChildren(svg);
    if (focused) {
      [...svg.querySelectorAll('[role=button]')].find((g) => g.getAttribute('aria-label') === focused)?.focus();
    }
    let status;
    if (current === 0) {
      status = settings.ECB ? t('The key is off: power and reverser are held at 0, the brake at emergency.')
        : t('The key is off: power and reverser are held at 0.');
    } else if (s.written.panel) {
      status = t('The key is at {position}: panel element {element} shows {value}.',
        { position: positionName(current), element: settings.KeySwState, value: panelValue(settings, current) });
    } else {
      status = t('The key is at {position}: panel element {element} is outside 0 to {last}, so the module shows nothing on the panel.',
        { position: positionName(current), element: settings.KeySwState, last: s.limits.arrayLength - 1 });
    }
    $('key-status').textContent = status;
  }

  function syncControls(s) {
    const r = s.runtime;
    $('brake').max = String(Math.max(r.EmergencyBrake, r.DriverBrake, 0));
    $('brake').value = String(r.DriverBrake);
    $('brake-value').textContent = r.DriverBrake === r.EmergencyBrake && r.EmergencyBrake > 0
      ? t('{value} (emergency)', { value: r.DriverBrake }) : String(r.DriverBrake);
    $('power').value = String(r.DriverPower);
    $('power-value').textContent = String(r.DriverPower);
    for (const button of document.querySelectorAll('[data-reverser]')) {
      button.setAttribute('aria-pressed', String(Number(button.dataset.reverser) === r.DriverReverser));
    }
    for (const button of keys.children) {
      const code = s.keys.indexOf(button.dataset.key);
      const left = code === s.settings.TurnLeft;
      const right = code === s.settings.TurnRight;
      button.classList.toggle('turn', left || right);
      button.title = left && right ? t('turns left, then right') : left ? t('turns left') : right ? t('turns right') : '';
    }
  }

  function refresh() {
    const s = state();
    drawKey(s);
    syncControls(s);
    return s;
  }

  function written(elements) {
    const entries = Object.entries(elements);
    return entries.length ? entries.map(([i, v]) => `[${i}]=${v}`).join(' ') : '–';
  }

  function soundState(value) {
    if (value === 1) return ['play', t('plays (1)')];
    if (value === 2) return ['idle', t('idle (2)')];
    if (value === 0) return ['none', t('nothing yet (0)')];
    return ['none', value === undefined ? t('not written') : String(value)];
  }
  function showLamp(id, label, index, frame) {
    const [kind, words] = soundState(frame?.sound[index]);
    $(`lamp-${id}`).dataset.state = kind;
    $(`lamp-${id}-label`).textContent = t('{label}, sound [{index}]: {state}', { label, index, state: words });
  }

  let lastShown = null;
  function showFrame(frame, s) {
    lab.lastFrame = frame;
    const settings = s.settings;
    $('out-brake').textContent = frame.brake;
    $('out-power').textContent = frame.power;
    $('out-reverser').textContent = frame.reverser;
    $('out-panel-name').textContent = t('Panel [{element}]', { element: settings.KeySwState });
    const panel = frame.panel[settings.KeySwState];
    $('out-panel').textContent = panel === undefined ? t('not written') : panel;
    showLamp('close', t('Arriving at off'), settings.KeyClSound, frame);
    showLamp('open', t('Arriving elsewhere'), settings.KeyOpSound, frame);
    // A word when the key moved or a sound plays, not at every frame.
    const at = s.runtime.KeyPosition;
    const playing = [frame.sound[settings.KeyClSound], frame.sound[settings.KeyOpSound]].includes(1);
    if (lastShown === null || lastShown !== at || playing) {
      announce(playing ? t('Frame {frame}: key at {position}, a sound plays.', { frame: frame.frame, position: positionName(at) })
        : t('Frame {frame}: key at {position}.', { frame: frame.frame, position: positionName(at) }));
    }
    lastShown = at;
  }

  function clearTrain(s) {
    lab.lastFrame = null;
    for (const id of ['out-brake', 'out-power', 'out-reverser', 'out-panel']) $(id).textContent = '–';
    $('out-panel-name').textContent = t('Panel [{element}]', { element: s.settings.KeySwState });
    showLamp('close', t('Arriving at off'), s.settings.KeyClSound, null);
    showLamp('open', t('Arriving elsewhere'), s.settings.KeyOpSound, null);
    lastShown = null;
  }

  // The log's rows as data, not words: each is drawn again in the page's
  // language when it changes, its calls as the core tells them then. The
  // page keeps the rows the core keeps: each answer names the row it
  // replaces, if any, and the oldest kept.
  const logged = [];
  function rowOf(entry) {
    const cells = entry.start
      ? [t('start'), [t('A new run, as the simulator starts one:'), ...entry.lines].join('\n')]
      : [entry.frame.frame, entry.lines.join('\n'), entry.frame.brake, entry.frame.power,
        entry.frame.reverser, written(entry.frame.panel), written(entry.frame.sound)];
    const row = document.createElement('tr');
    if (entry.start) row.className = 'start';
    cells.forEach((text, i) => {
      const cell = document.createElement('td');
      if (i === 1) cell.className = 'calls';
      cell.textContent = String(text);
      if (entry.start && i === 1) cell.colSpan = 6;
      row.append(cell);
    });
    return row;
  }
  function logRow(entry, { replaces, first }) {
    const body = $('log').tBodies[0];
    const replaced = logged.findIndex((e) => e.row === replaces);
    if (replaced >= 0) {
      logged.splice(replaced, 1);
      body.rows[replaced].remove();
    }
    logged.push(entry);
    body.append(rowOf(entry));
    while (logged[0].row < first) {
      logged.shift();
      body.firstElementChild.remove();
    }
    const wrap = $('log').parentElement;
    wrap.scrollTop = wrap.scrollHeight;
  }
  function redrawLog() {
    for (const entry of logged) entry.lines = JSON.parse(core.retell(entry.row)) ?? entry.lines;
    const wrap = $('log').parentElement;
    const scrolled = wrap.scrollTop;
    $('log').tBodies[0].replaceChildren(...logged.map(rowOf));
    wrap.scrollTop = scrolled;
  }
  // A frame, with the calls before it as the page's language tells them.
  function logFrame(frame, shown) {
    logRow({ start: false, row: shown.row, frame, lines: shown.lines }, shown);
  }
  function logStart(shown) {
    logRow({ start: true, row: shown.row, lines: shown.lines }, shown);
  }

  // ---- start -------------------------------------------------------------------------

  // How tall the bar of what the train does is, where it stays at the foot
  // of a narrow window, so that the page's end stays clear of it.
  new ResizeObserver(() => {
    document.documentElement.style.setProperty('--train-bar', `${$('train-now').offsetHeight}px`);
  }).observe($('train-now'));

  let kept = null;
  try {
    kept = localStorage.getItem(STORE);
  } catch {
    kept = null;
  }
  exampleSelect.value = 'starter';
  if (kept !== null && kept !== examples.starter.ini) {
    editor.setText(kept);
    baseline = editor.text();
    setNote(() => t('Your settings text from your last visit; Undo or Load bring back others.'));
  } else {
    showFile(encoder.encode(examples.starter.ini), 'Dravenlox.ini', false);
  }
  startRun();

  // For the browser tests: what the page shows, as data, and the editor's
  // text as a paste would set it.
  window.lab = {
    sessionText,
    frames: lab.frames,
    errors: lab.errors,
    report: () => checker.report(),
    checks: () => lab.checks,
    text: () => editor.text(),
    paste: (text) => editor.setText(text),
    savedIni: () => lab.savedIni,
    ready: true,
  };
  document.body.dataset.ready = 'true';
})();
