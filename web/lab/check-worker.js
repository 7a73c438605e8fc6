// The check's worker, with its own copy of the core: a big file never holds
// up typing. It keeps its own copy of the settings file and of the text,
// told of each edit as it is made, so a keystroke costs the page next to
// nothing however big the file; a check looks over the bytes that a file
// saved from the text would hold. A check that fails says why, and the
// page starts a new worker.
import { bytesOf, fileOf, textOf } from './settings-file.js';

// The core starts from the WebAssembly the page sends first.
let ready = null;
let file = null;
let text = '';

function take(core, message) {
  if (message.language) {
    core.setLanguage(message.language);
  } else if (message.full) {
    self.postMessage({ full: core.lastReport() });
  } else if (message.open) {
    file = fileOf(message.open.bytes, JSON.parse(core.openFile(message.open.bytes)), message.open.encoding);
    text = message.open.text ?? textOf(file);
  } else if (message.edits) {
    // Positions of the text before the edit, last first.
    for (const [from, to, insert] of message.edits) {
      text = text.slice(0, from) + insert + text.slice(to);
    }
  } else if (file) {
    const { bytes, problem } = bytesOf(file, text);
    self.postMessage({ id: message.id, result: core.checkBytes(bytes), problem });
  }
}

self.onmessage = async (event) => {
  if (event.data.core) {
    ready = DravenloxCore({ wasmBinary: event.data.core });
    return;
  }
  try {
    take(await ready, event.data);
  } catch (error) {
    self.postMessage({ id: event.data.id, failed: String(error?.message ?? error) });
  }
};
