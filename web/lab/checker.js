// What check makes of the settings, off the page's own thread: the worker
// (check-worker.js) runs beside a copy of the core. Only the latest check
// counts. Where the browser gives no workers, the check runs on the page.
// A check that fails, wherever it runs, is told as failed with its reason,
// and the next text is checked afresh: a worker that failed is replaced by
// a new one, told of the file and the text as they are now.
import { bytesOf } from './settings-file.js';

// The worker's script is the core's, then its own; the core's WebAssembly
// is the first thing it is told.
function startWorker(coreBytes) {
  try {
    const core = document.getElementById('lab-core').textContent;
    const script = document.getElementById('lab-worker').textContent;
    const worker = new Worker(URL.createObjectURL(new Blob([core, '\n', script], { type: 'text/javascript' })));
    worker.postMessage({ core: coreBytes });
    return worker;
  } catch {
    return null;
  }
}

// What the worker is told of the editor's file: its bytes and encoding, and
// the text where it is not the file's own (as after Undo). Null for none.
function opening(editor) {
  const current = editor.file();
  if (!current) return null;
  const text = editor.text();
  return { open: { bytes: current.file.bytes, encoding: current.file.encoding,
    text: text === current.text ? null : text } };
}

// A failure as words for the author: the error's own, as the engine gives it.
const reasonOf = (error) => String(error?.message ?? error ?? 'unknown error');

// The worker and the checks sent to it: one at a time, the latest waiting
// overtaking one that waits already. `answered(id, result, problem,
// failed)` hears of each. The worker starts once the page has started:
// its copy of the core, compiled beside the page's, would hold the page
// up; what comes before it waits for it.
function workerChecks(coreBytes, editor, answered, unavailable) {
  let worker = null;
  let busy = false;
  let flying = null; // the id of the check the worker is at
  let waiting = null;
  let language = null;
  let full = [];

  function send(request) {
    busy = true;
    flying = request.id;
    worker.postMessage(request);
  }
  function answer(data) {
    busy = false;
    answered(data);
    if (waiting) {
      const request = waiting;
      waiting = null;
      send(request);
    }
  }
  // A worker that failed is done with: a new one starts from the file and
  // the text as they are now, and the check it was at is told as failed.
  function replace(reason) {
    const failed = busy ? flying : null;
    worker?.terminate();
    for (const resolve of full) resolve(null);
    full = [];
    start();
    busy = false;
    if (failed !== null) answer({ id: failed, failed: reason });
  }
  function start() {
    worker = startWorker(coreBytes);
    if (!worker) return;
    worker.onmessage = ({ data }) => {
      if (data.full !== undefined) full.shift()?.(JSON.parse(data.full));
      else if (data.failed !== undefined) replace(data.failed);
      else answer(data);
    };
    worker.onerror = (event) => {
      event.preventDefault();
      replace(event.message || 'the check stopped');
    };
    if (language !== null) worker.postMessage({ language });
    const open = opening(editor);
    if (open) worker.postMessage(open);
    for (let i = 0; i < full.length; ++i) worker.postMessage({ full: true });
    if (waiting && !busy) {
      const request = waiting;
      waiting = null;
      send(request);
    }
  }
  if (typeof Worker !== 'function') return null;
  setTimeout(() => {
    start();
    // No worker after all: the checks are the page's.
    if (!worker) unavailable(waiting !== null, full);
  }, 0);
  return {
    // Before the worker starts, the file and the text reach it as it
    // starts; what is sent then is no loss.
    post: (message) => worker?.postMessage(message),
    speak(code) {
      language = code;
      worker?.postMessage({ language: code });
    },
    full: () => new Promise((resolve) => {
      full.push(resolve);
      worker?.postMessage({ full: true });
    }),
    check(request) {
      if (busy || !worker) waiting = request;
      else send(request);
    },
  };
}

export function makeChecker(core, coreBytes, editor, settings) {
  let next = 0;
  let done = null;
  let checker = null;
  let worker = workerChecks(coreBytes, editor, (data) => {
    if (data.id !== next) return;
    done?.(data.failed === undefined ? JSON.parse(data.result) : null, data.problem, data.failed);
  }, (waited, reports) => {
    worker = null;
    if (waited && done) checker.check(done);
    for (const resolve of reports) resolve(JSON.parse(core.lastReport()));
  });

  checker = {
    speak: (code) => worker?.speak(code),
    // The editor holds another file now, or its text is no edit of the
    // file's (as after Undo).
    reopen() {
      const open = opening(editor);
      if (open) worker?.post(open);
    },
    // The last check's report in full, every warning, as check --json; null
    // when the worker that made it failed since.
    report: () => (worker ? worker.full() : Promise.resolve(JSON.parse(core.lastReport()))),
    // The editor's edits, as CodeMirror tells them.
    edited(update) {
      if (!worker) return;
      const edits = [];
      update.changes.iterChanges((from, to, _fromB, _toB, inserted) => {
        edits.unshift([from, to, inserted.toString()]);
      });
      worker.post({ edits });
    },
    // `callback(result, problem, failed)`: the check's result and the
    // problem of the bytes it checked, or, where it failed, why.
    check(callback) {
      if (worker) {
        done = callback;
        worker.check({ id: ++next });
        return;
      }
      const { bytes, problem } = bytesOf(settings.file, editor.text());
      let result = null;
      try {
        result = JSON.parse(core.checkBytes(bytes));
      } catch (error) {
        callback(null, problem, reasonOf(error));
        return;
      }
      callback(result, problem);
    },
  };
  return checker;
}
