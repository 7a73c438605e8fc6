// The key on an arc: the positions near the one it stands at (seven at
// most, so that any key, of up to 1024 positions a side, reads the same),
// how many more lie beyond at either end, what each turn key does, and
// where the key stands in words, as the core tells them.

const SVG = 'http://www.w3.org/2000/svg';
const SHOWN = 7;
const HUB = { x: 230, y: 250 };
const RADIUS = 190;

// A value as it fits under its position; the whole of it is in the
// position's name for assistive technology and in the form.
function shortValue(value) {
  const text = String(value);
  return text.length <= 6 ? text : `${text.slice(0, 5)}…`;
}

function add(parent, name, attributes, text) {
  const element = document.createElementNS(SVG, name);
  for (const [k, v] of Object.entries(attributes)) element.setAttribute(k, v);
  if (text !== undefined) element.textContent = text;
  parent.append(element);
  return element;
}

// The positions drawn, and where each stands on the arc.
function placesOf(settings, current) {
  const lowest = -settings.LeftKeySw;
  const highest = settings.RightKeySw;
  let first = Math.max(lowest, current - 3);
  const last = Math.min(highest, first + SHOWN - 1);
  first = Math.max(lowest, last - SHOWN + 1);
  const count = last - first + 1;
  const places = [];
  for (let p = first; p <= last; ++p) {
    const angle = count === 1 ? Math.PI / 2 : Math.PI - ((p - first) / (count - 1)) * Math.PI;
    places.push({ p, x: HUB.x + RADIUS * Math.cos(angle), y: HUB.y - RADIUS * Math.sin(angle) });
  }
  return { places, first, last, lowest, highest };
}

function drawPositions(lab, svg, current, places) {
  const { t } = lab.words;
  // The handle first, so that the texts stand over it. It points at the
  // position rather than reaching it: the value under a position near the
  // top stands where a full-length handle would run through it.
  const at = places.find((place) => place.p === current);
  if (at) {
    const reach = 110 / RADIUS;
    add(svg, 'line', { x1: HUB.x, y1: HUB.y, x2: HUB.x + (at.x - HUB.x) * reach,
      y2: HUB.y + (at.y - HUB.y) * reach, class: 'handle' });
  }
  add(svg, 'circle', { cx: HUB.x, cy: HUB.y, r: 14, class: 'hub' });
  for (const { p, x, y } of places) {
    const value = JSON.parse(lab.core.panelValue(p));
    const group = add(svg, 'g', {
      class: `position${p === current ? ' current' : ''}${p === 0 ? ' off' : ''}${p === lab.position ? ' chosen' : ''}`,
      role: 'button',
      tabindex: '0',
      'aria-pressed': String(p === lab.position),
      'aria-label': p === 0 ? lab.positionName(0) : t('{position}, panel value {value}', { position: lab.positionName(p), value }),
    });
    add(group, 'circle', { cx: x, cy: y, r: 15 });
    add(group, 'text', { x, y: y - 24 }, lab.positionName(p));
    // The value stands beside the button, which names it in words.
    add(svg, 'text', { x, y: y + 40, class: 'value', 'aria-hidden': 'true' },
      value === null ? '–' : shortValue(value));
    const choose = () => lab.choosePosition(p);
    group.addEventListener('click', choose);
    group.addEventListener('keydown', (event) => {
      if (event.key === 'Enter' || event.key === ' ') {
        event.preventDefault();
        choose();
      }
    });
  }
}

export function drawKey(lab, s) {
  const { $, words } = lab;
  const { t } = words;
  const { settings } = s;
  const current = s.runtime.KeyPosition;
  // Drawn again only when something drawn changed: at 60 frames a second
  // the key mostly stands still.
  const drawn = JSON.stringify([settings, current, lab.position, words.language, s.written]);
  if (drawn === lab.keyDrawn) return;
  lab.keyDrawn = drawn;
  const { places, first, last, lowest, highest } = placesOf(settings, current);
  const svg = document.createElementNS(SVG, 'svg');
  svg.setAttribute('viewBox', '0 0 460 305');
  svg.setAttribute('role', 'group');
  svg.setAttribute('aria-label', t('Key switch with {left} left and {right} right positions, now at {at}',
    { left: settings.LeftKeySw, right: settings.RightKeySw, at: lab.positionName(current) }));
  drawPositions(lab, svg, current, places);
  $('key-more-left').textContent = first > lowest
    ? t('◀ {count} more, to {end}', { count: first - lowest, end: lab.positionName(lowest) }) : '';
  $('key-more-right').textContent = last < highest
    ? t('{count} more, to {end} ▶', { count: highest - last, end: lab.positionName(highest) }) : '';
  // What each turn key does and where the key stands, as the core tells them.
  const told = JSON.parse(lab.core.keyWords());
  $('key-turn-left').textContent = told.turnLeft;
  $('key-turn-right').textContent = told.turnRight;
  const focused = document.activeElement?.closest?.('#key-drawing') ? document.activeElement.getAttribute('aria-label') : null;
  $('key-drawing').replaceChildren(svg);
  if (focused) {
    [...svg.querySelectorAll('[role=button]')].find((g) => g.getAttribute('aria-label') === focused)?.focus();
  }
  $('key-status').textContent = told.status;
}
