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

// The init script both measuring scripts put into every page before its own
// scripts: on each animation frame it reads the first canvas and notes in
// window.qzBoardShown the time when it first shows the board, and with
// `mark` also sets a user-timing mark of that name for Chromium's trace.
export function watchScript(mark = null) {
  return `(() => {
  const digest = ${rgbDigest.toString()};
  const watch = () => {
    const c = document.querySelector('canvas');
    if (c && c.width === ${W} && c.height === ${H}) {
      const d = c.getContext('2d').getImageData(0, 0, ${W}, ${H}).data;
      if (digest(d) === ${BOARD_DIGEST}) {
        window.qzBoardShown = performance.now();${mark ? `
        performance.mark(${JSON.stringify(mark)});` : ''}
        return;
      }
    }
    requestAnimationFrame(watch);
  };
  requestAnimationFrame(watch);
})();`;
}
