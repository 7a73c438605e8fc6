// Edit without typing: a form for the settings, built from the module's one
// table of them (a field for each row, in its range), filled from the
// numbers check reports, each change written into the file's bytes by the
// core, on the one line it concerns. A table of panel values has no field
// of its own: the position chosen in the drawing, or by its number, takes
// its value.

// A whole number, as the form takes one; null when the text is none.
export function wholeNumber(text, min, max) {
  if (!/^[+-]?\d+$/.test(text.trim())) return null;
  const n = Number(text);
  return Number.isSafeInteger(n) && n >= min && n <= max ? n : null;
}

// The field of a row: a tick box for a flag, a list of key names for a turn
// key, a number in the row's range for the others.
function fieldOf(row, keys) {
  const id = `f-${row.key}`;
  if (row.kind === 'flag') {
    const label = document.createElement('label');
    label.className = 'check';
    const box = document.createElement('input');
    Object.assign(box, { id, type: 'checkbox' });
    label.append(box, ' ', document.createElement('span'));
    return { field: box, parts: [label], text: label.lastChild };
  }
  const label = document.createElement('label');
  label.htmlFor = id;
  let field;
  if (row.kind === 'key') {
    field = document.createElement('select');
    for (const name of keys.slice(row.lowest, row.highest + 1)) field.append(new Option(name, name));
  } else {
    field = document.createElement('input');
    Object.assign(field, { type: 'number', inputMode: 'numeric', min: String(row.lowest), max: String(row.highest) });
  }
  field.id = id;
  return { field, parts: [label, field], text: label };
}

// The position chosen and its panel value: the tables' rows, and the counts
// that size them, as the last check read them.
function wirePosition(lab, rows, refuse, write) {
  const { words, $, limits } = lab;
  const { t } = words;
  const at = $('f-position-at');
  const input = $('f-position');
  const values = [limits.valueMin, limits.valueMax];
  const tableOf = (p) => rows.find((row) => row.kind === 'table' && Math.sign(row.fallback) === Math.sign(p));
  const reported = (name) => lab.settings.lastCheck?.settings?.[name];
  // The positions the file's key has, by the counts check read.
  const range = () => [-1, 1].map((side) => side * (reported(tableOf(side).count)?.number ?? 0));

  at.addEventListener('change', () => {
    words.show('form-error', null);
    at.removeAttribute('aria-invalid');
    const [min, max] = range();
    const n = wholeNumber(at.value, min, max);
    if (n === null) {
      refuse(at, () => t('A position is a whole number from {min} to {max}.', { min, max }));
      return;
    }
    lab.choosePosition(n);
  });
  input.addEventListener('change', () => {
    const p = lab.position;
    words.show('form-error', null);
    input.removeAttribute('aria-invalid');
    if (p === null || p === 0) return;
    const n = wholeNumber(input.value, ...values);
    if (n === null) {
      refuse(input, () => t('A panel value is a whole number from {min} to {max}.', { min: values[0], max: values[1] }));
      return;
    }
    write(tableOf(p).section, String(Math.abs(p)), n);
  });

  // Shows the position chosen, within the file's key: one the file no longer
  // has is chosen no more.
  return function showChosenPosition() {
    const [min, max] = range();
    [at.min, at.max] = [String(min), String(max)];
    if (lab.position !== null && (lab.position < min || lab.position > max)) {
      lab.position = null;
      lab.refresh();
    }
    if (at !== document.activeElement) at.value = lab.position === null ? '' : String(lab.position);
    if (at.getAttribute('aria-invalid') && wholeNumber(at.value, min, max) !== null) {
      at.removeAttribute('aria-invalid');
      words.show('form-error', null);
    }
    const p = lab.position;
    if (p === null || p === 0 || at.disabled) {
      input.disabled = true;
      input.value = '';
      $('f-position-label').textContent = t('Value of the chosen position');
      return;
    }
    input.disabled = false;
    $('f-position-label').textContent = t('Panel value of {position}', { position: lab.positionName(p) });
    if (input !== document.activeElement) input.value = reported(tableOf(p).section)?.numbers?.[Math.abs(p) - 1] ?? '';
  };
}

export function makeForm(lab) {
  const { core, words, $, settings, keys } = lab;
  const { t } = words;
  const rows = JSON.parse(core.settingRows());
  const fields = rows.filter((row) => row.kind !== 'table').map((row) => ({ row, ...fieldOf(row, keys) }));
  $('f-position-at').labels[0].before(...fields.flatMap((f) => f.parts));

  // The one error at a time the form shows, and the field it is about.
  function refuse(field, make) {
    field.setAttribute('aria-invalid', 'true');
    words.show('form-error', make);
  }
  function write(section, key, value) {
    const { bytes, problem } = settings.bytes();
    if (problem) {
      words.show('form-error', () => settings.problemNote(problem));
      return;
    }
    settings.replaceBytes(core.withSetting(bytes, section, key, String(value)));
  }
  const showChosenPosition = wirePosition(lab, rows, refuse, write);

  for (const { row, field, text } of fields) {
    field.addEventListener('change', () => {
      words.show('form-error', null);
      field.removeAttribute('aria-invalid');
      if (row.kind === 'flag') return write(row.section, row.key, field.checked ? 1 : 0);
      if (row.kind === 'key') return write(row.section, row.key, field.value);
      const n = wholeNumber(field.value, row.lowest, row.highest);
      if (n === null) {
        return refuse(field, () => t('{what} takes a whole number from {min} to {max}.',
          { what: text.textContent, min: row.lowest, max: row.highest }));
      }
      return write(row.section, row.key, n);
    });
  }

  // Each field as the last check read the file; the one the author is at
  // keeps what they type. Of a file the module reads nothing of, the form
  // would show defaults and an edit would change nothing it shows: it
  // waits, and says for what.
  function fill() {
    const unread = settings.file?.family === 'utf-16be';
    for (const { field } of fields) field.disabled = unread;
    $('f-position-at').disabled = unread;
    words.show('form-note', unread ? () => t('The module reads nothing of a big-endian UTF-16 file: choose UTF-16 little-endian beside the file\'s name to edit it here.') : null);
    for (const { row, field } of fields) {
      if (field === document.activeElement) continue;
      const number = lab.settings.lastCheck?.settings?.[row.name]?.number;
      if (number === undefined) continue;
      if (row.kind === 'flag') field.checked = number !== 0;
      else if (row.kind === 'key') field.value = keys[number] ?? '';
      else field.value = String(number);
    }
    showChosenPosition();
  }

  // The labels, in the page's language.
  function name() {
    const labels = JSON.parse(core.settingRows());
    for (const f of fields) f.text.textContent = labels.find((r) => r.name === f.row.name).label;
  }
  name();
  return { fill, showChosenPosition, name };
}
