// Dravenlox Lab: the page around the module's code. Everything the key does
// comes from the core (the module's own code, through the stand-in's session
// runner); this script only sends it session lines and shows what it says.
'use strict';

(async () => {
  const core = await DravenloxCore();
  const $ = (id) => document.getElementById(id);
  const SVG = 'http://www.w3.org/2000/svg';

  // Keys of the computer's keyboard for the sixteen host keys.
  const SHORTCUTS = {
    S: 's', A1: '1', A2: '2', B1: '3', B2: '4', C1: '5', C2: '6', D: 'd',
    E: 'e', F: 'f', G: 'g', H: 'h', I: 'i', J: 'j', K: 'k', L: 'l',
  };
  const HOST_KEY_FOR = Object.fromEntries(Object.entries(SHORTCUTS).map(([k, v]) => [v, k]));

  const lab = {
    frames: [],       // every frame since the page was loaded, as the runner printed it
    vehicle: null,    // brake notches last reported to the module
    running: null,
    errors: [],
  };

  // ---- talking to the core -------------------------------------------------

  function state() {
    return JSON.parse(core.state());
  }

  // Carries out one session line through the module; frames go to the log.
  function call(line) {
    const answer = JSON.parse(core.call(line));
    if (!answer.ok) {
      lab.errors.push(answer.error);
      throw new Error(answer.error);
    }
    for (const text of answer.output) {
      const frame = JSON.parse(text);
      if (!('frame' in frame)) continue;
      lab.frames.push(text);
      showFrame(frame);
    }
    refresh();
    return answer;
  }

  // ---- settings --------------------------------------------------------------

  const examples = JSON.parse(core.examples());
  const ini = $('ini');
  const exampleSelect = $('example');
  for (const name of Object.keys(examples)) {
    if (!examples[name].ini) continue;
    const option = document.createElement('option');
    option.value = name;
    option.textContent = name === 'starter' ? 'Starter Dravenlox.ini (every default)'
      : `examples/${name}.ini`;
    exampleSelect.append(option);
  }

  let checkTimer = null;
  function check() {
    clearTimeout(checkTimer);
    checkTimer = null;
    const result = JSON.parse(core.check(ini.value));
    $('check').textContent = result.text;
    lab.lastCheck = result.report;
  }
  function checkSoon() {
    clearTimeout(checkTimer);
    checkTimer = setTimeout(check, 150);
  }
  function loadText(text, note = '') {
    ini.value = text;
    $('file-note').textContent = note;
    check();
  }

  // A file's text as Windows would read it, as near as a text box can hold
  // it: a UTF-8 byte order mark is kept (Windows reads it as part of line 1,
  // and check says so); UTF-16 is shown as text, with a word on what Windows
  // makes of it.
  async function readFile(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    if (bytes[0] === 0xFF && bytes[1] === 0xFE) {
      return [new TextDecoder('utf-16le').decode(bytes),
        `${file.name} is UTF-16 ("Unicode"), which Windows reads: shown here as text.`];
    }
    if (bytes[0] === 0xFE && bytes[1] === 0xFF) {
      return [new TextDecoder('utf-16be').decode(bytes),
        `${file.name} is big-endian UTF-16, which Windows does not read at all: the DLL would ` +
        'run on its defaults. Shown here as text; save it as ANSI or UTF-8.'];
    }
    return [new TextDecoder('utf-8', { ignoreBOM: true }).decode(bytes), ''];
  }
  async function openFile(file) {
    if (file) loadText(...await readFile(file));
  }
  exampleSelect.addEventListener('change', () => loadText(examples[exampleSelect.value].ini));
  ini.addEventListener('input', checkSoon);
  $('file').addEventListener('change', (event) => openFile(event.target.files[0]));
  for (const target of [ini, document.body]) {
    target.addEventListener('dragover', (event) => {
      event.preventDefault();
      ini.classList.add('dropping');
    });
    target.addEventListener('dragleave', () => ini.classList.remove('dropping'));
    target.addEventListener('drop', async (event) => {
      event.preventDefault();
      ini.classList.remove('dropping');
      await openFile(event.dataTransfer.files[0]);
    });
  }

  // ---- the driver --------------------------------------------------------------

  function notches() {
    const n = Number.parseInt($('notches').value, 10);
    return Number.isFinite(n) ? n : 8;
  }

  function reportVehicle() {
    lab.vehicle = notches();
    call(`vehicle ${lab.vehicle}`);
  }
  $('notches').addEventListener('change', reportVehicle);

  $('initialize').addEventListener('click', () => {
    core.setSettings(ini.value);
    // The host reports the vehicle before the first run.
    if (lab.vehicle === null) reportVehicle();
    call('initialize');
  });

  for (const button of document.querySelectorAll('[data-reverser]')) {
    button.addEventListener('click', () => call(`reverser ${button.dataset.reverser}`));
  }
  for (const [id, verb] of [['brake', 'brake'], ['power', 'power']]) {
    $(id).addEventListener('input', () => call(`${verb} ${$(id).value}`));
  }

  const keys = $('keys');
  for (const name of Object.keys(SHORTCUTS)) {
    const button = document.createElement('button');
    button.type = 'button';
    button.dataset.key = name;
    button.innerHTML = `${name} <span class="shortcut">(${SHORTCUTS[name]})</span>`;
    button.setAttribute('aria-label', `Host key ${name}, keyboard ${SHORTCUTS[name]}`);
    button.addEventListener('click', () => call(`key ${name}`));
    keys.append(button);
  }
  document.addEventListener('keydown', (event) => {
    const tag = event.target.tagName;
    if (event.ctrlKey || event.metaKey || event.altKey || event.repeat ||
        tag === 'TEXTAREA' || tag === 'INPUT' || tag === 'SELECT') {
      return;
    }
    const name = HOST_KEY_FOR[event.key.toLowerCase()];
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

  // ---- save as session ------------------------------------------------------------

  // The session comes from the core: the lines since the last Initialize,
  // checks of every frame, and what brings a fresh module to where this one
  // started.
  function sessionText() {
    return core.sessionText() || '# Nothing recorded yet: press Initialize to start a run.\n';
  }

  $('save').addEventListener('click', () => {
    const text = sessionText();
    $('session').textContent = text;
    $('session-section').hidden = false;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    link.download = 'lab.session';
    document.body.append(link);
    link.click();
    link.remove();
  });

  // ---- showing it ------------------------------------------------------------------

  function positionName(p) {
    return p === 0 ? 'off' : (p < 0 ? `L${-p}` : `R${p}`);
  }
  function panelValue(settings, p) {
    if (p < 0) return settings.KeyIndexLeft[-p - 1];
    if (p > 0) return settings.KeyIndexRight[p - 1];
    return null;
  }

  function drawKey(s) {
    const settings = s.settings;
    const current = s.runtime.KeyPosition;
    let first = -settings.LeftKeySw;
    let last = settings.RightKeySw;
    // A long key shows the ten positions either side of where it stands.
    const reach = 10;
    const clippedLeft = current - first > reach;
    const clippedRight = last - current > reach;
    if (clippedLeft) first = current - reach;
    if (clippedRight) last = current + reach;
    const count = last - first + 1;
    const svg = document.createElementNS(SVG, 'svg');
    svg.setAttribute('viewBox', '0 0 600 320');
    const hub = { x: 300, y: 250 };
    const radius = 200;
    const add = (parent, name, attributes, text) => {
      const element = document.createElementNS(SVG, name);
      for (const [k, v] of Object.entries(attributes)) element.setAttribute(k, v);
      if (text !== undefined) element.textContent = text;
      parent.append(element);
      return element;
    };
    let handle = null;
    for (let p = first; p <= last; ++p) {
      const angle = count === 1 ? Math.PI / 2 : Math.PI - ((p - first) / (count - 1)) * Math.PI;
      const x = hub.x + radius * Math.cos(angle);
      const y = hub.y - radius * Math.sin(angle) * 0.95;
      const group = add(svg, 'g', {
        class: `position${p === current ? ' current' : ''}${p === 0 ? ' off' : ''}`,
      });
      add(group, 'circle', { cx: x, cy: y, r: 15 });
      const edge = (p === first && clippedLeft) || (p === last && clippedRight);
      add(group, 'text', { x, y: y - 24 }, edge ? '…' : positionName(p));
      const value = panelValue(settings, p);
      add(group, 'text', { x, y: y + 36, class: 'value' }, value === null ? '–' : String(value));
      if (p === current) handle = { x, y };
    }
    if (handle) add(svg, 'line', { x1: hub.x, y1: hub.y, x2: handle.x, y2: handle.y, class: 'handle' });
    add(svg, 'circle', { cx: hub.x, cy: hub.y, r: 16, class: 'hub' });
    add(svg, 'text', { x: 95, y: 312, class: 'turn' }, `◀ ${settings.TurnLeftName} turns left`);
    add(svg, 'text', { x: 505, y: 312, class: 'turn' }, `${settings.TurnRightName} turns right ▶`);
    $('key-drawing').replaceChildren(svg);
    const value = panelValue(settings, current);
    $('key-drawing').setAttribute('aria-label',
      `Key switch with ${settings.LeftKeySw} left and ${settings.RightKeySw} right positions, ` +
      `now at ${positionName(current)}`);
    $('key-status').textContent = current === 0
      ? 'The key is off: power and reverser are held at 0' +
        (settings.ECB ? ', the brake at emergency.' : '.')
      : `The key is at ${positionName(current)}: panel element ${settings.KeySwState} shows ${value}.`;
  }

  function syncControls(s) {
    const r = s.runtime;
    $('brake').max = String(Math.max(r.EmergencyBrake, r.DriverBrake));
    $('brake').value = String(r.DriverBrake);
    $('brake-value').textContent = r.DriverBrake === r.EmergencyBrake && r.EmergencyBrake > 0
      ? `${r.DriverBrake} (emergency)` : String(r.DriverBrake);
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
      button.title = left && right ? 'turns left, then right' : left ? 'turns left' : right ? 'turns right' : '';
    }
  }

  function refresh() {
    const s = state();
    drawKey(s);
    syncControls(s);
  }

  function written(elements) {
    const entries = Object.entries(elements);
    return entries.length ? entries.map(([i, v]) => `[${i}]=${v}`).join(' ') : '–';
  }

  const SOUND_STATE = { 1: ['play', 'plays (1)'], 2: ['idle', 'idle (2)'], 0: ['none', 'nothing yet (0)'] };
  function showLamp(id, label, index, frame) {
    const value = frame.sound[index];
    const [kind, words] = SOUND_STATE[value] ?? ['none', value === undefined ? 'not written' : String(value)];
    $(`lamp-${id}`).dataset.state = kind;
    $(`lamp-${id}-label`).textContent = `${label}, sound [${index}]: ${words}`;
  }

  function showFrame(frame) {
    const settings = state().settings;
    $('out-brake').textContent = frame.brake;
    $('out-power').textContent = frame.power;
    $('out-reverser').textContent = frame.reverser;
    $('out-panel-name').textContent = `Panel [${settings.KeySwState}]`;
    const shown = frame.panel[settings.KeySwState];
    $('out-panel').textContent = shown === undefined ? 'not written' : shown;
    showLamp('close', 'Arriving at off', settings.KeyClSound, frame);
    showLamp('open', 'Arriving elsewhere', settings.KeyOpSound, frame);
    const row = document.createElement('tr');
    const cells = [frame.frame, frame.calls.join('\n'), frame.brake, frame.power, frame.reverser,
      written(frame.panel), written(frame.sound)];
    cells.forEach((text, i) => {
      const cell = document.createElement('td');
      if (i === 1) cell.className = 'calls';
      cell.textContent = String(text);
      row.append(cell);
    });
    const body = $('log').tBodies[0];
    body.append(row);
    while (body.rows.length > 200) body.deleteRow(0);
    const wrap = $('log').parentElement;
    wrap.scrollTop = wrap.scrollHeight;
  }

  // ---- start -------------------------------------------------------------------------

  exampleSelect.value = 'starter';
  loadText(examples.starter.ini);
  refresh();
  // For the browser tests: what the page shows, as data.
  window.lab = {
    sessionText, frames: lab.frames, errors: lab.errors, report: () => lab.lastCheck, ready: true,
  };
  document.body.dataset.ready = 'true';
})();
