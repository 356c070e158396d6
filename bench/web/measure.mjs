// Measures the browser build in headless Chromium (Debian's): the time from
// navigation to the complete start-up board against a static page that
// draws one PNG of the same board (median of several fresh loads each, and
// their ratio), what the page loads before that picture (plain and gzip
// -9), the size of the whole site, and the CPU the page takes while idle and
// while a game runs.
//
//   make web && node bench/web/measure.mjs [RUNS]
//
// Both pages are timed from outside the same way: an init script reads the
// canvas on every animation frame until its pixels are the start-up board's
// (the client area of docs/shot-title-en.png), in a fresh context (no cache,
// no stored settings) per load. CPU is given twice: the page's main thread
// (Chromium's own task time) and every Chromium process together (from
// /proc), each as a share of one core.
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { createRequire } from 'node:module';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const WEB = process.env.QZ_WEB || join(ROOT, 'build-web');
const require = createRequire(join(ROOT, 'tests/web/package.json'));
const { chromium } = require('playwright-core');
const { startServer } = await import(join(ROOT, 'tests/web/serve.mjs'));
const { W, H, BOARD, watchScript } = await import(join(ROOT, 'bench/web/board.mjs'));
const { encodePng } = await import(join(ROOT, 'tests/web/png.mjs'));

const RUNS = Number(process.argv[2] || 9);
const ARGS = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];
const CLK_TCK = 100; // /proc's clock ticks per second on Linux

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) >> 1] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const loadAverage = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');

// Runs in every page before its own scripts and notes when the board is
// first on the canvas (board.mjs).
const WATCH = watchScript();

// The baseline: a static page that fetches one PNG of the board and draws
// it on a canvas.
const baseDir = mkdtempSync(join(tmpdir(), 'qz-bench-'));
writeFileSync(join(baseDir, 'board.png'), encodePng({ width: W, height: H, rgba: BOARD }));
writeFileSync(join(baseDir, 'quarzel.html'), `<!doctype html>
<html><head><meta charset="utf-8"><title>board</title></head>
<body style="margin:0"><canvas width="${W}" height="${H}"></canvas>
<script>
  const img = new Image();
  img.onload = () => document.querySelector('canvas').getContext('2d').drawImage(img, 0, 0);
  img.src = 'board.png';
</script></body></html>
`);

const gameServer = await startServer(WEB);
const baseServer = await startServer(baseDir);
const pageUrl = (server) => `http://127.0.0.1:${server.address().port}/quarzel.html`;
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ARGS });

// One fresh load: the time to the complete board, and the files fetched
// before it.
async function firstPicture(url) {
  const context = await browser.newContext();
  await context.addInitScript(WATCH);
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.qzBoardShown, null, { timeout: 20000 });
  const { shown, files } = await page.evaluate(() => ({
    shown: window.qzBoardShown,
    files: performance.getEntriesByType('resource')
      .filter((e) => e.responseEnd <= window.qzBoardShown)
      .map((e) => new URL(e.name).pathname.slice(1)),
  }));
  await context.close();
  return { shown, files: ['quarzel.html', ...files] };
}

// Alternating, so both pages see the same machine.
const gameTimes = [], baseTimes = [];
let before = [];
for (let i = 0; i < RUNS; ++i) {
  const game = await firstPicture(pageUrl(gameServer));
  gameTimes.push(game.shown);
  before = game.files;
  baseTimes.push((await firstPicture(pageUrl(baseServer))).shown);
}
const loadWhileTiming = loadAverage();

// CPU ticks (user + system) of every process whose command is chromium.
function chromiumTicks() {
  let ticks = 0;
  for (const pid of readdirSync('/proc')) {
    if (!/^\d+$/.test(pid)) continue;
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const comm = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
      if (!/chrom/.test(comm)) continue;
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);
    } catch {
      // the process ended meanwhile
    }
  }
  return ticks;
}

// The page's main-thread task time and all of Chromium's CPU time over `ms`
// of wall time, as percentages of one core.
async function cpuOver(cdp, ms) {
  const task = async () =>
    (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const t0 = await task(), c0 = chromiumTicks(), w0 = Date.now();
  await sleep(ms);
  const t1 = await task(), c1 = chromiumTicks(), w1 = Date.now();
  const wall = (w1 - w0) / 1000;
  return { page: (100 * (t1 - t0)) / wall, chromium: (100 * (c1 - c0)) / CLK_TCK / wall };
}

// CPU idle and playing, in one page.
const context = await browser.newContext();
const page = await context.newPage();
const cdp = await context.newCDPSession(page);
await cdp.send('Performance.enable');
await page.goto(pageUrl(gameServer));
await page.waitForFunction(() => window.Module && Module.qzFirstPicture);
await sleep(1000);
const idle = await cpuOver(cdp, 5000);
const box = await page.locator('#canvas').boundingBox();
await page.mouse.move(box.x + 250.5 * (box.width / W), box.y + 300);
await page.locator('.qz-bar-item', { hasText: 'Game' }).click();
await page.locator('.qz-popup .qz-item', { hasText: 'Start new game' }).click();
await sleep(200);
const playing = await cpuOver(cdp, 5000);
await context.close();
await browser.close();
gameServer.close();
baseServer.close();
rmSync(baseDir, { recursive: true, force: true });

// The site: every file of the build folder a visitor may fetch, the app
// icons included; the replay tool for Node beside them is not part of it.
const site = readdirSync(WEB, { recursive: true })
  .filter((f) => /\.(html|js|wasm|data|ico|png|wav|webmanifest)$/.test(f) &&
                 (!f.includes('/') || f.startsWith('icons/')) && !f.startsWith('quarzel-replay.') &&
                 statSync(join(WEB, f)).isFile())
  .sort();
const sizes = new Map(site.map((f) => {
  const data = readFileSync(join(WEB, f));
  return [f, [data.length, gzipSync(data, { level: 9 }).length]];
}));
const sum = (files) => files.reduce((s, f) => {
  const [n, gz] = sizes.get(f) || [0, 0];
  return [s[0] + n, s[1] + gz];
}, [0, 0]);
console.log(`${'file'.padEnd(34)}    bytes     gzip -9`);
for (const [f, [n, gz]] of sizes)
  console.log(`${f.padEnd(34)} ${String(n).padStart(8)} ${String(gz).padStart(11)}`);
const [total, totalGz] = sum(site);
console.log(`${'all'.padEnd(34)} ${String(total).padStart(8)} ${String(totalGz).padStart(11)}`);
const [early, earlyGz] = sum(before);
console.log(`loaded before the first picture: ${before.join(', ')}: ${early} bytes, ` +
            `${earlyGz} gzipped (${(earlyGz / 1024).toFixed(0)} KiB)`);
const fmt = (ts) => ts.map((t) => t.toFixed(0)).join(' ');
const game = median(gameTimes), base = median(baseTimes);
console.log(`first picture: page ${game.toFixed(0)} ms, static PNG page ${base.toFixed(0)} ms, ` +
            `ratio ${(game / base).toFixed(2)} (medians of ${RUNS} fresh loads each)`);
console.log(`  page:   ${fmt(gameTimes)}`);
console.log(`  static: ${fmt(baseTimes)}`);
console.log(`  machine load average while timing: ${loadWhileTiming}`);
console.log(`CPU idle:    page ${idle.page.toFixed(1)} %, all Chromium ${idle.chromium.toFixed(1)} % of a core`);
console.log(`CPU playing: page ${playing.page.toFixed(1)} %, all Chromium ${playing.chromium.toFixed(1)} % of a core`);
console.log(`machine load average at the end: ${loadAverage()}`);
