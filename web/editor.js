// The settings editor of the Lab: CodeMirror, which draws only the lines in
// view, so that typing stays quick in a file of megabytes. Bundled into the
// page at build time as the global DravenloxEditor.
import { EditorState, StateEffect, StateField, Transaction } from '@codemirror/state';
import { EditorView, keymap, lineNumbers, highlightActiveLine, drawSelection } from '@codemirror/view';
import { defaultKeymap, history, historyKeymap, invertedEffects, isolateHistory } from '@codemirror/commands';

// The file behind the text, whatever the page makes of it: it changes with
// the text in one edit, and Undo and Redo bring it back with the text, so
// that every text the history reaches comes with the file it was made from.
const setFile = StateEffect.define();
const fileField = StateField.define({
  create: () => null,
  update(file, tr) {
    for (const effect of tr.effects) if (effect.is(setFile)) file = effect.value;
    return file;
  },
});
const fileInHistory = invertedEffects.of((tr) => {
  const before = tr.startState.field(fileField);
  return tr.state.field(fileField) === before ? [] : [setFile.of(before)];
});

// Makes an editor in `parent`. `attributes` go on the text box itself (its
// label and description); `onChange` hears of every edit, with whether the
// file behind the text changed in it and whether Undo or Redo made it.
export function createEditor(parent, { text = '', attributes = {}, onChange = () => {} } = {}) {
  const view = new EditorView({
    parent,
    state: EditorState.create({
      doc: text,
      extensions: [
        lineNumbers(),
        history(),
        fileField,
        fileInHistory,
        drawSelection(),
        highlightActiveLine(),
        // Tab is left to move on to the next control: no keyboard trap.
        keymap.of([...defaultKeymap, ...historyKeymap]),
        // Focusable by tab order too, which tools that check the page look for.
        EditorView.contentAttributes.of({ spellcheck: 'false', tabindex: '0', ...attributes }),
        // A file dropped is the page's to open whole: the editor itself would
        // insert its text where it fell.
        EditorView.domEventHandlers({ drop: (event) => (event.dataTransfer?.files.length ?? 0) > 0 }),
        EditorView.updateListener.of((update) => {
          const fileChanged = update.startState.field(fileField) !== update.state.field(fileField);
          if (!update.docChanged && !fileChanged) return;
          const undone = update.transactions.some((tr) => tr.isUserEvent('undo') || tr.isUserEvent('redo'));
          onChange(update, { fileChanged, undone });
        }),
      ],
    }),
  });
  // One edit of its own, which Undo takes back whole: `changes` to the
  // text, and the file behind it when `file` is given. Out of the history
  // (`history: false`), an edit is one that Undo passes over.
  function edit(changes, file, history) {
    view.dispatch({
      changes,
      effects: file === undefined ? [] : [setFile.of(file)],
      annotations: [isolateHistory.of('full'), ...(history ? [] : [Transaction.addToHistory.of(false)])],
    });
  }
  return {
    view,
    text: () => view.state.doc.toString(),
    file: () => view.state.field(fileField),
    // Replaces the whole text, and the file behind it when given: only the
    // file, when the text is the same.
    setText(next, { file, history = true } = {}) {
      const same = next.length === view.state.doc.length && next === view.state.doc.toString();
      edit(same ? [] : { from: 0, to: view.state.doc.length, insert: next }, file, history);
    },
    // Replaces a part of the text, and the file behind it when given.
    replace(from, to, insert, { file, history = true } = {}) {
      edit({ from, to, insert }, file, history);
    },
    focus: () => view.focus(),
  };
}
