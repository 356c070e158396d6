// Where the browser page's time to its first picture goes: loads the page
// in headless Chromium (fresh context per load) with Chromium's tracing on,
// and prints, per load, when the files arrived, when the script and the
// program were compiled and run, and the main thread's busy time by kind,
// up to the moment the start-up board is complete on the canvas (read from
// outside as bench/web/measure.mjs does). The page itself is not changed.
//
//   make web && node bench/web/probe.mjs [RUNS]
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const WEB = process.env.QZ_WEB || join(ROOT, 'build-web');
const require = createRequire(join(ROOT, 'tests/web/package.json'));
const { chromium } = require('playwright-core');
const { startServer } = await import(join(ROOT, 'tests/web/serve.mjs'));
const { watchScript } = await import(join(ROOT, 'bench/web/board.mjs'));

const RUNS = Number(process.argv[2] || 5);
const ARGS = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) >> 1] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

// As measure.mjs's, plus a user-timing mark when the board is seen, where
// the trace ends.
const WATCH = watchScript('qz-board');

const server = await startServer(WEB);
const url = `http://127.0.0.1:${server.address().port}/quarzel.html`;
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ARGS });
const CATEGORIES = [
  'devtools.timeline', 'v8', 'v8.wasm', 'blink.user_timing', 'loading', 'toplevel',
  'disabled-by-default-devtools.timeline',
].join(',');

const rows = [];
for (let i = 0; i < RUNS; ++i) {
  const context = await browser.newContext();
  await context.addInitScript(WATCH);
  const page = await context.newPage();
  await browser.startTracing(page, { categories: CATEGORIES.split(',') });
  await page.goto(url);
  await page.waitForFunction(() => window.qzBoardShown, null, { timeout: 20000 });
  const info = await page.evaluate(() => ({
    shown: window.qzBoardShown,
    first: Module.qzFirstPicture,
    files: performance.getEntriesByType('resource').map((e) => [
      new URL(e.name).pathname.slice(1), e.startTime, e.responseEnd]),
    nav: performance.getEntriesByType('navigation')[0].toJSON(),
  }));
  const trace = JSON.parse((await browser.stopTracing()).toString());
  await context.close();
  rows.push(summarise(trace.traceEvents, info));
}
await browser.close();
server.close();

// The main thread of the page's renderer: the thread with the board mark.
function summarise(events, info) {
  const mark = events.find((e) => e.name === 'qz-board');
  const nav = events.find((e) => e.name === 'navigationStart' && e.pid === mark.pid) ||
              events.find((e) => e.name === 'navigationStart');
  const t0 = nav.ts, tEnd = mark.ts;
  const main = events.filter((e) => e.pid === mark.pid && e.tid === mark.tid && e.ph === 'X' &&
                                    e.ts >= t0 && e.ts <= tEnd);
  const ms = (us) => us / 1000;
  const at = (e) => ms(e.ts - t0);
  // Top-level tasks only: their time by the kind of their first child.
  const busy = {};
  const notes = [];
  for (const e of main) {
    const name = e.name;
    if (['EvaluateScript', 'v8.compile', 'v8.compileModule', 'ParseHTML', 'FunctionCall',
         'TimerFire', 'FireAnimationFrame', 'UpdateLayoutTree', 'Layout', 'Paint',
         'v8.wasm.compiledModule', 'v8.wasm.streamFromResponseCallback', 'v8.wasm.compileLazy',
         'RunMicrotasks', 'EventDispatch', 'XHRLoad', 'ResourceReceivedData',
         'ResourceFinish', 'v8.run', 'v8.parseOnBackground', 'V8.GCScavenger', 'MajorGC', 'MinorGC',
         'CommitLoad', 'v8.newInstance', 'wasm.SyncInstantiate', 'wasm.InstantiateModule',
         'wasm.CompileLazy', 'v8.wasm.cachedModule']
        .includes(name)) {
      busy[name] = (busy[name] || 0) + ms(e.dur || 0);
      if (e.dur > 2000) {
        const what = e.args?.data?.url ? ` ${e.args.data.url.split('/').pop() || 'init'}` : '';
        notes.push(`${name}${what}@${at(e).toFixed(0)}+${ms(e.dur).toFixed(1)}`);
      }
    }
  }
  // Everything wasm-ish, any thread.
  const wasm = events.filter((e) => e.pid === mark.pid && /wasm/i.test(e.name) && e.ts >= t0 && e.ts <= tEnd);
  const wasmNotes = {};
  for (const e of wasm) {
    const k = `${e.name}${e.tid === mark.tid ? '' : '(bg)'}`;
    wasmNotes[k] = wasmNotes[k] || [0, 0, Infinity, 0];
    wasmNotes[k][0] += 1;
    wasmNotes[k][1] += ms(e.dur || 0);
    wasmNotes[k][2] = Math.min(wasmNotes[k][2], at(e));
    wasmNotes[k][3] = Math.max(wasmNotes[k][3], at(e) + ms(e.dur || 0));
  }
  const navStart = info.nav.startTime;
  return {
    shown: info.shown - navStart, first: info.first - navStart, traceBoard: ms(tEnd - t0),
    files: info.files.map(([f, s, e]) => `${f} ${s.toFixed(0)}-${e.toFixed(0)}`),
    dcl: info.nav.domContentLoadedEventEnd, busy, notes, wasmNotes,
  };
}

for (const r of rows) {
  console.log(`board ${r.shown.toFixed(0)} ms (trace ${r.traceBoard.toFixed(0)}), first present ${r.first.toFixed(0)}, DCL ${r.dcl.toFixed(0)}`);
  console.log(`  files: ${r.files.join(', ')}`);
  console.log('  main busy: ' + Object.entries(r.busy).sort((a, b) => b[1] - a[1])
    .map(([k, v]) => `${k} ${v.toFixed(1)}`).join(', '));
  console.log('  long: ' + r.notes.join(' '));
  console.log('  wasm: ' + Object.entries(r.wasmNotes)
    .map(([k, [n, d, s, e]]) => `${k} x${n} ${d.toFixed(1)}ms [${s.toFixed(0)}-${e.toFixed(0)}]`).join('; '));
}
console.log(`median board ${median(rows.map((r) => r.shown)).toFixed(0)} ms, first present ` +
            `${median(rows.map((r) => r.first)).toFixed(0)} ms`);
