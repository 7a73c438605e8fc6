// Dravenlox Lab: the page around the module's code. Everything the key does,
// every rule of the settings file, every number of the module's and every
// word the page says comes from the core (the module's own code and the
// workbench, compiled to WebAssembly); the page sends it session lines and
// bytes, and shows what it says.
import { coreBytes } from './core-bytes.js';
import { wireDriver } from './driver.js';
import { wireFiles } from './files.js';
import { makeForm } from './form.js';
import { drawKey } from './key.js';
import { makeLog } from './log.js';
import { wireSessions } from './session.js';
import { makeSettings } from './settings-pane.js';
import { makeTrain } from './train.js';
import { makeWords } from './words.js';

// As many frames as the page keeps for whoever asks (its tests): a long
// run at 60 a second keeps no more.
const FRAMES_KEPT = 2000;

function wireLanguage(lab) {
  const { words, $ } = lab;
  const select = $('language');
  for (const [code, name] of words.languages) {
    const option = new Option(name, code);
    option.lang = code;
    select.append(option);
  }
  select.value = words.language;
  select.addEventListener('change', () => {
    words.choose(select.value);
    lab.settings.checker.speak(words.language);
    words.translatePage();
    lab.nameControls();
    lab.form.name();
    lab.log.redraw();
    words.showStandingAgain();
    lab.settings.showEncoding();
    const s = lab.refresh();
    if (lab.lastFrame) lab.train.showFrame(lab.lastFrame, s);
    else lab.train.clear(s);
    lab.form.showChosenPosition();
    lab.settings.check();
  });
}

// Shows what the core answered to a session line: its frames in the log
// and the drawing, and its other rows of the log.
function show(lab, answer) {
  let last = null;
  let shown = 0;
  for (const text of answer.output) {
    const frame = JSON.parse(text);
    if (!('frame' in frame)) continue;
    lab.frames.push(text);
    if (lab.frames.length > FRAMES_KEPT) lab.frames.splice(0, lab.frames.length - FRAMES_KEPT);
    lab.log.add(answer.shown[shown++], frame);
    last = frame;
  }
  for (const row of answer.shown.slice(shown)) lab.log.add(row);
  const s = lab.refresh();
  if (last) lab.train.showFrame(last, s);
}

// Carries out one session line through the module; frames go to the log.
function call(lab, line) {
  const answer = JSON.parse(lab.core.call(line));
  if (!answer.ok) {
    lab.errors.push(answer.error);
    throw new Error(answer.error);
  }
  show(lab, answer);
  return answer;
}

function makeLab(core, words) {
  const $ = (id) => document.getElementById(id);
  const state = () => JSON.parse(core.state());
  const { limits, keys } = state();
  const lab = {
    core, words, $, state, limits, keys,
    frames: [],       // the frames last run, as the runner printed them
    errors: [],
    vehicle: null,    // brake notches last reported to the module
    running: null,
    playing: false,   // a session opened in the page plays
    savedIni: null,   // the bytes of the last Dravenlox.ini saved
    moduleBytes: null, // the bytes the module read at its last start
    position: null,   // the position chosen in the drawing, for its value
  };
  // Positions as an author of the page's language names them: L2, 左2.
  lab.positionName = (p) => core.positionName(p);
  lab.call = (line) => call(lab, line);
  lab.show = (answer) => show(lab, answer);
  lab.refresh = () => {
    const s = state();
    drawKey(lab, s);
    lab.train.syncControls(s);
    return s;
  };
  // The settings file the module reads at its next Initialize.
  lab.giveSettings = () => {
    lab.moduleBytes = lab.settings.bytes().bytes;
    core.setSettings(lab.moduleBytes);
  };
  // What the simulator does at the start of a run with a vehicle: the
  // module loaded, the vehicle reported, Initialize.
  lab.startRun = () => {
    lab.endSession();
    lab.giveSettings();
    lab.vehicle = lab.notches() ?? lab.vehicle ?? limits.defaultNotches;
    lab.log.add(JSON.parse(core.startRun(lab.vehicle)).shown);
    lab.settings.check();
    lab.train.clear(lab.refresh());
  };
  lab.choosePosition = (p) => {
    lab.position = p;
    lab.refresh();
    lab.form.showChosenPosition();
    if (p !== 0) $('form').open = true;
  };
  lab.checked = (result) => lab.form.fill(result);
  return lab;
}

(async () => {
  const $ = (id) => document.getElementById(id);
  const wasmBinary = await coreBytes();
  const core = await DravenloxCore({ wasmBinary });
  const words = makeWords(core, $);
  words.translatePage();
  const lab = makeLab(core, words);
  lab.coreBytes = wasmBinary;
  const examples = JSON.parse(core.examples());
  lab.settings = makeSettings(lab);
  lab.settings.checker.speak(words.language);
  lab.form = makeForm(lab);
  lab.train = makeTrain(lab);
  lab.log = makeLog(lab);
  wireFiles(lab, examples);
  wireDriver(lab);
  wireSessions(lab);
  const { t } = words;
  lab.nameControls = () => {
    $('example').querySelector('option[value=starter]').textContent = t('Starter Dravenlox.ini (every default)');
    lab.nameKeys();
  };
  lab.nameControls();
  wireLanguage(lab);
  // What was open before a reload or at the last visit, else the starter
  // file; then a run, as the simulator starts one.
  lab.settings.restore(examples.starter.ini);
  lab.startRun();

  // For the browser tests: what the page shows, as data, and the editor's
  // text as a paste would set it.
  window.lab = {
    sessionText: lab.sessionText,
    frames: lab.frames,
    errors: lab.errors,
    report: () => lab.settings.checker.report(),
    checks: () => lab.settings.checks,
    text: () => lab.settings.editor.text(),
    // The bytes the module would read now, as a plain list.
    bytes: () => Array.from(lab.settings.bytes().bytes),
    paste: (text) => lab.settings.editor.setText(text),
    savedIni: () => lab.savedIni,
    playing: () => lab.playing,
    // The module's table of settings, as the form is built from it.
    settingRows: () => JSON.parse(core.settingRows()),
    ready: true,
  };
  document.body.dataset.ready = 'true';
})();
