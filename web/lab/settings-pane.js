// The settings text and the file behind it: opening, loading, saving and
// keeping it, the encoding its bytes are shown in, and what check makes of
// it as the author types. The module reads the file's bytes: those opened,
// with only the lines edited since written anew.
import { makeChecker } from './checker.js';
import { ansiOf, BYTE_ENCODINGS, bytesOf, fileOf, textOf } from './settings-file.js';

const STORE = 'dravenlox-lab.settings';

// The encodings by name, as a person knows them.
function encodingName(t, file) {
  switch (file.encoding) {
    case 'utf-8':
      return file.bytes[0] === 0xEF && file.bytes[1] === 0xBB && file.bytes[2] === 0xBF
        ? t('UTF-8 with a byte order mark') : t('UTF-8');
    case 'shift_jis': return t('ANSI, Japanese (Shift_JIS, code page 932)');
    case 'windows-1252': return t('ANSI, Western (code page 1252)');
    case 'utf-16le': return t('UTF-16 little-endian ("Unicode")');
    default: return t('UTF-16 big-endian');
  }
}

function openNote(t, file, name) {
  const encoding = encodingName(t, file);
  if (file.family === 'utf-16le') {
    return t('{name} is UTF-16 ("Unicode"), which Windows reads. It is shown here as text; the module reads its bytes.', { name });
  }
  if (file.family === 'utf-16be') {
    return t('{name} is big-endian UTF-16, which Windows does not read at all: the module runs on its defaults, here as in the DLL, until you save it in another encoding.', { name });
  }
  if (file.bytes[0] === 0xEF && file.bytes[1] === 0xBB && file.bytes[2] === 0xBF) {
    return t('{name} starts with a UTF-8 byte order mark, which Windows reads as part of line 1: see what the module makes of it below.', { name });
  }
  if (!file.utf8) {
    return t('{name} holds bytes that are no UTF-8: it is shown as {encoding}. If its letters look wrong, choose its encoding beside its name. The module reads its bytes as they are.', { name, encoding });
  }
  return null;
}

function problemNote(t, problem) {
  if (!problem) return null;
  const { line, character } = problem;
  if (problem.kind === 'unwritable') {
    return t('Line {line} holds {character}, which this file\'s encoding cannot hold: the file cannot be saved until it is taken out.', { line, character });
  }
  return problem.kind === 'lossy'
    ? t('Line {line} held bytes that are no text in this encoding (shown as �): your edit of that line would lose them. Choose the file\'s encoding beside its name, or undo the edit.', { line })
    : t('Line {line} holds �, which the file did not hold: the file cannot be saved with it.', { line });
}

export function makeSettings(lab) {
  const { core, words, $ } = lab;
  const { t } = words;
  const settings = { file: null, name: 'Dravenlox.ini', opened: false, baseline: '', checks: 0, lastCheck: null };
  let checker = null;

  const editor = DravenloxEditor.createEditor($('ini'), {
    attributes: { 'aria-labelledby': 'settings-title', 'aria-describedby': 'ini-hint' },
    onChange: (update) => {
      checker?.edited(update);
      settings.scheduleCheck?.();
      settings.scheduleStore?.();
    },
  });
  settings.editor = editor;
  checker = makeChecker(core, editor, settings);
  settings.checker = checker;

  function setNote(make) {
    const text = words.show('file-note', make);
    if (text) words.announce(text);
  }
  settings.setNote = setNote;

  // The editor shows `file`, and the worker checks it.
  function show(file) {
    settings.file = file;
    editor.setText(textOf(file));
    checker.open(file);
    settings.baseline = editor.text();
    settings.showEncoding?.();
  }

  // A file's bytes, shown in `encoding` where they are read byte by byte
  // (by default UTF-8 where they are that, else the page's ANSI).
  settings.open = (bytes, name, { note = true, encoding = null } = {}) => {
    const layout = JSON.parse(core.openFile(bytes));
    const label = encoding ?? (layout.utf8 ? 'utf-8' : ansiOf(words.language));
    const file = fileOf(bytes, layout, label);
    settings.name = name;
    settings.opened = note;
    show(file);
    setNote(note ? () => openNote(t, file, name) : null);
  };
  // A new file, as the Lab writes one, from text.
  settings.fresh = (text) => settings.open(core.fileBytes(text), 'Dravenlox.ini', { note: false, encoding: 'utf-8' });

  // What the module would read now: the file with the text's edits.
  settings.bytes = () => bytesOf(settings.file, editor.text());
  settings.edited = () => editor.text() !== settings.baseline;

  // After a form's edit, the file is its bytes: the text changes as one
  // edit of the part that differs, so that Undo takes it back.
  settings.replaceBytes = (bytes) => {
    const file = fileOf(bytes, JSON.parse(core.openFile(bytes)), settings.file.encoding);
    const next = textOf(file);
    const now = editor.text();
    let start = 0;
    while (start < now.length && start < next.length && now[start] === next[start]) ++start;
    let end = 0;
    while (end < now.length - start && end < next.length - start &&
      now[now.length - 1 - end] === next[next.length - 1 - end]) ++end;
    editor.replace(start, now.length - end, next.slice(start, next.length - end));
    settings.file = file;
    checker.open(file);
  };

  settings.encodingName = (file) => encodingName(t, file);
  settings.problemNote = (problem) => problemNote(t, problem);
  wireCheck(lab, settings);
  wireEncoding(lab, settings);
  wireStore(lab, settings);
  return settings;
}

function wireStore(lab, settings) {
  const { t } = lab.words;
  const { editor, setNote } = settings;
  let storeTimer = null;
  // The text is kept for the next visit half a second after the last edit,
  // and at once when the page goes away. Of two tabs, the one that keeps
  // its text over the other's says so.
  let known = null; // the text this tab found kept, or last kept
  function store() {
    clearTimeout(storeTimer);
    storeTimer = null;
    try {
      const before = localStorage.getItem(STORE);
      const text = editor.text();
      localStorage.setItem(STORE, text);
      if (before !== null && before !== known) {
        setNote(() => t('This tab\'s settings text is now the one kept for your next visit, in place of the text another Lab tab kept.'));
      }
      known = text;
    } catch {
      // No room, or no storage for pages from disk: the text just is not kept.
    }
  }
  settings.scheduleStore = () => {
    clearTimeout(storeTimer);
    storeTimer = setTimeout(store, 500);
  };
  for (const event of ['pagehide', 'beforeunload']) {
    window.addEventListener(event, () => {
      if (storeTimer !== null) store();
    });
  }

  settings.restore = () => {
    try {
      known = localStorage.getItem(STORE);
    } catch {
      known = null;
    }
    return known;
  };
}

// What check makes of the settings, shown as it comes; only the latest
// check counts.
function wireCheck(lab, settings) {
  const { words, $ } = lab;
  const { t } = words;
  let checkTimer = null;
  settings.scheduleCheck = () => {
    clearTimeout(checkTimer);
    checkTimer = setTimeout(settings.check, 10);
  };
  let asked = 0;
  settings.check = () => {
    clearTimeout(checkTimer);
    const mine = ++asked;
    settings.checker.check((result, problem) => {
      if (mine !== asked) return; // an older text
      $('check').textContent = result.text;
      const before = settings.lastCheck;
      settings.lastCheck = result;
      settings.checks += 1;
      words.show('file-problem', problem ? () => problemNote(t, problem) : null);
      lab.checked?.(result);
      const { count } = result;
      if (!before || before.count !== count) {
        words.announce(count === 0 ? t('No warnings.') : count === 1 ? t('1 warning.')
          : t('{count} warnings.', { count }));
      }
    });
  };
}

function wireEncoding(lab, settings) {
  const { words, $ } = lab;
  const { t } = words;
  // The encoding a file read byte by byte is shown in, beside its name.
  const select = $('encoding');
  function showEncoding() {
    $('file-name').textContent = settings.name;
    const file = settings.file;
    select.replaceChildren();
    const choices = file.family === 'bytes' ? BYTE_ENCODINGS : [file.encoding];
    for (const encoding of choices) {
      const option = document.createElement('option');
      option.value = encoding;
      option.textContent = encodingName(t, { ...file, encoding });
      select.append(option);
    }
    select.value = file.encoding;
    select.disabled = choices.length === 1;
  }
  settings.showEncoding = showEncoding;
  select.addEventListener('change', () => {
    if (settings.edited() && !window.confirm(t('Show the file again in {encoding}? Your edits since it was opened are undone.', { encoding: select.selectedOptions[0].textContent }))) {
      select.value = settings.file.encoding;
      return;
    }
    const { bytes } = settings.file;
    settings.open(bytes, settings.name, { note: settings.opened, encoding: select.value });
    lab.startRun();
  });
}
