// What check makes of the settings, off the page's own thread: the worker
// (check-worker.js) runs beside a copy of the core. Only the latest check
// counts. Where the browser gives no workers, the check runs on the page.
import { bytesOf } from './settings-file.js';

function startWorker() {
  try {
    const core = document.getElementById('lab-core').textContent;
    const worker = document.getElementById('lab-worker').textContent;
    return new Worker(URL.createObjectURL(new Blob([core, '\n', worker], { type: 'text/javascript' })));
  } catch {
    return null;
  }
}

export function makeChecker(core, editor, settings) {
  const worker = startWorker();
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
      if (event.data.id === next) done?.(JSON.parse(event.data.result), event.data.problem);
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
    // The settings file is now this one, its text as the editor shows it:
    // the file's own, or `text` where that is given.
    open(file, text = null) {
      worker?.postMessage({ open: { bytes: file.bytes, encoding: file.encoding, text } });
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
    check(callback) {
      if (!worker) {
        const { bytes, problem } = bytesOf(settings.file, editor.text());
        callback(JSON.parse(core.checkBytes(bytes)), problem);
        return;
      }
      done = callback;
      const request = { id: ++next };
      if (busy) {
        waiting = request; // overtakes one still waiting
      } else {
        busy = true;
        worker.postMessage(request);
      }
    },
  };
}
