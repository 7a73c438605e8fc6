// The core's WebAssembly as the page carries it: gzipped, then written as
// base64 for a script element the page reads and never runs. A third of
// the size of the base64 of the bytes themselves, and no script holds it as
// a string to be parsed: the page is ready sooner. The same bytes make the
// same text (gzip's header holds no time and no name).
//   node pack-core.mjs CORE.wasm OUT.txt
import fs from 'node:fs';
import zlib from 'node:zlib';

const [input, output] = process.argv.slice(2);
fs.writeFileSync(output, zlib.gzipSync(fs.readFileSync(input), { level: 9 }).toString('base64'));
