// The core's WebAssembly, which the page carries gzipped as base64 in a
// script element that is never run (see pack-core.mjs): its bytes, for the
// page's core and for the check worker's.
export function coreBytes() {
  const text = atob(document.getElementById('lab-wasm').textContent.trim());
  const packed = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) packed[i] = text.charCodeAt(i);
  return new Response(new Response(packed).body.pipeThrough(new DecompressionStream('gzip'))).arrayBuffer();
}
