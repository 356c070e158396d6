// The start-up board as the measuring scripts look for it on a page's
// canvas: the client area of the Linux golden picture and its digest.
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const { decodePng } = await import(join(ROOT, 'tests/web/png.mjs'));

export const W = 594, H = 406; // the client area

// FNV-1a over the RGB bytes of RGBA pixels: the same function runs in the
// page (its source is passed to the init script).
export function rgbDigest(d) {
  let h = 0x811c9dc5;
  for (let i = 0; i < d.length; i += 4) {
    h = Math.imul(h ^ d[i], 16777619);
    h = Math.imul(h ^ d[i + 1], 16777619);
    h = Math.imul(h ^ d[i + 2], 16777619);
  }
  return h >>> 0;
}

const golden = decodePng(readFileSync(join(ROOT, 'docs/shot-title-en.png')));
// The board's RGBA pixels.
export const BOARD = new Uint8Array(W * H * 4);
for (let y = 0; y < H; ++y)
  BOARD.set(golden.rgba.subarray(y * golden.width * 4, (y * golden.width + W) * 4), y * W * 4);
export const BOARD_DIGEST = rgbDigest(BOARD);
