// What the train does, frame by frame: the handles it obeys, the panel
// element, the two sounds as lamps; and the driver's controls set to what
// the module holds.

function soundState(t, sounds, value) {
  if (value === sounds.play) return ['play', t('plays ({value})', { value })];
  if (value === sounds.idle) return ['idle', t('idle ({value})', { value })];
  if (value === sounds.none) return ['none', t('nothing yet ({value})', { value })];
  return ['none', value === undefined ? t('not written') : String(value)];
}

function showLamp(lab, id, label, index, frame) {
  const { t } = lab.words;
  const [kind, words] = soundState(t, lab.limits.sounds, frame?.sound[index]);
  lab.$(`lamp-${id}`).dataset.state = kind;
  lab.$(`lamp-${id}-label`).textContent = t('{label}, sound [{index}]: {state}', { label, index, state: words });
}

export function makeTrain(lab) {
  const { $, words } = lab;
  const { t } = words;
  let lastShown = null;

  function showFrame(frame, s) {
    lab.lastFrame = frame;
    const { settings } = s;
    $('out-brake').textContent = frame.brake;
    $('out-power').textContent = frame.power;
    $('out-reverser').textContent = frame.reverser;
    $('out-panel-name').textContent = t('Panel [{element}]', { element: settings.KeySwState });
    const panel = frame.panel[settings.KeySwState];
    $('out-panel').textContent = panel === undefined ? t('not written') : panel;
    showLamp(lab, 'close', t('Arriving at off'), settings.KeyClSound, frame);
    showLamp(lab, 'open', t('Arriving elsewhere'), settings.KeyOpSound, frame);
    // A word when the key moved or a sound plays, not at every frame.
    const at = s.runtime.KeyPosition;
    const play = lab.limits.sounds.play;
    const playing = [frame.sound[settings.KeyClSound], frame.sound[settings.KeyOpSound]].includes(play);
    if (lastShown === null || lastShown !== at || playing) {
      words.announce(playing ? t('Frame {frame}: key at {position}, a sound plays.', { frame: frame.frame, position: lab.positionName(at) })
        : t('Frame {frame}: key at {position}.', { frame: frame.frame, position: lab.positionName(at) }));
    }
    lastShown = at;
  }

  function clear(s) {
    lab.lastFrame = null;
    for (const id of ['out-brake', 'out-power', 'out-reverser', 'out-panel']) $(id).textContent = '–';
    $('out-panel-name').textContent = t('Panel [{element}]', { element: s.settings.KeySwState });
    showLamp(lab, 'close', t('Arriving at off'), s.settings.KeyClSound, null);
    showLamp(lab, 'open', t('Arriving elsewhere'), s.settings.KeyOpSound, null);
    lastShown = null;
  }

  function syncControls(s) {
    const r = s.runtime;
    $('brake').max = String(Math.max(r.EmergencyBrake, r.DriverBrake, 0));
    $('brake').value = String(r.DriverBrake);
    $('brake-value').textContent = r.DriverBrake === r.EmergencyBrake && r.EmergencyBrake > 0
      ? t('{value} (emergency)', { value: r.DriverBrake }) : String(r.DriverBrake);
    $('power').max = String(Math.max(lab.powerNotches, r.DriverPower, 0));
    $('power').value = String(r.DriverPower);
    $('power-value').textContent = String(r.DriverPower);
    for (const button of document.querySelectorAll('[data-reverser]')) {
      button.setAttribute('aria-pressed', String(Number(button.dataset.reverser) === r.DriverReverser));
    }
    for (const button of $('keys').children) {
      const code = s.keys.indexOf(button.dataset.key);
      const left = code === s.settings.TurnLeft;
      const right = code === s.settings.TurnRight;
      button.classList.toggle('turn', left || right);
      button.title = left && right ? t('turns left, then right') : left ? t('turns left') : right ? t('turns right') : '';
    }
  }
  return { showFrame, clear, syncControls };
}
