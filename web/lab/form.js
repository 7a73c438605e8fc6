// Edit without typing: a form for the settings, filled from the numbers
// check reports, each change written into the file's bytes by the core, on
// the one line it concerns.

// A whole number, as the form takes one; null when the text is none.
export function wholeNumber(text, min, max) {
  if (!/^[+-]?\d+$/.test(text.trim())) return null;
  const n = Number(text);
  return Number.isSafeInteger(n) && n >= min && n <= max ? n : null;
}

export function makeForm(lab) {
  const { core, words, $, settings, limits, keys } = lab;
  const { t } = words;
  const fields = [...document.querySelectorAll('#form [data-key]')];
  // Counts and elements take the module's limits, not limits of the page's.
  const limit = { positions: [0, limits.maxPositions], element: [0, limits.arrayLength - 1] };
  const values = [limits.valueMin, limits.valueMax];
  for (const field of fields) {
    if (field.dataset.limit) [field.min, field.max] = limit[field.dataset.limit].map(String);
  }

  const reported = (name) => settings.lastCheck?.settings?.[name];

  // Any position, by its number, within the key as the module read it.
  const at = $('f-position-at');
  at.addEventListener('change', () => {
    words.show('form-error', null);
    at.removeAttribute('aria-invalid');
    const n = wholeNumber(at.value, Number(at.min), Number(at.max));
    if (n === null) {
      refuse(at, () => t('A position is a whole number from {min} to {max}.', { min: at.min, max: at.max }));
      return;
    }
    lab.choosePosition(n);
  });

  function showChosenPosition() {
    const { settings: s } = lab.state();
    [at.min, at.max] = [String(-s.LeftKeySw), String(s.RightKeySw)];
    if (at !== document.activeElement) at.value = lab.position === null ? '' : String(lab.position);
    const input = $('f-position');
    const p = lab.position;
    if (p === null || p === 0) {
      input.disabled = true;
      input.value = '';
      $('f-position-label').textContent = t('Value of the chosen position');
      return;
    }
    input.disabled = false;
    $('f-position-label').textContent = t('Panel value of {position}', { position: lab.positionName(p) });
    if (input !== document.activeElement) {
      const side = reported(p < 0 ? 'KeyIndexLeft' : 'KeyIndexRight')?.numbers ?? [];
      input.value = side[Math.abs(p) - 1] ?? '';
    }
  }

  function fill() {
    for (const field of fields) {
      if (field === document.activeElement) continue; // the author is at it
      const number = reported(`${field.dataset.section}/${field.dataset.key}`)?.number;
      if (number === undefined) continue;
      if (field.type === 'checkbox') field.checked = number !== 0;
      else if (field.tagName === 'SELECT') field.value = keys[number] ?? '';
      else field.value = String(number);
    }
    showChosenPosition();
  }

  function write(section, key, value) {
    const { bytes, problem } = settings.bytes();
    if (problem) {
      words.show('form-error', () => settings.problemNote(problem));
      return;
    }
    settings.replaceBytes(core.withSetting(bytes, section, key, String(value)));
  }

  // The one error at a time the form shows, and the field it is about.
  function refuse(field, make) {
    field.setAttribute('aria-invalid', 'true');
    words.show('form-error', make);
  }

  for (const field of fields) {
    field.addEventListener('change', () => {
      const { section, key } = field.dataset;
      words.show('form-error', null);
      field.removeAttribute('aria-invalid');
      if (field.type === 'checkbox') return write(section, key, field.checked ? 1 : 0);
      if (field.tagName === 'SELECT') return write(section, key, field.value);
      const [min, max] = field.min !== '' ? [Number(field.min), Number(field.max)] : values;
      const n = wholeNumber(field.value, min, max);
      if (n === null) {
        return refuse(field, () => t('{what} takes a whole number from {min} to {max}.',
          { what: field.labels[0].textContent, min, max }));
      }
      return write(section, key, n);
    });
  }
  $('f-position').addEventListener('change', () => {
    const p = lab.position;
    const input = $('f-position');
    words.show('form-error', null);
    input.removeAttribute('aria-invalid');
    if (p === null || p === 0) return;
    const n = wholeNumber(input.value, ...values);
    if (n === null) {
      refuse(input, () => t('A panel value is a whole number from {min} to {max}.',
        { min: values[0], max: values[1] }));
      return;
    }
    write(p < 0 ? 'KeyIndexLeft' : 'KeyIndexRight', String(Math.abs(p)), n);
  });
  for (const select of [$('f-TurnLeft'), $('f-TurnRight')]) {
    for (const name of keys) {
      const option = document.createElement('option');
      option.value = name;
      option.textContent = name;
      select.append(option);
    }
  }
  return { fill, showChosenPosition };
}
