// The settings editor of the Lab: CodeMirror, which draws only the lines in
// view, so that typing stays quick in a file of megabytes. Bundled into the
// page at build time as the global DravenloxEditor.
import { EditorState } from '@codemirror/state';
import { EditorView, keymap, lineNumbers, highlightActiveLine, drawSelection } from '@codemirror/view';
import { defaultKeymap, history, historyKeymap, isolateHistory } from '@codemirror/commands';

// Makes an editor in `parent`. `attributes` go on the text box itself (its
// label and description); `onChange` hears of every edit.
export function createEditor(parent, { text = '', attributes = {}, onChange = () => {} } = {}) {
  const view = new EditorView({
    parent,
    state: EditorState.create({
      doc: text,
      extensions: [
        lineNumbers(),
        history(),
        drawSelection(),
        highlightActiveLine(),
        // Tab is left to move on to the next control: no keyboard trap.
        keymap.of([...defaultKeymap, ...historyKeymap]),
        // Focusable by tab order too, which tools that check the page look for.
        EditorView.contentAttributes.of({ spellcheck: 'false', tabindex: '0', ...attributes }),
        EditorView.updateListener.of((update) => {
          if (update.docChanged) onChange(update);
        }),
      ],
    }),
  });
  return {
    view,
    text: () => view.state.doc.toString(),
    // Replaces the whole text as one edit of its own, which Undo takes back.
    setText(next) {
      view.dispatch({
        changes: { from: 0, to: view.state.doc.length, insert: next },
        annotations: isolateHistory.of('full'),
      });
    },
    // Replaces a part of the text, as an edit of its own.
    replace(from, to, insert) {
      view.dispatch({ changes: { from, to, insert }, annotations: isolateHistory.of('full') });
    },
    focus: () => view.focus(),
  };
}
