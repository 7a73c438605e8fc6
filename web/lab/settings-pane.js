// The settings text and the file behind it: opening, loading, saving and
// keeping it, the encoding its bytes are shown in, and what check makes of
// it as the author types. The module reads the file's bytes: those opened,
// with only the lines edited since written anew.
import { makeChecker } from './checker.js';
import { ansiOf, BYTE_ENCODINGS, bytesOf, fileOf, textOf } from './settings-file.js';

// What the page keeps for a reload and the next visit: the file, the
// text's edits of it, and a mark for a text that could not be kept. The
// text alone, as the Lab kept it before it kept files, is still read.
const FILE_KEY = 'dravenlox-lab.file';
const TEXT_KEY = 'dravenlox-lab.text';
const STAMP_KEY = 'dravenlox-lab.stamp'; // the text's, read alone
const NOT_KEPT_KEY = 'dravenlox-lab.not-kept';
const OLD_TEXT_KEY = 'dravenlox-lab.settings';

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
    return t('{name} is big-endian UTF-16, which Windows does not read at all: the module runs on its defaults, here as in the DLL. Choose UTF-16 little-endian beside its name to make it a file Windows reads, every line as it is.', { name });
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
  const settings = { checks: 0, lastCheck: null };
  let checker = null;

  // The editor holds the text and, behind it, the file it was made from:
  // the file's bytes, its encoding and name, whether the author opened it
  // (or the Lab wrote it), and its text as first shown.
  const editor = DravenloxEditor.createEditor($('ini'), {
    attributes: { 'aria-labelledby': 'settings-title', 'aria-describedby': 'ini-hint' },
    onChange: (update, { fileChanged, undone }) => {
      if (fileChanged) {
        checker?.reopen();
        settings.showEncoding?.();
        if (undone) noteOpened();
      } else {
        checker?.edited(update);
      }
      settings.scheduleCheck?.();
      settings.scheduleStore?.();
    },
  });
  settings.editor = editor;
  checker = makeChecker(core, lab.coreBytes, editor, settings);
  settings.checker = checker;
  for (const name of ['file', 'name', 'opened']) {
    Object.defineProperty(settings, name, { get: () => editor.file()?.[name] });
  }

  function setNote(make) {
    const text = words.show('file-note', make);
    if (text) words.announce(text);
  }
  settings.setNote = setNote;
  // What the author is told of the file now open, if anything.
  settings.openNote = () => {
    const { file, name, opened } = editor.file();
    return opened ? openNote(t, file, name) : null;
  };
  function noteOpened() {
    setNote(settings.openNote() === null ? null : settings.openNote);
  }
  settings.noteOpened = noteOpened;

  // A file's bytes, shown in `encoding` where they are read byte by byte
  // (by default UTF-8 where they are that, else the page's ANSI), as one
  // edit that Undo takes back, file and all; out of the history with
  // `history: false`.
  settings.open = (bytes, name, { opened = true, encoding = null, history = true } = {}) => {
    const layout = JSON.parse(core.openFile(bytes));
    const label = encoding ?? (layout.utf8 ? 'utf-8' : ansiOf(words.language));
    const file = fileOf(bytes, layout, label);
    const text = textOf(file);
    editor.setText(text, { file: { file, name, opened, text }, history });
  };
  // A new file, as the Lab writes one, from text.
  settings.fresh = (text, options = {}) => settings.open(core.fileBytes(text), 'Dravenlox.ini',
    { ...options, opened: false, encoding: 'utf-8' });

  // What the module would read now: the file with the text's edits.
  settings.bytes = () => bytesOf(settings.file, editor.text());
  settings.edited = () => editor.text() !== editor.file().text;

  // After a form's edit, the file is its bytes: the text changes as one
  // edit of the part that differs, so that Undo takes it back.
  settings.replaceBytes = (bytes) => {
    const { name, opened, file: was } = editor.file();
    const file = fileOf(bytes, JSON.parse(core.openFile(bytes)), was.encoding);
    const next = textOf(file);
    const now = editor.text();
    const [start, end] = unchanged(now, next);
    editor.replace(start, now.length - end, next.slice(start, next.length - end),
      { file: { file, name, opened, text: next } });
  };

  settings.encodingName = (file) => encodingName(t, file);
  settings.problemNote = (problem) => problemNote(t, problem);
  wireCheck(lab, settings);
  wireEncoding(lab, settings);
  wireStore(lab, settings);
  return settings;
}

// How many characters at the start and at the end two texts share.
function unchanged(a, b) {
  let start = 0;
  while (start < a.length && start < b.length && a[start] === b[start]) ++start;
  let end = 0;
  while (end < a.length - start && end < b.length - start &&
    a[a.length - 1 - end] === b[b.length - 1 - end]) ++end;
  return [start, end];
}

// Bytes as a string of one character each, and back: what a browser's
// storage holds, at a character a byte.
function byteString(bytes) {
  const parts = [];
  for (let i = 0; i < bytes.length; i += 0x8000) {
    parts.push(String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000)));
  }
  return parts.join('');
}
function bytesOfString(text) {
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  return bytes;
}

// A kept record: a line of JSON, then its body as it is.
function record(head, body) {
  return `${JSON.stringify(head)}\n${body}`;
}
function unrecord(text) {
  if (text === null) return null;
  const at = text.indexOf('\n');
  return at < 0 ? null : { head: JSON.parse(text.slice(0, at)), body: text.slice(at + 1) };
}

let stamps = 0;
function newStamp() {
  return `${Date.now().toString(36)}.${Math.random().toString(36).slice(2, 8)}.${++stamps}`;
}

function storageOf(name) {
  try {
    return window[name] ?? null;
  } catch {
    return null; // a browser that keeps nothing for pages from disk
  }
}

// The work of each tab is kept for its next reload (in the tab's own
// storage), and the latest of any tab for the next visit: the file (its
// bytes, encoding and name) and the text's edits of it. Kept half a second
// after the last edit, and at once when the page goes away. What cannot be
// kept is said, then and after the reload.
function wireStore(lab, settings) {
  const { t } = lab.words;
  const { editor, setNote } = settings;
  const own = storageOf('sessionStorage');
  const shared = storageOf('localStorage');
  const stampOf = new WeakMap(); // each file record's, once kept
  const keptFile = new Map();    // the stamp of the file each storage holds
  let known = null;              // the text stamp this tab last kept or found for the next visit
  let failing = null;            // the note saying the text is not kept, while it is not

  // Throws when the storage refuses.
  function keep(storage, current, stamp, edit) {
    if (!stampOf.has(current)) stampOf.set(current, newStamp());
    const fileStamp = stampOf.get(current);
    if (keptFile.get(storage) !== fileStamp) {
      // A text kept for another file than the one kept is read as none.
      const { file, name, opened } = current;
      storage.setItem(FILE_KEY, record({ stamp: fileStamp, name, encoding: file.encoding, opened },
        byteString(file.bytes)));
      keptFile.set(storage, fileStamp);
    }
    const [from, to, insert] = edit;
    storage.setItem(TEXT_KEY, record({ stamp, file: fileStamp, from, to }, insert));
    storage.setItem(STAMP_KEY, stamp);
    storage.removeItem(NOT_KEPT_KEY);
    storage.removeItem(OLD_TEXT_KEY);
  }

  let storeTimer = null;
  function store({ onlyOwn = false } = {}) {
    clearTimeout(storeTimer);
    storeTimer = null;
    const current = editor.file();
    if (!current) return;
    const now = editor.text();
    const [start, end] = now === current.text ? [now.length, 0] : unchanged(current.text, now);
    const edit = [start, current.text.length - end, now.slice(start, now.length - end)];
    const stamp = newStamp();
    // Why each storage refused, if it did.
    const refusals = new Map();
    for (const storage of onlyOwn ? [own] : [own, shared]) {
      if (!storage) continue;
      try {
        const before = storage === shared ? storage.getItem(STAMP_KEY) : null;
        // Another tab kept its work since: the file there may be its own.
        if (before !== null && before !== known) keptFile.delete(storage);
        keep(storage, current, stamp, edit);
        if (storage !== shared) continue;
        // Of two tabs, the one that keeps its text over the other's says so.
        if (before !== null && before !== known) {
          setNote(() => t('This tab\'s settings text is now the one kept for your next visit, in place of the text another Lab tab kept.'));
        }
        known = stamp;
      } catch (error) {
        refusals.set(storage, error?.name === 'QuotaExceededError' ? 'room' : 'none');
        keptFile.delete(storage);
        try {
          storage.setItem(NOT_KEPT_KEY, '1');
        } catch {
          // Nothing at all is kept: the note below says so now.
        }
      }
    }
    // What a reload would find: this tab's own, or where there is none, the
    // next visit's.
    const reloaded = own ?? shared;
    const refused = reloaded ? refusals.get(reloaded) ?? null : 'none';
    if (refused && !failing) {
      failing = () => (refused === 'room'
        ? t('This settings text is too big for the browser to keep across a reload, so a reload would bring back an older one: save Dravenlox.ini to keep it.')
        : t('The browser keeps nothing for this page, so a reload would lose this settings text: save Dravenlox.ini to keep it.'));
      setNote(failing);
    } else if (!refused && failing) {
      // Kept again: the note that said it was not goes, if it still stands.
      if (lab.$('file-note').textContent === failing()) setNote(null);
      failing = null;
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

  wireRestore(lab, settings, { own, shared, stampOf, keptFile, store, found: (stamp) => { known = stamp; } });
}

// Brings back the work kept: this tab's own, else the latest of any tab.
function wireRestore(lab, settings, { own, shared, stampOf, keptFile, store, found: foundStamp }) {
  const { t } = lab.words;
  const { editor, setNote } = settings;
  // The work a storage holds, if any: the file, the text's edits of it, and
  // whether a later text could not be kept.
  function read(storage) {
    if (!storage) return null;
    try {
      const file = unrecord(storage.getItem(FILE_KEY));
      const text = unrecord(storage.getItem(TEXT_KEY));
      const notKept = storage.getItem(NOT_KEPT_KEY) !== null;
      if (!file) {
        // A text kept by the Lab before it kept files.
        const old = storage === shared ? storage.getItem(OLD_TEXT_KEY) : null;
        return old === null ? null : { old, notKept };
      }
      const edit = text && text.head.file === file.head.stamp ? text : null;
      return { ...file.head, bytes: bytesOfString(file.body), edit, textStamp: text?.head.stamp ?? null,
        notKept: notKept || (text !== null && edit === null) };
    } catch {
      return null;
    }
  }

  // The work this tab had before its reload; else the latest of any tab,
  // from the last visit; else `starter`, a new file. Says which, and what
  // could not be kept.
  settings.restore = (starter) => {
    const mine = read(own);
    const found = mine ?? read(shared);
    if (found?.bytes) {
      const encoding = BYTE_ENCODINGS.includes(found.encoding) ? found.encoding : null;
      settings.open(found.bytes, String(found.name), { opened: found.opened === true, encoding, history: false });
      // The storage it came from holds this file already.
      stampOf.set(editor.file(), found.stamp);
      keptFile.set(mine ? own : shared, found.stamp);
      const { head, body } = found.edit ?? {};
      // The edits, as one edit Undo takes back to the file as it was kept.
      if (head && head.from >= 0 && head.from <= head.to && head.to <= editor.file().text.length) {
        editor.replace(head.from, head.to, body);
      }
    } else if (found?.old !== undefined) {
      settings.fresh(starter, { history: false });
      editor.setText(found.old);
    } else {
      settings.fresh(starter, { history: false });
    }
    foundStamp(found?.textStamp ?? null);
    const said = [];
    if (found?.notKept) said.push(() => t('Your latest settings text was too big for the browser to keep across a reload: this is the one kept before it.'));
    if (settings.opened || settings.edited()) {
      said.push(() => t('Your settings text from your last visit; Undo or Load bring back others.'));
    }
    if (settings.openNote() !== null) said.push(settings.openNote);
    setNote(said.length ? () => said.map((make) => make()).join(' ') : null);
    // This tab's own from now on, whatever another tab keeps later; and
    // what was only brought back is no edit to keep over another tab's work
    // for the next visit.
    store({ onlyOwn: true });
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
    settings.checker.check((result, problem, failed) => {
      if (mine !== asked) return; // an older text
      settings.checks += 1;
      words.show('file-problem', problem ? () => problemNote(t, problem) : null);
      if (failed !== undefined) {
        // Said in place of the report, which this text has none of; the
        // form keeps what the last check read.
        words.show('check', () => t('The check could not finish on this text ({reason}). Edit the text, or open or load another file, and it checks again.', { reason: failed }));
        words.announce($('check').textContent);
        return;
      }
      words.show('check', null);
      $('check').textContent = result.text;
      const before = settings.lastCheck;
      settings.lastCheck = result;
      lab.checked?.(result);
      const { count } = result;
      if (!before || before.count !== count) {
        words.announce(count === 0 ? t('No warnings.') : count === 1 ? t('1 warning.')
          : t('{count} warnings.', { count }));
      }
    });
  };
}

// The bytes of a UTF-16 file in the other byte order, every character as it
// was.
function swapped(bytes) {
  const out = Uint8Array.from(bytes);
  for (let i = 0; i + 1 < out.length; i += 2) [out[i], out[i + 1]] = [out[i + 1], out[i]];
  return out;
}

function wireEncoding(lab, settings) {
  const { words, $ } = lab;
  const { t } = words;
  // The encoding a file read byte by byte is shown in, beside its name; a
  // big-endian UTF-16 file, which Windows does not read, may become a
  // little-endian one, which it does.
  const select = $('encoding');
  function showEncoding() {
    $('file-name').textContent = settings.name;
    const file = settings.file;
    select.replaceChildren();
    const choices = file.family === 'bytes' ? BYTE_ENCODINGS
      : file.family === 'utf-16be' ? ['utf-16be', 'utf-16le'] : [file.encoding];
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
    if (select.value === settings.file.encoding) return;
    const { opened, name } = settings;
    if (settings.file.family === 'utf-16be') {
      // With the edits made so far: nothing of the text is lost.
      settings.open(swapped(settings.bytes().bytes), name, { opened });
    } else {
      if (settings.edited() && !window.confirm(t('Show the file again in {encoding}? Your edits since it was opened are undone.', { encoding: select.selectedOptions[0].textContent }))) {
        select.value = settings.file.encoding;
        return;
      }
      settings.open(settings.file.bytes, name, { opened, encoding: select.value });
    }
    settings.noteOpened();
    lab.startRun();
  });
}
