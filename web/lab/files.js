// Files in and out: the examples to load, a file opened or dropped (a
// session among them plays), the settings saved as Dravenlox.ini, and
// downloads.

const isSession = (file) => /\.session$/i.test(file.name);

export function download(bytes, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
}

export function sameBytes(a, b) {
  return a !== null && a.length === b.length && a.every((byte, i) => byte === b[i]);
}

// What the note of a new file saved says: where its characters beyond
// ASCII stand, by the core's reading of its lines.
function newFileNote(t, { first, read }) {
  if (!first) return t('Saved Dravenlox.ini: plain ASCII with CRLF line ends, as Windows reads it.');
  const line = first.number;
  if (!read) {
    return t('Saved Dravenlox.ini as UTF-8 without a byte order mark, with CRLF line ends. The first character beyond ASCII is in line {line}, a comment, and all of them are in comments: Windows reads the settings the same.', { line });
  }
  const other = read.number;
  if (first.number !== read.number) {
    return read.kind === 'section'
      ? t('Saved Dravenlox.ini as UTF-8 without a byte order mark, with CRLF line ends. The first character beyond ASCII is in line {line}, a comment, but line {other}, a section header, holds some too: Windows may read that section\'s name otherwise than shown here.', { line, other })
      : t('Saved Dravenlox.ini as UTF-8 without a byte order mark, with CRLF line ends. The first character beyond ASCII is in line {line}, a comment, but line {other}, a setting, holds some too: Windows may read that line\'s value otherwise than shown here.', { line, other });
  }
  return read.kind === 'section'
    ? t('Saved Dravenlox.ini as UTF-8 without a byte order mark, with CRLF line ends. The first character beyond ASCII is in line {line}, a section header: Windows may read that section\'s name otherwise than shown here.', { line })
    : t('Saved Dravenlox.ini as UTF-8 without a byte order mark, with CRLF line ends. The first character beyond ASCII is in line {line}, a setting: Windows may read that line\'s value otherwise than shown here.', { line });
}

export function wireFiles(lab, examples) {
  const { core, words, $, settings } = lab;
  const { t } = words;
  const exampleSelect = $('example');
  for (const name of Object.keys(examples)) {
    if (!examples[name].ini) continue;
    const option = document.createElement('option');
    option.value = name;
    option.textContent = `examples/${name}.ini`;
    exampleSelect.append(option);
  }
  exampleSelect.value = 'starter';

  // Nothing the author typed is replaced without a question.
  const mayReplace = (file) => !settings.edited() ||
    window.confirm(t('Replace your edited settings with {file}? (Undo brings them back.)', { file }));

  $('load-example').addEventListener('click', () => {
    if (!mayReplace(exampleSelect.selectedOptions[0].textContent)) return;
    settings.fresh(examples[exampleSelect.value].ini);
    settings.noteOpened();
    lab.startRun();
  });

  // Like Load, opening asks before it replaces edited text: once, with the
  // files' bytes already read, so that the answer is the last word. A
  // session among them plays, on the settings file given with it.
  async function openFiles(list) {
    const files = await Promise.all([...list ?? []].map(async (file) => ({
      name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) })));
    const session = files.find(isSession);
    if (session) {
      lab.playSession(session, files.filter((file) => file !== session), mayReplace);
      return;
    }
    const [file] = files;
    if (!file || !mayReplace(file.name)) return;
    settings.open(file.bytes, file.name);
    settings.noteOpened();
    lab.startRun();
  }
  $('file').addEventListener('change', async (event) => {
    await openFiles(event.target.files);
    event.target.value = ''; // the same file, chosen again, is opened again
  });
  // A file dropped anywhere on the page, the text included, is opened.
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    $('ini').classList.add('dropping');
  });
  document.addEventListener('dragleave', (event) => {
    if (event.relatedTarget === null) $('ini').classList.remove('dropping');
  });
  document.addEventListener('drop', async (event) => {
    event.preventDefault();
    $('ini').classList.remove('dropping');
    await openFiles(event.dataTransfer?.files);
  });

  // Saved in the encoding the file was opened in, every line not edited as
  // it was; the page then runs what it saved.
  $('save-ini').addEventListener('click', () => {
    const { bytes, problem } = settings.bytes();
    if (problem) {
      settings.setNote(() => settings.problemNote(problem));
      return;
    }
    lab.savedIni = bytes;
    download(bytes, 'Dravenlox.ini');
    const opened = settings.opened;
    // The file is now what was saved, with no step of its own to Undo: an
    // Undo takes back the author's last edit, with the file it was made of.
    settings.open(bytes, settings.name, { opened, encoding: settings.file.encoding, history: false });
    const found = JSON.parse(core.beyondAscii(bytes));
    const file = settings.file;
    settings.setNote(() => (opened
      ? t('Saved Dravenlox.ini as it was opened, in {encoding}: only the lines you edited changed.', { encoding: settings.encodingName(file) })
      : newFileNote(t, found)));
    if (!sameBytes(lab.moduleBytes, bytes)) lab.startRun();
  });
}
