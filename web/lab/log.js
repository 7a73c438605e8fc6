// The log of frames, as data, not words: each row is drawn again in the
// page's language when it changes, its lines as the core tells them then.
// The page keeps the rows the core keeps: each answer names the row it
// replaces, if any, and the oldest kept. While frames run by themselves the
// rows are drawn ten times a second, however many frames ran since: laying
// out a table of 200 rows at every frame would cost more than the frame,
// and no one reads sixty rows a second.

// The elements a frame wrote, each whole: a narrow window may break the
// list between two of them, never inside one.
function written(elements) {
  const entries = Object.entries(elements);
  if (!entries.length) return ['–'];
  return entries.flatMap(([i, v], n) => {
    const element = document.createElement('span');
    element.className = 'element';
    element.textContent = `[${i}]=${v}`;
    return n ? [' ', element] : [element];
  });
}

// How often the log is drawn while frames run by themselves (ms).
const DRAWN_EVERY = 100;

// A row that is no frame: the start of a run, the expectations of an
// expect line, the verdict of a session played; its heading in words.
const NOTES = {
  start: (t) => [t('start'), t('A new run, as the simulator starts one:')],
  checked: (t) => [t('checked')],
  verdict: (t) => [t('verdict')],
};

export function makeLog(lab) {
  const { core, $, words } = lab;
  const { t } = words;
  const logged = [];    // what the core keeps, as data
  let drawn = [];       // the rows of the table, one for each of `logged` drawn
  let pending = null;   // the timer of a drawing asked for
  let lastDrawn = -Infinity;

  function rowOf(entry) {
    const row = document.createElement('tr');
    let cells;
    if (entry.kind === 'frame') {
      cells = [entry.frame.frame, entry.lines.join('\n'), entry.frame.brake, entry.frame.power,
        entry.frame.reverser, written(entry.frame.panel), written(entry.frame.sound)];
    } else {
      const [heading, ...before] = NOTES[entry.kind](t);
      cells = [heading, [...before, ...entry.lines].join('\n')];
      row.className = entry.kind === 'start' ? 'start' : `note ${entry.kind}`;
    }
    cells.forEach((content, i) => {
      const cell = document.createElement('td');
      if (i === 1) cell.className = 'calls';
      if (Array.isArray(content)) {
        cell.className = 'elements';
        cell.append(...content);
      } else {
        cell.textContent = String(content);
      }
      if (entry.kind !== 'frame' && i === 1) cell.colSpan = 6;
      row.append(cell);
    });
    return row;
  }

  // The table made to hold the rows kept: those gone out, those new in.
  function draw() {
    clearTimeout(pending);
    pending = null;
    lastDrawn = performance.now();
    const body = $('log').tBodies[0];
    // The log follows the frames only while the author has it at its end:
    // scrolled back to read, it stays there, the rows read in view as the
    // oldest go.
    const wrap = $('log').parentElement;
    const following = wrap.scrollHeight - wrap.scrollTop - wrap.clientHeight < 8;
    const kept = new Set(logged);
    let gone = 0;
    for (const row of drawn) {
      if (kept.has(row.entry)) continue;
      if (!following) gone += row.element.offsetHeight;
      row.element.remove();
    }
    drawn = drawn.filter((row) => kept.has(row.entry));
    const fresh = logged.slice(drawn.length).map((entry) => ({ entry, element: rowOf(entry) }));
    body.append(...fresh.map((row) => row.element));
    drawn.push(...fresh);
    wrap.scrollTop = following ? wrap.scrollHeight : wrap.scrollTop - gone;
  }

  function add(shown, frame) {
    const entry = { kind: shown.kind, row: shown.row, frame, lines: shown.lines };
    const replaced = logged.findIndex((e) => e.row === shown.replaces);
    if (replaced >= 0) {
      const [gone] = logged.splice(replaced, 1);
      // It and the rows after it are drawn again, in their place.
      const at = drawn.findIndex((row) => row.entry === gone);
      if (at >= 0) drawn.splice(at).forEach((row) => row.element.remove());
    }
    logged.push(entry);
    while (logged[0].row < shown.first) logged.shift();
    // Frames that come by themselves are drawn together; a row the author
    // asked for, at once.
    if (!lab.running && !lab.playing) draw();
    else pending ??= setTimeout(draw, Math.max(0, lastDrawn + DRAWN_EVERY - performance.now()));
  }

  return {
    // A row the core answered: a frame, with the calls before it as the
    // page's language tells them, or a row of another kind.
    add,
    // The rows waiting to be drawn, drawn now: frames stopped running.
    flush: () => {
      if (pending !== null) draw();
    },
    redraw() {
      for (const entry of logged) entry.lines = JSON.parse(core.retell(entry.row)) ?? entry.lines;
      const wrap = $('log').parentElement;
      const scrolled = wrap.scrollTop;
      drawn = logged.map((entry) => ({ entry, element: rowOf(entry) }));
      $('log').tBodies[0].replaceChildren(...drawn.map((row) => row.element));
      clearTimeout(pending);
      pending = null;
      wrap.scrollTop = scrolled;
    },
  };
}
