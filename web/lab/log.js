// The log of frames, as data, not words: each row is drawn again in the
// page's language when it changes, its calls as the core tells them then.
// The page keeps the rows the core keeps: each answer names the row it
// replaces, if any, and the oldest kept.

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

export function makeLog(lab) {
  const { core, $, words } = lab;
  const { t } = words;
  const logged = [];

  function rowOf(entry) {
    const cells = entry.start
      ? [t('start'), [t('A new run, as the simulator starts one:'), ...entry.lines].join('\n')]
      : [entry.frame.frame, entry.lines.join('\n'), entry.frame.brake, entry.frame.power,
        entry.frame.reverser, written(entry.frame.panel), written(entry.frame.sound)];
    const row = document.createElement('tr');
    if (entry.start) row.className = 'start';
    cells.forEach((content, i) => {
      const cell = document.createElement('td');
      if (i === 1) cell.className = 'calls';
      if (Array.isArray(content)) {
        cell.className = 'elements';
        cell.append(...content);
      } else {
        cell.textContent = String(content);
      }
      if (entry.start && i === 1) cell.colSpan = 6;
      row.append(cell);
    });
    return row;
  }

  function add(entry, { replaces, first }) {
    const body = $('log').tBodies[0];
    // The log follows the frames only while the author has it at its end:
    // scrolled back to read, it stays there.
    const wrap = $('log').parentElement;
    const following = wrap.scrollHeight - wrap.scrollTop - wrap.clientHeight < 8;
    const replaced = logged.findIndex((e) => e.row === replaces);
    if (replaced >= 0) {
      logged.splice(replaced, 1);
      body.rows[replaced].remove();
    }
    logged.push(entry);
    body.append(rowOf(entry));
    let gone = 0;
    while (logged[0].row < first) {
      logged.shift();
      gone += body.firstElementChild.offsetHeight;
      body.firstElementChild.remove();
    }
    // The rows read stay in view as the oldest go.
    wrap.scrollTop = following ? wrap.scrollHeight : wrap.scrollTop - gone;
  }

  return {
    // A frame, with the calls before it as the page's language tells them.
    frame: (frame, shown) => add({ start: false, row: shown.row, frame, lines: shown.lines }, shown),
    start: (shown) => add({ start: true, row: shown.row, lines: shown.lines }, shown),
    redraw() {
      for (const entry of logged) entry.lines = JSON.parse(core.retell(entry.row)) ?? entry.lines;
      const wrap = $('log').parentElement;
      const scrolled = wrap.scrollTop;
      $('log').tBodies[0].replaceChildren(...logged.map(rowOf));
      wrap.scrollTop = scrolled;
    },
  };
}
