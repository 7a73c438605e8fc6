// The Lab's settings file, without a browser: text shown in the encoding
// chosen, and typed edits written back with every other byte kept. The
// layouts are written out by hand, as the core gives them (its own tests
// hold it to the reader's rules).
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { bytesOf, fileOf, textOf } from '../lab/settings-file.js';

// A layout of bytes read byte by byte, lines ending at `\n` or `\r\n`.
function layoutOf(bytes, { utf8 = true } = {}) {
  const lines = [];
  let start = 0;
  for (let i = 0; i < bytes.length; ++i) {
    if (bytes[i] !== 0x0A) continue;
    const end = i > start && bytes[i - 1] === 0x0D ? i - 1 : i;
    lines.push([start, end, i + 1]);
    start = i + 1;
  }
  if (start < bytes.length) lines.push([start, bytes.length, bytes.length]);
  const crlf = lines.length > 0 && lines[0][2] - lines[0][1] === 2;
  return { encoding: 'bytes', utf8Mark: false, utf8, lineEnd: crlf ? '\r\n' : '\n', lines };
}

const latin1 = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0));
const hex = (bytes) => Buffer.from(bytes).toString('hex');

// "; 右に回す" in code page 932.
const JAPANESE = '; \x89\x45\x82\xC9\x89\xF1\x82\xB7';

test('an ANSI file shows its letters in the code page chosen, and keeps them through an edit', () => {
  const bytes = latin1(`[SetSpec]\r\n${JAPANESE}\r\nECB=1\r\n`);
  for (const encoding of ['shift_jis', 'windows-1252']) {
    const file = fileOf(bytes, layoutOf(bytes, { utf8: false }), encoding);
    const text = textOf(file);
    if (encoding === 'shift_jis') assert.equal(text.split('\n')[1], '; 右に回す');
    const { bytes: saved, problem } = bytesOf(file, text.replace('ECB=1', 'ECB=0'));
    assert.equal(problem, null);
    assert.equal(hex(saved), hex(latin1(`[SetSpec]\r\n${JAPANESE}\r\nECB=0\r\n`)), encoding);
  }
});

test('Japanese typed into an ANSI file is written in its code page, or said to be unwritable', () => {
  const bytes = latin1('[SetSpec]\r\nECB=1\r\n');
  const japanese = fileOf(bytes, layoutOf(bytes), 'shift_jis');
  const typed = `${textOf(japanese)}; 右に回す`;
  assert.deepEqual(bytesOf(japanese, typed), {
    bytes: latin1(`[SetSpec]\r\nECB=1\r\n${JAPANESE}`), problem: null,
  });
  const western = fileOf(bytes, layoutOf(bytes), 'windows-1252');
  const { bytes: saved, problem } = bytesOf(western, typed);
  assert.deepEqual(problem, { line: 3, kind: 'unwritable', character: '右' });
  assert.ok(!saved.includes(0xEF), 'no U+FFFD written');
});

test('bytes that are no text stay as they are, and an edit of their line is refused', () => {
  const bytes = latin1('; caf\xE9\nk=1\n');
  const file = fileOf(bytes, layoutOf(bytes, { utf8: false }), 'utf-8');
  assert.equal(textOf(file), '; caf\uFFFD\nk=1\n');
  const other = bytesOf(file, '; caf\uFFFD\nk=2\n');
  assert.equal(other.problem, null);
  assert.equal(hex(other.bytes), hex(latin1('; caf\xE9\nk=2\n')));
  const same = bytesOf(file, '; caf\uFFFD!\nk=1\n');
  assert.deepEqual(same.problem, { line: 1, kind: 'lossy' });
  assert.ok(!hex(same.bytes).includes('efbfbd'), 'no U+FFFD written');
});

test('lines added take the line end of the line they replace, or the file\'s', () => {
  const cases = [
    // Bytes, text typed, bytes saved.
    ['a\nb', 'a\nb\nc', 'a\nb\nc'],
    ['a\nb\n', 'a\nx\nb\n', 'a\nx\nb\n'],
    ['a\r\nb\r\n', 'a\r\nb\r\n'.replaceAll('\r\n', '\n').replace('b', 'b\nc'), 'a\r\nb\r\nc\r\n'],
    ['a\nb\n', 'b\n', 'b\n'],
    ['', 'k=1', 'k=1'],
    // Lines that end otherwise each keep their own end.
    ['a\r\nb\nc', 'a\nb\nx', 'a\r\nb\nx'],
    ['a\r\nb\n', 'a\nq\nb\n', 'a\r\nq\nb\n'],
  ];
  for (const [before, typed, after] of cases) {
    const bytes = latin1(before);
    const file = fileOf(bytes, layoutOf(bytes), 'utf-8');
    assert.equal(textOf(file), before.replaceAll('\r\n', '\n'));
    assert.equal(Buffer.from(bytesOf(file, textOf(file)).bytes).toString('latin1'), before);
    assert.equal(Buffer.from(bytesOf(file, typed).bytes).toString('latin1'), after, JSON.stringify(before));
  }
});

test('a byte order mark stays where the file had one, and is dropped where it is typed', () => {
  const marked = new Uint8Array([0xEF, 0xBB, 0xBF, ...latin1('[SetSpec]\r\nECB=1\r\n')]);
  const file = fileOf(marked, layoutOf(marked), 'utf-8');
  assert.equal(textOf(file)[0], '\uFEFF');
  const edited = bytesOf(file, textOf(file).replace('[SetSpec]', '[SetSpec] ; mine'));
  assert.deepEqual([...edited.bytes.subarray(0, 3)], [0xEF, 0xBB, 0xBF]);
  const plain = latin1('[SetSpec]\r\n');
  const typed = bytesOf(fileOf(plain, layoutOf(plain), 'utf-8'), '\uFEFF[SetSpec]\n');
  assert.equal(Buffer.from(typed.bytes).toString('latin1'), '[SetSpec]\r\n');
});

test('a UTF-16 file is written in UTF-16, its other lines as they were', () => {
  const units = Buffer.from('[SetSpec]\r\n; 右\r\nECB=1\r\n', 'utf16le');
  const bytes = new Uint8Array([0xFF, 0xFE, ...units]);
  const layout = { encoding: 'utf-16le', utf8Mark: false, utf8: false, lineEnd: '\r\n',
    lines: [[2, 20, 24], [24, 30, 34], [34, 44, 48]] };
  const file = fileOf(bytes, layout, 'utf-8');
  assert.equal(textOf(file), '[SetSpec]\n; 右\nECB=1\n');
  const { bytes: saved } = bytesOf(file, '[SetSpec]\n; 右\nECB=0\nLeftKeySw=2\n');
  const expected = Buffer.from('[SetSpec]\r\n; 右\r\nECB=0\r\nLeftKeySw=2\r\n', 'utf16le');
  assert.equal(hex(saved), hex([0xFF, 0xFE, ...expected]));
});
