// The browser build in a real headless Chromium (Debian's), driven by
// playwright-core: the pictures are read back from the page's canvas and
// compared with the Linux build's pictures in docs/, the sounds with what the
// Linux replay tool reports for the same moves. Games run on the page's own
// fake clock (Playwright's), so every tick comes exactly when it is due.
//
// Environment: QZ_WEB (the built page, default build-web/), QZ_REPLAY (the
// Linux replay tool, default build/quarzel-replay), QZ_SHOTS (where the
// test's screenshots go, default build-web/test-shots/).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { decodePng, encodePng } from './png.mjs';
import { startServer } from './serve.mjs';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const WEB = process.env.QZ_WEB || join(ROOT, 'build-web');
const REPLAY = process.env.QZ_REPLAY || join(ROOT, 'build/quarzel-replay');
const SHOTS = process.env.QZ_SHOTS || join(WEB, 'test-shots');
const DOCS = join(ROOT, 'docs');
const W = 594, H = 406; // the client area the page shows

export const CHROMIUM_ARGS = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

let server, browser, url;

before(async () => {
  server = await startServer(WEB);
  url = `http://127.0.0.1:${server.address().port}/quarzel.html`;
  // Playwright gives every browser a fresh profile (--user-data-dir).
  browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: CHROMIUM_ARGS });
});

after(async () => {
  await browser?.close();
  server?.close();
});

// A new page in a fresh profile, loaded up to its first picture. With
// `epochMs` the page runs on a paused fake clock that starts at that time.
async function openGame({ epochMs, context } = {}) {
  context = context || (await browser.newContext());
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.errors = errors;
  if (epochMs !== undefined) {
    await page.clock.install({ time: epochMs });
    // Paused before the page loads: the program reads this time at start.
    await page.clock.pauseAt(epochMs + 500);
  }
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.qzFirstPicture);
  return page;
}

// The canvas's pixels, RGBA.
async function canvasPixels(page) {
  const b64 = await page.evaluate(() => {
    const d = Module.canvas.getContext('2d').getImageData(0, 0, 594, 406).data;
    let s = '';
    for (let i = 0; i < d.length; i += 0x8000)
      s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
    return btoa(s);
  });
  return new Uint8Array(Buffer.from(b64, 'base64'));
}

// Compares the canvas with the client area of a picture of docs/ (its top
// left 594 x 406 pixels): the first difference and how many there are.
function compareWithGolden(rgba, name) {
  const golden = decodePng(readFileSync(join(DOCS, name)));
  let diffs = 0, first = null;
  for (let y = 0; y < H; ++y)
    for (let x = 0; x < W; ++x)
      for (let k = 0; k < 3; ++k)
        if (rgba[(y * W + x) * 4 + k] !== golden.rgba[(y * golden.width + x) * 4 + k]) {
          if (!first) first = `(${x}, ${y})`;
          ++diffs;
          break;
        }
  return diffs ? `${diffs} pixels differ from ${name}, the first at ${first}` : '';
}

function samePixels(a, b) {
  return Buffer.compare(Buffer.from(a), Buffer.from(b)) === 0;
}

// Moves the mouse to a pixel of the client area.
async function mouseTo(page, x, y) {
  const box = await page.locator('#canvas').boundingBox();
  const s = box.width / W;
  await page.mouse.move(box.x + (x + 0.5) * s, box.y + (y + 0.5) * s);
}

// Opens the bar's popup `path[0]` by a click, moves over the items on the
// way and clicks the last one.
async function chooseMenu(page, ...path) {
  await page.locator('.qz-bar-item', { hasText: path[0] }).click();
  for (let i = 1; i < path.length; ++i) {
    const item = page.locator('.qz-popup').nth(i - 1).locator('.qz-item', { hasText: path[i] });
    if (i < path.length - 1) await item.hover();
    else await item.click();
  }
}

async function barTexts(page) {
  return page.locator('.qz-bar-item').allTextContents();
}

// The paddle's position: its picture is 40 pixels wide, and in this row
// its pixels run from 4 to 35.
const PADDLE_ROW = 390;
function paddleX(rgba) {
  let first = -1, last = -1;
  for (let x = 32; x < 418; ++x) {
    const i = (PADDLE_ROW * W + x) * 4;
    if (rgba[i] || rgba[i + 1] || rgba[i + 2]) {
      if (first < 0) first = x;
      last = x;
    }
  }
  return first < 0 || last - first !== 31 ? null : first - 4;
}

// The sounds the Linux replay tool reports for a script.
function replaySounds(script) {
  const dir = mkdtempSync(join(tmpdir(), 'qz-web-'));
  try {
    writeFileSync(join(dir, 's.script'), script);
    const trace = execFileSync(REPLAY, ['s.script'], { cwd: dir, encoding: 'utf8' });
    return trace
      .split('\n')
      .filter((l) => l.startsWith('{"t"'))
      .flatMap((l) => JSON.parse(l).sounds);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

async function saveShot(page, name) {
  mkdirSync(SHOTS, { recursive: true });
  await page.locator('#qz-window').screenshot({ path: join(SHOTS, name) });
}

test('the page: title, icon, menu bar and the start-up board as on Linux', async () => {
  const page = await openGame({ epochMs: 1004000 });
  assert.equal(await page.title(), 'QUARZEL');
  assert.equal(await page.locator('link[rel=icon]').getAttribute('href'), 'quarzel.ico');
  const icon = await page.request.get(new URL('quarzel.ico', url).href);
  assert.equal(icon.status(), 200);
  assert.deepEqual(await barTexts(page), ['Game', 'Options', 'Info']);
  assert.equal(compareWithGolden(await canvasPixels(page), 'shot-title-en.png'), '');
  // The largest whole scale that fits the browser window, without smoothing.
  // The page refits on the window's resize event, which may come after
  // setViewportSize has returned: read until the expected size shows, for
  // at most two seconds of real time.
  const shown = async (expected) => {
    let size;
    for (let i = 0; i < 100; ++i) {
      const box = await page.locator('#canvas').boundingBox();
      size = [box.width, box.height];
      if (Math.abs(size[0] - expected[0]) < 0.5 && Math.abs(size[1] - expected[1]) < 0.5) break;
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    return size;
  };
  assert.match(await page.locator('#canvas').evaluate((c) => getComputedStyle(c).imageRendering),
               /^(pixelated|crisp-edges)$/);
  await page.setViewportSize({ width: 1300, height: 900 });
  assert.deepEqual(await shown([2 * W, 2 * H]), [2 * W, 2 * H]);
  await page.setViewportSize({ width: 1781, height: 1278 }); // a pixel short of 3 x 594
  assert.deepEqual(await shown([2 * W, 2 * H]), [2 * W, 2 * H]);
  await page.setViewportSize({ width: 1782, height: 1278 });
  assert.deepEqual(await shown([3 * W, 3 * H]), [3 * W, 3 * H]);
  // Below one: exactly what fits (here the height: 300 of 406 + 20 bar
  // pixels), smoothly scaled.
  await page.setViewportSize({ width: 500, height: 300 });
  const s = 300 / (H + 20);
  const [w, h] = await shown([W * s, H * s]);
  assert.ok(Math.abs(w - W * s) < 0.5 && Math.abs(h - H * s) < 0.5, `${w} x ${h}`);
  assert.equal(await page.locator('#canvas').evaluate((c) => getComputedStyle(c).imageRendering), 'auto');
  // The page's table of event kinds is the program's.
  const tables = await page.evaluate(() => [Module.qzHostEvents, Module.qzPageEvents]);
  assert.ok(Object.keys(tables[0]).length >= 6);
  assert.deepEqual(tables[1], tables[0]);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a new game by mouse, the paddle steered and clamped, the game lost to Game Over', async () => {
  // The moves of tests/replays/shots/shots_en.script, on the page shown at
  // twice the size (the mouse is mapped back to the client area's pixels).
  const page = await openGame({ epochMs: 1004000 });
  await page.setViewportSize({ width: 1300, height: 900 });
  await mouseTo(page, 0, 300);
  await chooseMenu(page, 'Game', 'Start new game');
  assert.equal(compareWithGolden(await canvasPixels(page), 'shot-newgame-en.png'), '');

  // The paddle's left edge follows the mouse; the walls stop it (the left
  // wall ends at 32, the right one begins at 418).
  const paddleAt = [];
  for (const x of [200, 377, 378, 379, 593, 33, 32, 31, 5, 0]) {
    await mouseTo(page, x, 300);
    paddleAt.push(paddleX(await canvasPixels(page)));
  }
  assert.deepEqual(paddleAt, [200, 377, 378, 378, 378, 33, 32, 32, 32, 32]);

  await page.clock.runFor(6215);
  assert.equal(compareWithGolden(await canvasPixels(page), 'shot-gameover-en.png'), '');
  assert.deepEqual(await page.evaluate(() => Module.qzSounds), ['dead.wav']);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the sounds a game asks for are the Linux build\'s, in order; a missing one is silent', async () => {
  const expected = replaySounds('start 1004\nmouse 250\nmenu 101\nwait 12000\nstate\nclose\n');
  assert.ok(expected.includes('boing2.wav') && expected.at(-1) === 'dead.wav', `${expected}`);
  const context = await browser.newContext();
  // One of the files is missing from the server.
  await context.route('**/boing2.wav', (route) => route.fulfill({ status: 404 }));
  const page = await openGame({ epochMs: 1004000, context });
  await mouseTo(page, 250, 300);
  await chooseMenu(page, 'Game', 'Start new game');
  await page.clock.runFor(3000);
  await saveShot(page, 'web-playing.png');
  await page.clock.runFor(9000);
  assert.deepEqual(await page.evaluate(() => Module.qzSounds), expected);
  // Fetched and decoded in the background: the last one asked for plays;
  // the missing one never does, and nothing fails for it.
  await page.waitForFunction(() => (Module.qzPlayed || []).at(-1) === 'dead.wav');
  const played = await page.evaluate(() => Module.qzPlayed);
  assert.ok(!played.includes('boing2.wav'), `played ${played}`);
  assert.ok(played.every((name) => expected.includes(name)), `played ${played}`);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('the open menu and a lost focus pause; Continue resumes; coming back does not', async () => {
  const page = await openGame({ epochMs: 1004000 });
  await mouseTo(page, 250, 300);
  await chooseMenu(page, 'Game', 'Start new game');
  await page.clock.runFor(500);

  const seen = await page.evaluate(() => Module.qzEvents.length);
  await page.locator('.qz-bar-item', { hasText: 'Game' }).click();
  const opened = await canvasPixels(page);
  await page.clock.runFor(1000);
  assert.ok(samePixels(opened, await canvasPixels(page)), 'the board moved under the open menu');
  await page.keyboard.press('Escape');
  assert.equal(await page.locator('.qz-popup').count(), 0);
  await page.locator('.qz-bar-item', { hasText: 'Game' }).click();
  await page.locator('.qz-popup .qz-item', { hasText: 'Start new game' }).hover();
  await page.locator('.qz-popup .qz-item', { hasText: 'Continue game...' }).click();
  // Opening, closing by Escape, opening again, each move over an item and
  // closing are menu selections (2); the command (1, id 103) comes after
  // the menu has closed.
  const events = await page.evaluate((n) => Module.qzEvents.slice(n), seen);
  assert.deepEqual(events.map((e) => e[0] === 1 ? `command ${e[1]}` : e[0]),
                   [2, 2, 2, 2, 2, 2, 'command 103']);
  await page.clock.runFor(300);
  const resumed = await canvasPixels(page);
  assert.ok(!samePixels(opened, resumed), 'Continue did not resume the game');

  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  const blurred = await canvasPixels(page);
  await page.clock.runFor(1000);
  assert.ok(samePixels(blurred, await canvasPixels(page)), 'the board moved without the focus');
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await page.clock.runFor(1000);
  // Both arrived as activation events (3): off, then on again.
  const activations = await page.evaluate(() =>
    Module.qzEvents.filter((e) => e[0] === 3).map((e) => e[4]));
  assert.deepEqual(activations, [0, 1]);
  // A hidden page (another tab) is deactivated as well, and activated when
  // it shows again.
  const setVisibility = (state) => page.evaluate((v) => {
    Object.defineProperty(document, 'visibilityState', { value: v, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, state);
  await setVisibility('hidden');
  await setVisibility('visible');
  assert.deepEqual(await page.evaluate(() =>
    Module.qzEvents.filter((e) => e[0] === 3).map((e) => e[4])), [0, 1, 0, 1]);
  assert.ok(samePixels(blurred, await canvasPixels(page)), 'coming back resumed the game');
  await chooseMenu(page, 'Game', 'Continue game...');
  await page.clock.runFor(300);
  assert.ok(!samePixels(blurred, await canvasPixels(page)), 'Continue did not resume the game');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the info box is modal inside the page, the game paused beneath, OK closes it', async () => {
  const page = await openGame({ epochMs: 1004000 });
  await mouseTo(page, 250, 300);
  await chooseMenu(page, 'Game', 'Start new game');
  await page.clock.runFor(500);
  await chooseMenu(page, 'Info', 'Info...');
  const box = page.locator('.qz-box');
  await box.waitFor();
  assert.match(await box.locator('.qz-caption').textContent(), /\S/);
  assert.match(await box.locator('.qz-text').textContent(), /\S/);
  const beneath = await canvasPixels(page);
  const wakes = await page.evaluate(() => Module.qzWakes);
  await page.clock.runFor(1000);
  assert.ok(samePixels(beneath, await canvasPixels(page)), 'the board moved under the box');
  // The program's loop went on beneath the box: it woke for every 55 ms tick.
  const ticks = (await page.evaluate(() => Module.qzWakes)) - wakes;
  assert.ok(ticks >= 18, `woke ${ticks} times in a second under the box`);
  // The box takes the clicks: the menu bar cannot be opened under it.
  await page.locator('.qz-bar-item', { hasText: 'Game' }).click({ force: true });
  assert.equal(await page.locator('.qz-popup').count(), 0);
  await box.locator('.qz-ok').click();
  await box.waitFor({ state: 'detached' });
  await page.clock.runFor(300);
  assert.ok(samePixels(beneath, await canvasPixels(page)), 'closing the box resumed the game');
  await chooseMenu(page, 'Game', 'Continue game...');
  await page.clock.runFor(300);
  assert.ok(!samePixels(beneath, await canvasPixels(page)), 'the game did not go on');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('Deutsch switches the menu bar and the board, and survives a reload', async () => {
  const context = await browser.newContext();
  let page = await openGame({ context });
  const stored = () => page.evaluate(() => Module.qzStored || 0);
  let before = await stored();
  await chooseMenu(page, 'Options', 'Language', 'Deutsch');
  assert.deepEqual(await barTexts(page), ['Spiel', 'Optionen', 'Info']);
  // The settings folder has been written back to IndexedDB since.
  await page.waitForFunction((n) => Module.qzStored > n, before);
  await page.reload();
  await page.waitForFunction(() => window.Module && Module.qzFirstPicture);
  assert.deepEqual(await barTexts(page), ['Spiel', 'Optionen', 'Info']);
  assert.equal(compareWithGolden(await canvasPixels(page), 'shot-title-de.png'), '');
  // And back: English after the next reload.
  before = await stored();
  await chooseMenu(page, 'Optionen', 'Sprache', 'English');
  await page.waitForFunction((n) => Module.qzStored > n, before);
  page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.qzFirstPicture);
  assert.deepEqual(await barTexts(page), ['Game', 'Options', 'Info']);
  await context.close();
});

// Counts the timer, interval and animation-frame callbacks that the game's
// own script (quarzel.js) asks for and the page runs.
const COUNT_CALLBACKS = () => {
  const counts = (window.qzCallbacks = { timeout: 0, interval: 0, frame: 0 });
  const wrap = (name, key) => {
    const orig = window[name];
    window[name] = function (fn, ...rest) {
      const ours = /quarzel\.js/.test(new Error().stack);
      const cb = ours && typeof fn === 'function'
        ? function (...a) { counts[key]++; return fn.apply(this, a); }
        : fn;
      return orig.call(window, cb, ...rest);
    };
  };
  wrap('setTimeout', 'timeout');
  wrap('setInterval', 'interval');
  wrap('requestAnimationFrame', 'frame');
};

test('idle means idle: no callbacks without a game, only the ticks with one', async () => {
  const context = await browser.newContext();
  await context.addInitScript(COUNT_CALLBACKS);
  const page = await openGame({ context });
  const counts = () => page.evaluate(() => ({ ...window.qzCallbacks }));
  const settled = await counts();
  await new Promise((r) => setTimeout(r, 1500));
  assert.deepEqual(await counts(), settled, 'callbacks ran while nothing happened');

  await mouseTo(page, 250, 300);
  await chooseMenu(page, 'Game', 'Start new game');
  const start = await counts();
  const t0 = Date.now();
  await new Promise((r) => setTimeout(r, 1100));
  const end = await counts();
  const ms = Date.now() - t0;
  const ticks = end.timeout - start.timeout;
  // One wake-up per 55 ms ball tick (plus a wall tick), nothing else.
  assert.ok(ticks <= Math.ceil(ms / 55) + 2, `${ticks} timeouts in ${ms} ms`);
  assert.ok(ticks >= Math.floor(ms / 55 / 2), `only ${ticks} timeouts in ${ms} ms`);
  assert.equal(end.interval, 0);
  assert.equal(end.frame, 0);
  await context.close();
});

test('Quit ends the program and the page says so', async () => {
  const page = await openGame();
  await chooseMenu(page, 'Game', 'Quit Quarzel');
  await page.locator('#qz-ended').waitFor();
  assert.equal(await page.locator('#qz-window').isVisible(), false);
  assert.equal(await page.evaluate(() => Module.qzExitCode), 0);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('leaving the page closes the game, the info box first', async () => {
  const page = await openGame();
  await chooseMenu(page, 'Info', 'Info...');
  await page.locator('.qz-box').waitFor();
  await page.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pagehide')));
  await page.locator('#qz-ended').waitFor();
  assert.equal(await page.locator('.qz-box').count(), 0);
  assert.equal(await page.evaluate(() => Module.qzExitCode), 0);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('sound starts with the first click, as browsers allow it', async () => {
  // As a browser started by a person does: no sound before a click.
  const strict = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: [...CHROMIUM_ARGS, '--autoplay-policy=user-gesture-required'],
  });
  try {
    const page = await strict.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.Module && Module.qzFirstPicture);
    assert.equal(await page.evaluate(() => Module.qzAudio), undefined);
    await page.locator('.qz-bar-item', { hasText: 'Game' }).click();
    await page.waitForFunction(() => Module.qzAudio && Module.qzAudio.state === 'running');
  } finally {
    await strict.close();
  }
});
