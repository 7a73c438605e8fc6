// The driver's controls: the vehicle's brake notches, Initialize, the
// handles, the host keys (buttons, or the keyboard), and frames one by one
// or at 60 a second.
import { wholeNumber } from './form.js';

// The power handle's notches until the author gives the vehicle others.
const POWER_NOTCHES = 5;

export function wireDriver(lab) {
  const { core, words, $, limits } = lab;
  const { t } = words;
  const notchRange = [limits.fewestNotches, limits.mostNotches];
  $('notches').value = String(limits.defaultNotches);
  $('power-notches').value = String(POWER_NOTCHES);
  lab.powerNotches = POWER_NOTCHES;

  // A count of notches as typed, when it is one a handle can have; else
  // null, and the field says why.
  function notches(id, say) {
    const input = $(id);
    const n = wholeNumber(input.value, ...notchRange);
    if (n === null) {
      input.setAttribute('aria-invalid', 'true');
      words.show(`${id}-error`, say);
      return null;
    }
    input.removeAttribute('aria-invalid');
    words.show(`${id}-error`, null);
    return n;
  }
  // The brake notches the module is told of.
  lab.notches = () => {
    const last = lab.vehicle ?? limits.defaultNotches;
    return notches('notches', () => t('Brake notches: a whole number from {min} to {max}. The module keeps {last}.',
      { min: notchRange[0], max: notchRange[1], last }));
  };
  $('notches').addEventListener('change', () => {
    const n = lab.notches();
    if (n !== null) {
      lab.vehicle = n;
      lab.call(`vehicle ${n}`);
    }
  });
  // The power notches are the handle's travel alone: the module is told of
  // none, and takes any power, as the tool's 'power' does.
  $('power-notches').addEventListener('change', () => {
    const last = lab.powerNotches;
    const n = notches('power-notches', () => t('Power notches: a whole number from {min} to {max}. The power handle keeps {last}.',
      { min: notchRange[0], max: notchRange[1], last }));
    if (n !== null) {
      lab.powerNotches = n;
      lab.refresh();
    }
  });

  $('initialize').addEventListener('click', () => {
    lab.endSession();
    lab.giveSettings();
    if (lab.vehicle === null) {
      lab.vehicle = lab.notches() ?? limits.defaultNotches;
      lab.call(`vehicle ${lab.vehicle}`);
    }
    lab.call('initialize');
  });
  for (const button of document.querySelectorAll('[data-reverser]')) {
    button.addEventListener('click', () => lab.call(`reverser ${button.dataset.reverser}`));
  }
  for (const id of ['brake', 'power']) {
    $(id).addEventListener('input', () => lab.call(`${id} ${$(id).value}`));
  }
  wireKeys(lab);

  $('frame').addEventListener('click', () => lab.call('frame'));
  lab.stopRunning = () => {
    clearInterval(lab.running);
    lab.running = null;
    lab.log.flush();
    $('run').setAttribute('aria-pressed', 'false');
  };
  $('run').addEventListener('click', () => {
    if (lab.running) {
      lab.stopRunning();
      return;
    }
    lab.running = setInterval(() => lab.call('frame'), 1000 / 60);
    $('run').setAttribute('aria-pressed', 'true');
  });
}

// Whether a key typed at `target` is text for it: the editor, a text or
// number field, a list. A slider, a button or a tick box takes no letters,
// so there the host keys work as anywhere else.
function takesText(target) {
  if (target.closest?.('.editor') || ['TEXTAREA', 'SELECT'].includes(target.tagName)) return true;
  return target.tagName === 'INPUT' && !['range', 'checkbox', 'radio', 'button', 'file'].includes(target.type);
}

// The host keys, as the core names them, each with a key of the computer's
// keyboard: a letter for itself, the digits in turn for the others (A1 is
// 1, ...).
function wireKeys(lab) {
  const { words, $ } = lab;
  const { t } = words;
  const keys = $('keys');
  const shortcuts = {};
  let digit = 0;
  for (const name of lab.keys) {
    shortcuts[name] = name.length === 1 ? name.toLowerCase() : String(++digit);
  }
  const hostKeyFor = Object.fromEntries(Object.entries(shortcuts).map(([k, v]) => [v, k]));
  for (const [name, shortcut] of Object.entries(shortcuts)) {
    const button = document.createElement('button');
    button.type = 'button';
    button.dataset.key = name;
    button.innerHTML = `${name} <span class="shortcut" aria-hidden="true">(${shortcut})</span>`;
    button.addEventListener('click', () => lab.call(`key ${name}`));
    keys.append(button);
  }
  // The names of the controls made here, in the language of the page.
  lab.nameKeys = () => {
    for (const button of keys.children) {
      button.setAttribute('aria-label', t('Host key {name}, keyboard {shortcut}',
        { name: button.dataset.key, shortcut: shortcuts[button.dataset.key] }));
    }
  };
  lab.nameKeys();
  document.addEventListener('keydown', (event) => {
    const target = event.target;
    if (event.ctrlKey || event.metaKey || event.altKey || event.repeat || takesText(target)) return;
    const name = hostKeyFor[event.key.toLowerCase()];
    if (!name) return;
    event.preventDefault();
    lab.call(`key ${name}`);
  });
}
