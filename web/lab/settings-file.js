// The settings file as the Lab holds it: the bytes the author opened (or
// that the Lab wrote for a new file), shown line by line in the encoding
// chosen, and written back with the bytes of every line not edited as they
// were. How the bytes split into lines, and their encoding family, is the
// core's word (its reader's rules); the browser decodes and encodes text.
// Used by the page and by its check worker alike.

// The encodings an editor offers a file read byte by byte: UTF-8, and ANSI
// as Windows writes it on a Japanese and on a Western system.
export const BYTE_ENCODINGS = ['utf-8', 'shift_jis', 'windows-1252'];

// The ANSI code page of a page's language.
export function ansiOf(language) {
  return language === 'ja' ? 'shift_jis' : 'windows-1252';
}

function decoderOf(label) {
  // A UTF-8 mark is part of line 1 to the reader: it stays in the text.
  return new TextDecoder(label, { ignoreBOM: true });
}

function cleanly(label, bytes) {
  try {
    new TextDecoder(label, { fatal: true, ignoreBOM: true }).decode(bytes);
    return true;
  } catch {
    return false;
  }
}

// A file from its bytes, the core's layout of them, and the encoding to
// show them in (for a file read byte by byte; UTF-16 is UTF-16).
export function fileOf(bytes, layout, label) {
  const encoding = layout.encoding === 'bytes' ? label : layout.encoding;
  const decoder = decoderOf(encoding);
  const lines = layout.lines.map(([start, end, next]) => {
    const content = bytes.subarray(start, end);
    return { text: decoder.decode(content), start, end, next, lossy: !cleanly(encoding, content) };
  });
  // The editor's last line ends the text: after a final line end, it is an
  // empty line of no bytes.
  const last = lines.at(-1);
  const head = layout.encoding === 'bytes' ? 0 : 2;
  if (!last || last.next > last.end) {
    const at = last ? last.next : Math.min(head, bytes.length);
    lines.push({ text: '', start: at, end: at, next: at, lossy: false });
  }
  const eol = encode(layout.lineEnd, encoding, () => {});
  return {
    bytes,
    encoding,
    // UTF-8 throughout, every line ending alike: the bytes of any text are
    // then its lines joined by that line end, which is quick to make.
    uniform: encoding === 'utf-8' && lines.every((line) => !line.lossy &&
      (line.next === line.end || (line.next - line.end === eol.length &&
        eol.every((byte, i) => bytes[line.end + i] === byte)))),
    family: layout.encoding,
    utf8: layout.utf8,
    lineEnd: layout.lineEnd,
    lines,
    // Whether the file itself holds U+FFFD: only then may a saved line.
    holdsReplacement: lines.some((line) => !line.lossy && line.text.includes('\uFFFD')),
  };
}

export function textOf(file) {
  return file.lines.map((line) => line.text).join('\n');
}

// ANSI text as bytes: a table of every character the code page holds,
// built from the browser's own decoder the first time it is asked.
const tables = new Map();
function tableOf(label) {
  if (tables.has(label)) return tables.get(label);
  const table = new Map();
  const decoder = new TextDecoder(label);
  const add = (...codes) => {
    const text = decoder.decode(new Uint8Array(codes));
    if (text.length === 1 && text !== '\uFFFD' && !table.has(text)) table.set(text, codes);
  };
  for (let b = 0; b < 0x100; ++b) add(b);
  if (label === 'shift_jis') {
    for (let lead = 0x81; lead <= 0xFC; ++lead) {
      if (lead > 0x9F && lead < 0xE0) continue;
      for (let trail = 0x40; trail <= 0xFC; ++trail) if (trail !== 0x7F) add(lead, trail);
    }
  }
  tables.set(label, table);
  return table;
}

// Text as bytes in `encoding`; `missing` hears of each character that the
// encoding cannot hold, which is written '?', as Windows writes it.
function encode(text, encoding, missing) {
  if (encoding === 'utf-8') return new TextEncoder().encode(text);
  if (encoding === 'utf-16le' || encoding === 'utf-16be') {
    const out = new Uint8Array(text.length * 2);
    for (let i = 0; i < text.length; ++i) {
      const unit = text.charCodeAt(i);
      const [first, second] = encoding === 'utf-16le' ? [unit & 0xFF, unit >> 8] : [unit >> 8, unit & 0xFF];
      out[2 * i] = first;
      out[2 * i + 1] = second;
    }
    return out;
  }
  const table = tableOf(encoding);
  const out = [];
  for (const character of text) {
    const codes = table.get(character);
    if (codes) {
      out.push(...codes);
    } else {
      missing(character);
      out.push(0x3F);
    }
  }
  return Uint8Array.from(out);
}

function same(file, now, j, ends) {
  const line = file.lines[j];
  return line !== undefined && line.text === now && (line.next > line.end) === ends;
}

function joined(parts) {
  const out = new Uint8Array(parts.reduce((n, part) => n + part.length, 0));
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}

// The bytes of `text` as a file: the lines before and after the edited
// ones keep their bytes, and so does any line whose text is its own again;
// the others are written in the file's encoding, each ending as the line
// it replaces did, or as the file's lines end. What cannot be written as
// the author sees it is said in `problem`, with the line. Lines written
// anew are encoded together, in runs: a pasted file of megabytes is one.
export function bytesOf(file, text) {
  if (file.uniform && (file.holdsReplacement || !text.includes('\uFFFD'))) {
    const kept = file.lines[0].text.startsWith('\uFEFF');
    const unmarked = text.startsWith('\uFEFF') && !kept ? text.slice(1) : text;
    return { bytes: encode(unmarked.replaceAll('\n', file.lineEnd), 'utf-8'), problem: null };
  }
  const now = text.split('\n');
  const was = file.lines;
  const ends = (j) => j < now.length - 1;
  let p = 0;
  while (p < now.length && p < was.length && same(file, now[p], p, ends(p))) ++p;
  if (p === now.length && p === was.length) return { bytes: file.bytes, problem: null };
  let q = 0;
  while (q < now.length - p && q < was.length - p &&
    same(file, now[now.length - 1 - q], was.length - 1 - q, ends(now.length - 1 - q))) ++q;
  let problem = null;
  const parts = [file.bytes.subarray(0, was[p].start)];
  let run = [];
  const flush = (firstLine) => {
    if (run.length === 0) return;
    parts.push(encode(run.join(''), file.encoding, (character) => {
      problem ??= { line: firstLine, kind: 'unwritable', character };
    }));
    run = [];
  };
  let runStart = p + 1;
  for (let j = p; j < now.length - q; ++j) {
    const old = was[j];
    if (old && old.text === now[j]) {
      flush(runStart);
      parts.push(file.bytes.subarray(old.start, old.end));
    } else {
      if (run.length === 0) runStart = j + 1;
      run.push(written(file, now[j], j, old, (kind) => {
        problem ??= { line: j + 1, kind };
      }));
      // An ANSI line is written on its own, so that a character its code
      // page lacks is told with its line.
      if (!file.encoding.startsWith('utf')) flush(runStart);
    }
    if (!ends(j)) continue;
    if (old && old.next > old.end) {
      flush(runStart);
      parts.push(file.bytes.subarray(old.end, old.next));
    } else {
      run.push(file.lineEnd);
    }
  }
  flush(runStart);
  const rest = was.length - q;
  if (rest < was.length) parts.push(file.bytes.subarray(was[rest].start));
  return { bytes: joined(parts), problem };
}

// A line's text as it is written anew: a mark typed at the start of a file
// that had none is dropped, and U+FFFD, which stands for what was no text,
// is never written where the file held none.
function written(file, line, j, old, trouble) {
  let text = line;
  if (j === 0 && text.startsWith('\uFEFF') && !(old && old.text.startsWith('\uFEFF'))) {
    text = text.slice(1);
  }
  if (text.includes('\uFFFD') && !file.holdsReplacement) {
    trouble(old?.lossy ? 'lossy' : 'replacement');
    text = text.replaceAll('\uFFFD', '?');
  }
  return text;
}
