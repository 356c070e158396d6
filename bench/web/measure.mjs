// Measures the browser build in headless Chromium (Debian's): the time from
// navigation to the complete first picture (median of several fresh loads),
// the size of the page's files and their gzip size, and the CPU the page
// takes while idle and while a game runs.
//
//   make web && node bench/web/measure.mjs [RUNS]
//
// CPU is given twice: the page's main thread (Chromium's own task time) and
// every Chromium process together (from /proc), each as a share of one core.
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { createRequire } from 'node:module';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const WEB = process.env.QZ_WEB || join(ROOT, 'build-web');
const require = createRequire(join(ROOT, 'tests/web/package.json'));
const { chromium } = require('playwright-core');
const { startServer } = await import(join(ROOT, 'tests/web/serve.mjs'));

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

// The page's main-thread task time in seconds and all of Chromium's CPU
// time over `ms` of wall time, as percentages of one core.
async function cpuOver(cdp, ms) {
  const task = async () =>
    (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const t0 = await task(), c0 = chromiumTicks(), w0 = Date.now();
  await sleep(ms);
  const t1 = await task(), c1 = chromiumTicks(), w1 = Date.now();
  const wall = (w1 - w0) / 1000;
  return { page: (100 * (t1 - t0)) / wall, chromium: (100 * (c1 - c0)) / CLK_TCK / wall };
}

const server = await startServer(WEB);
const url = `http://127.0.0.1:${server.address().port}/quarzel.html`;
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ARGS });

// First picture: fresh context (no cache, no stored settings) each time.
const firsts = [];
let loaded = new Map();
for (let i = 0; i < RUNS; ++i) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const files = new Map();
  page.on('response', async (r) => {
    try {
      files.set(new URL(r.url()).pathname.slice(1), (await r.body()).length);
    } catch {
      // a response without a body
    }
  });
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.qzFirstPicture);
  // Complete: nothing more is drawn after the first picture.
  await sleep(300);
  const { first, presents } = await page.evaluate(() => ({
    first: Module.qzFirstPicture,
    presents: Module.qzPresents,
  }));
  if (presents !== 1) throw new Error(`the start-up took ${presents} pictures, not one`);
  firsts.push(first);
  loaded = files;
  await context.close();
}

// CPU idle and playing, in one page.
const context = await browser.newContext();
const page = await context.newPage();
const cdp = await context.newCDPSession(page);
await cdp.send('Performance.enable');
await page.goto(url);
await page.waitForFunction(() => window.Module && Module.qzFirstPicture);
await sleep(1000);
const idle = await cpuOver(cdp, 5000);
const box = await page.locator('#canvas').boundingBox();
await page.mouse.move(box.x + 250.5 * (box.width / 594), box.y + 300);
await page.locator('.qz-bar-item', { hasText: 'Game' }).click();
await page.locator('.qz-popup .qz-item', { hasText: 'Start new game' }).click();
await sleep(200);
const playing = await cpuOver(cdp, 5000);
await context.close();
await browser.close();
server.close();

// The site: the files the page loads at start, and the sounds it fetches
// when the game first plays them.
const site = ['quarzel.html', 'quarzel.js', 'quarzel.wasm', 'quarzel.data', 'quarzel.ico']
  .concat(readdirSync(WEB).filter((f) => f.endsWith('.wav')).sort());
let total = 0, totalGz = 0;
console.log('file              bytes     gzip -9');
for (const f of site) {
  const data = readFileSync(join(WEB, f));
  const gz = gzipSync(data, { level: 9 }).length;
  total += data.length;
  totalGz += gz;
  console.log(`${f.padEnd(14)} ${String(data.length).padStart(8)} ${String(gz).padStart(11)}`);
}
console.log(`${'all'.padEnd(14)} ${String(total).padStart(8)} ${String(totalGz).padStart(11)}` +
            `  (${(total / 1048576).toFixed(2)} MiB, gzip ${(totalGz / 1048576).toFixed(2)} MiB)`);
console.log(`loaded at start: ${[...loaded.keys()].sort().join(', ')}`);
console.log(`first picture: median ${median(firsts).toFixed(0)} ms, fastest ` +
            `${Math.min(...firsts).toFixed(0)} ms from navigation ` +
            `(${RUNS} fresh loads: ${firsts.map((t) => t.toFixed(0)).join(' ')})`);
console.log(`CPU idle:    page ${idle.page.toFixed(1)} %, all Chromium ${idle.chromium.toFixed(1)} % of a core`);
console.log(`CPU playing: page ${playing.page.toFixed(1)} %, all Chromium ${playing.chromium.toFixed(1)} % of a core`);
const load = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
console.log(`machine load average while measuring: ${load}`);
