// Sessions in the page. One opened or dropped plays as dravenlox-host run
// plays it: on the module loaded afresh, a command at a time, its frames in
// the drawing and the log, each expectation held or failed, and the
// tool's closing verdict; on the settings file given with it, else on the
// settings text, and the page says which. And everything run since the last
// Initialize saved as a session that replays it.
import { download, sameBytes } from './files.js';

// A command of a session played at each tick, as frames run at 60 a second.
const PACE = 1000 / 60;

// The file among `others` that a session's 'settings' line names (by its
// name: the others stand in the session's folder, as the tool takes them),
// or the one file given with a session that names none, as `run
// --settings` takes it.
function settingsGiven(named, others) {
  if (named === null) return others.length === 1 ? others[0] : null;
  const name = named.split(/[\\/]/).pop().toLowerCase();
  return others.find((file) => file.name.toLowerCase() === name) ?? null;
}

function wirePlaying(lab) {
  const { core, words } = lab;
  const { t } = words;
  let timer = null;
  const told = () => JSON.parse(core.sessionWords());
  const stop = () => {
    clearInterval(timer);
    timer = null;
    lab.playing = false;
  };
  // A new run ends the session played, and what was said of it, and the
  // session saved before it is no longer everything since the last
  // Initialize.
  lab.endSession = () => {
    stop();
    words.show('played', null);
    words.show('verdict', null);
    lab.forgetSaved();
  };
  function step() {
    const answer = JSON.parse(core.playStep());
    lab.show(answer);
    if (!answer.done) return;
    stop();
    lab.log.flush();
    words.announce(words.show('verdict', () => told().verdict));
  }

  // Plays `session` ({name, bytes}), with the settings among `others` it
  // names; `mayReplace` asks before the settings text is replaced.
  lab.playSession = (session, others, mayReplace) => {
    const read = JSON.parse(core.readSession(session.bytes, session.name));
    words.show('verdict', null);
    if (!read.ok) {
      words.show('played', () => told().problem);
      return;
    }
    const given = settingsGiven(read.settings, others);
    if (given && !mayReplace(given.name)) return;
    let said;
    if (given) {
      lab.settings.open(given.bytes, given.name);
      lab.settings.noteOpened();
      said = () => t('{session} plays on {settings}, given with it.', { session: session.name, settings: given.name });
    } else if (read.settings !== null) {
      said = () => t('{session} plays on the settings text beside the key: it names {named}, which was not among the files given with it.',
        { session: session.name, named: read.settings });
    } else {
      said = () => t('{session} plays on the settings text beside the key, as it names no settings file.', { session: session.name });
    }
    lab.endSession();
    lab.stopRunning();
    lab.giveSettings();
    lab.log.add(JSON.parse(core.startSession()).shown);
    lab.train.clear(lab.refresh());
    lab.settings.check();
    words.show('played', said);
    lab.playing = true;
    timer = setInterval(step, PACE);
  };
}

// "Save as session": the run since the last Initialize, and, where the
// settings text changed since, the settings it ran on.
function wireSave(lab) {
  const { core, words, $ } = lab;
  const { t } = words;
  // A session is a file for the tool: its words stay English.
  lab.sessionText = () => core.sessionText() || '# Nothing recorded yet: press Initialize to start a run.\n';
  const ranOn = () => lab.moduleBytes;
  $('save').addEventListener('click', () => {
    const text = lab.sessionText();
    $('session').textContent = text;
    $('session-section').hidden = false;
    download(new TextEncoder().encode(text), 'lab.session');
    // Its frames ran on the settings read at its Initialize: a session
    // replays against those, not against a text changed since.
    const changed = !sameBytes(ranOn(), lab.settings.bytes().bytes);
    $('save-ran-on').hidden = !changed;
    words.show('session-note', changed ? () => t('The settings text has changed since the Initialize this session starts from: its frames ran on the settings read then, and against the text as it is now it would fail. Save the settings it ran on beside it, or press Initialize and run again to record the text as it is now.') : null);
  });
  $('save-ran-on').addEventListener('click', () => download(ranOn(), 'Dravenlox.ini'));
  lab.forgetSaved = () => {
    $('session-section').hidden = true;
    $('save-ran-on').hidden = true;
    words.show('session-note', null);
  };
}

export function wireSessions(lab) {
  wirePlaying(lab);
  wireSave(lab);
}
