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
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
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

// The page on a desktop and on a phone held upright and sideways (touch, a
// mobile viewport).
const DESKTOP = { name: 'desktop', options: { viewport: { width: 1300, height: 900 } } };
const PHONE = {
  name: 'phone 390 x 844',
  options: { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 3 },
};
const PHONE_SIDEWAYS = {
  name: 'phone 844 x 390',
  options: { viewport: { width: 844, height: 390 }, isMobile: true, hasTouch: true, deviceScaleFactor: 3 },
};

// A new page in a fresh profile, loaded up to its first picture. With
// `epochMs` the page runs on a paused fake clock that starts at that time.
async function openGame({ epochMs, context, device } = {}) {
  context = context || (await browser.newContext(device?.options));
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

// The whole viewport in CSS pixels, as a phone shows the page (the README's
// phone picture).
async function saveViewShot(page, name) {
  mkdirSync(SHOTS, { recursive: true });
  await page.screenshot({ path: join(SHOTS, name), scale: 'css' });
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

  const seen = await page.evaluate(() => (Module.qzEvents || []).length);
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

// The page coordinates of a client-area pixel's centre.
async function pagePoint(page, x, y) {
  const box = await page.locator('#canvas').boundingBox();
  return [box.x + ((x + 0.5) * box.width) / W, box.y + ((y + 0.5) * box.height) / H];
}

// A finger on the page: touchStart, touchMove or touchEnd at page
// coordinates, as the phone's touch screen sends them.
async function finger(page, type, point) {
  page.cdp = page.cdp || (await page.context().newCDPSession(page));
  await page.cdp.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: type === 'touchEnd' ? [] : [{ x: point[0], y: point[1] }],
  });
}

// The events the page reported since `seen`, commands as 'command ID'.
async function eventsSince(page, seen) {
  const events = await page.evaluate((n) => (Module.qzEvents || []).slice(n), seen);
  return events.map((e) => (e[0] === 1 ? `command ${e[1]}` : e[0]));
}

for (const device of [PHONE, PHONE_SIDEWAYS]) {
  test(`${device.name}: all of the game in view, taps on the menu, a finger steers`, async () => {
    const page = await openGame({ epochMs: 1004000, device });
    // The menu bar and the board inside the viewport, nothing to scroll,
    // smoothly scaled below one.
    const view = await page.evaluate(() => ({
      width: innerWidth, height: innerHeight, zoom: visualViewport.scale,
      scrollWidth: document.documentElement.scrollWidth,
      scrollHeight: document.documentElement.scrollHeight,
      touchAction: getComputedStyle(document.body).touchAction,
    }));
    assert.deepEqual([view.width, view.height, view.zoom], [device.options.viewport.width,
                                                             device.options.viewport.height, 1]);
    assert.ok(view.scrollWidth <= view.width && view.scrollHeight <= view.height, JSON.stringify(view));
    assert.equal(view.touchAction, 'none');
    for (const part of ['#qz-menubar', '#canvas']) {
      const box = await page.locator(part).boundingBox();
      assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= view.width + 0.01 &&
                box.y + box.height <= view.height + 0.01, `${part} ${JSON.stringify(box)}`);
    }
    const box = await page.locator('#canvas').boundingBox();
    assert.ok(box.width < W && Math.abs(box.width / box.height - W / H) < 0.01, JSON.stringify(box));
    assert.equal(await page.locator('#canvas').evaluate((c) => getComputedStyle(c).imageRendering), 'auto');
    assert.equal(compareWithGolden(await canvasPixels(page), 'shot-title-en.png'), '');

    // A tap on the bar opens its menu, a tap on an item chooses it.
    const seen = await page.evaluate(() => (Module.qzEvents || []).length);
    await page.locator('.qz-bar-item', { hasText: 'Game' }).tap();
    assert.equal(await page.locator('.qz-popup').count(), 1);
    await page.locator('.qz-popup .qz-item', { hasText: 'Start new game' }).tap();
    assert.equal(await page.locator('.qz-popup').count(), 0);
    const events = await eventsSince(page, seen);
    assert.equal(events.filter((e) => typeof e === 'string').length, 1, `${events}`);
    assert.ok(!samePixels(await canvasPixels(page), decodePng(readFileSync(join(DOCS, 'shot-title-en.png'))).rgba));

    // A finger on the board steers by its x, also when it slides off the
    // board; the page neither scrolls nor zooms meanwhile.
    // (The browser hands a finger's moves on with the next frame: the
    // paddle is read until it shows the expected place, for at most two
    // seconds of real time.)
    const paddleAt = [];
    const paddleBecomes = async (expected) => {
      let x;
      for (let i = 0; i < 100; ++i) {
        x = paddleX(await canvasPixels(page));
        if (x === expected) break;
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
      paddleAt.push(x);
    };
    await finger(page, 'touchStart', await pagePoint(page, 200, 300));
    await paddleBecomes(200);
    for (const [x, y, expected] of [[300, 100, 300], [100, 380, 100], [650, 300, 378], [-40, 500, 32]]) {
      const [px, py] = await pagePoint(page, x, y);
      const inView = (v, max) => Math.max(1, Math.min(v, max - 1));
      await finger(page, 'touchMove', [inView(px, view.width), inView(py, view.height)]);
      await paddleBecomes(expected);
    }
    await finger(page, 'touchEnd');
    assert.deepEqual(paddleAt, [200, 300, 100, 378, 32]);
    assert.deepEqual(await page.evaluate(() => [scrollX, scrollY, visualViewport.scale]), [0, 0, 1]);
    if (device === PHONE) await saveViewShot(page, 'web-phone.png');

    // Losing the page (another app, the screen off) pauses the game.
    await page.clock.runFor(300);
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    const hidden = await canvasPixels(page);
    await page.clock.runFor(1000);
    assert.ok(samePixels(hidden, await canvasPixels(page)), 'the board moved while the page was hidden');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
}

for (const device of [DESKTOP, PHONE]) {
  test(`${device.name}: F10, Alt, the arrows, Enter and Escape work the menu bar`, async () => {
    const page = await openGame({ epochMs: 1004000, device });
    const lit = () => page.locator('.qz-bar-item.qz-open').allTextContents();
    const hot = () => page.locator('.qz-item.qz-hot').allTextContents();
    const popups = () => page.locator('.qz-popup').count();
    let seen = await page.evaluate(() => (Module.qzEvents || []).length);

    // F10 lights the bar; the arrows walk it and open a menu; Enter chooses.
    await page.keyboard.press('F10');
    assert.deepEqual([await lit(), await popups()], [['Game'], 0]);
    await page.keyboard.press('ArrowRight');
    assert.deepEqual(await lit(), ['Options']);
    await page.keyboard.press('ArrowLeft');
    assert.deepEqual(await lit(), ['Game']);
    await page.keyboard.press('ArrowDown');
    assert.deepEqual([await popups(), await hot()], [1, ['Start new game']]);
    await page.keyboard.press('Enter');
    assert.deepEqual([await lit(), await popups()], [[], 0]);
    const events = await eventsSince(page, seen);
    assert.deepEqual(events.slice(0, 5), [2, 2, 2, 2, 2]);
    assert.equal(events.length, 6);
    assert.match(events[5], /^command \d+$/);
    await page.clock.runFor(500);

    // Alt alone opens the bar too, and pauses the game as every menu does;
    // Escape steps back: the sub-popup, the popup, the bar.
    seen = await page.evaluate(() => (Module.qzEvents || []).length);
    await page.keyboard.press('Alt');
    assert.deepEqual(await lit(), ['Game']);
    const paused = await canvasPixels(page);
    await page.clock.runFor(1000);
    assert.ok(samePixels(paused, await canvasPixels(page)), 'the board moved under the lit bar');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Enter');
    assert.deepEqual([await lit(), await popups()], [['Options'], 1]);
    const items = await page.locator('.qz-popup .qz-item').allTextContents();
    for (let i = 1; i <= items.indexOf('Language'); ++i) await page.keyboard.press('ArrowDown');
    assert.deepEqual(await hot(), ['Language']);
    await page.keyboard.press('ArrowRight');
    assert.deepEqual([await popups(), (await hot()).length, (await hot())[0]], [2, 2, 'Language']);
    await page.keyboard.press('Escape');
    assert.equal(await popups(), 1);
    await page.keyboard.press('Escape');
    assert.deepEqual([await lit(), await popups()], [['Options'], 0]);
    await page.keyboard.press('Escape');
    assert.deepEqual(await lit(), []);
    // Alt, Right, Enter, Down xN, Right, Escape x3: each a menu selection.
    const walked = await eventsSince(page, seen);
    assert.ok(walked.every((e) => e === 2), `${walked}`);
    assert.equal(walked.length, 7 + items.indexOf('Language'));
    // Alt pressed with another key is no menu key.
    await page.keyboard.down('Alt');
    await page.keyboard.press('x');
    await page.keyboard.up('Alt');
    assert.deepEqual(await lit(), []);
    await page.keyboard.press('F10');
    await page.keyboard.press('F10');
    assert.deepEqual(await lit(), []);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
}

// The language switch of the bar, whichever language it shows.
async function switchLanguage(page) {
  const german = (await barTexts(page))[0] === 'Spiel';
  if (german) await chooseMenu(page, 'Optionen', 'Sprache', 'English');
  else await chooseMenu(page, 'Options', 'Language', 'Deutsch');
  return german ? 'en' : 'de';
}
const languageOf = async (page) => ((await barTexts(page))[0] === 'Spiel' ? 'de' : 'en');
const storedCount = (page) => page.evaluate(() => Module.qzStored || 0);

// Chromium on a profile folder of its own, started (and killed) by the test
// itself, driven over its debugging port.
async function startChromium(profile) {
  rmSync(join(profile, 'DevToolsActivePort'), { force: true });
  const proc = spawn('/usr/bin/chromium', ['--headless', `--user-data-dir=${profile}`,
                                           '--remote-debugging-port=0', ...CHROMIUM_ARGS, 'about:blank'],
                     { detached: true, stdio: 'ignore' });
  const exited = new Promise((resolve) => proc.once('exit', resolve));
  const portFile = join(profile, 'DevToolsActivePort');
  for (let i = 0; i < 500 && !existsSync(portFile); ++i) await new Promise((r) => setTimeout(r, 20));
  const port = readFileSync(portFile, 'utf8').split('\n')[0];
  const cdp = await chromium.connectOverCDP(`http://127.0.0.1:${port}`);
  return { proc, exited, cdp, context: cdp.contexts()[0] };
}

// The settings file as the page's storage holds it.
const storedFile = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const open = indexedDB.open('quarzel');
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const get = open.result.transaction('files').objectStore('files').get('quarzel.ini');
    get.onsuccess = () => resolve(get.result ? new TextDecoder().decode(get.result) : null);
    get.onerror = () => reject(get.error);
  };
}));

test('a switch survives the page closed, the browser closed and the browser killed right after it, 20 times', async () => {
  const profile = mkdtempSync(join(tmpdir(), 'qz-profile-'));
  let chrome = await startChromium(profile);
  let expected = 'en';
  const ends = ['page closed', 'browser closed', 'browser killed'];
  try {
    for (let round = 0; round < 20; ++round) {
      const page = await chrome.context.newPage();
      await page.goto(url);
      await page.waitForFunction(() => window.Module && Module.qzFirstPicture);
      assert.equal(await languageOf(page), expected, `round ${round}: the last switch was lost`);
      expected = await switchLanguage(page);
      // A switch is stored as on the desktop, in up to two whole-file
      // steps (the old entry removed, the new one appended): the end comes
      // as soon as the storage holds the new entry.
      const line = expected === 'de' ? 'Language=0' : 'Language=1';
      for (let i = 0; i < 250 && !(await storedFile(page) || '').includes(line); ++i)
        await new Promise((resolve) => setTimeout(resolve, 4));
      const end = ends[round % ends.length];
      if (end === 'page closed') {
        await page.close();
        continue;
      }
      if (end === 'browser closed') {
        const session = await chrome.cdp.newBrowserCDPSession();
        await session.send('Browser.close').catch(() => {});
      } else {
        process.kill(-chrome.proc.pid, 'SIGKILL');
      }
      await chrome.exited;
      chrome = await startChromium(profile);
    }
  } finally {
    process.kill(-chrome.proc.pid, 'SIGKILL');
    await chrome.exited;
    rmSync(profile, { recursive: true, force: true });
  }
});

test('two pages switching 50 times each leave one whole file; the last store wins', async () => {
  const context = await browser.newContext();
  const pages = [await openGame({ context }), await openGame({ context })];
  const idle = await openGame({ context }); // switches nothing
  // The language items' ids, from the menu the program gave the page.
  const ids = await pages[0].evaluate(() => {
    const found = {};
    const walk = (items) => items.forEach((i) => {
      if (i.t === 'Deutsch' || i.t === 'English') found[i.t] = i.id;
      if (i.p) walk(i.p);
    });
    walk(Module.qzMenu());
    return found;
  });
  assert.ok(ids.Deutsch && ids.English, JSON.stringify(ids));
  // Both pages at once, each switch chosen as a menu item is, and stored
  // before the page's next one.
  const switches = async (page) => {
    for (let i = 0; i < 50; ++i) {
      const before = await storedCount(page);
      await page.evaluate((id) => Module.qzPush(1, id), i % 2 ? ids.English : ids.Deutsch);
      await page.waitForFunction((n) => Module.qzStored > n, before);
    }
  };
  await Promise.all(pages.map(switches));
  const whole = (text) => /^(?:[^\n]*\n)*$/.test(text) && text.match(/^Language=[01]$/gm)?.length === 1;
  let text = await storedFile(idle);
  assert.ok(whole(text), JSON.stringify(text));
  assert.equal(text, 'Language=1\n'); // both ended in English
  // The last store wins: one more switch in one page.
  const before = await storedCount(pages[1]);
  await pages[1].evaluate((id) => Module.qzPush(1, id), ids.Deutsch);
  await pages[1].waitForFunction((n) => Module.qzStored > n, before);
  text = await storedFile(idle);
  assert.ok(whole(text) && /^Language=0$/m.test(text), JSON.stringify(text));
  // The page that switched nothing shows the stored language when reloaded.
  assert.equal(await languageOf(idle), 'en');
  await idle.reload();
  await idle.waitForFunction(() => window.Module && Module.qzFirstPicture);
  assert.equal(await languageOf(idle), 'de');
  for (const page of [...pages, idle]) assert.deepEqual(page.errors, []);
  await context.close();
});

// Storage that fails: every write refused as a full disk refuses it, or
// the whole storage refused to the page (as some private modes do).
const STORAGE_FAULTS = [
  {
    name: 'full',
    script: () => {
      IDBObjectStore.prototype.put = function () {
        throw new DOMException('The storage is full', 'QuotaExceededError');
      };
    },
    startsIn: 'de', // what was stored before still loads
  },
  {
    name: 'refused',
    script: () => {
      IDBFactory.prototype.open = function () {
        throw new DOMException('No storage for this page', 'SecurityError');
      };
    },
    startsIn: 'en', // nothing can be read
  },
];

for (const fault of STORAGE_FAULTS) {
  test(`storage ${fault.name}: the game runs on, the switch is not stored`, async () => {
    const context = await browser.newContext();
    const setup = await openGame({ context });
    const before = await storedCount(setup);
    await switchLanguage(setup); // German, stored
    await setup.waitForFunction((n) => Module.qzStored > n, before);
    await setup.close();

    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.addInitScript(fault.script);
    await page.clock.install({ time: 1004000 });
    await page.clock.pauseAt(1004500);
    await page.goto(url);
    await page.waitForFunction(() => window.Module && Module.qzFirstPicture);
    assert.equal(await languageOf(page), fault.startsIn);
    // The switch takes effect in this page, as in a read-only folder on the
    // desktop, and the game plays on.
    const switched = await switchLanguage(page);
    assert.notEqual(switched, fault.startsIn);
    assert.equal(await page.evaluate(() => Module.qzStored || 0), 0);
    await mouseTo(page, 250, 300);
    await chooseMenu(page, ...(switched === 'de' ? ['Spiel', 'Neues Spiel starten'] : ['Game', 'Start new game']));
    const started = await canvasPixels(page);
    await page.clock.runFor(500);
    assert.ok(!samePixels(started, await canvasPixels(page)), 'the game does not run');
    assert.deepEqual(errors, []);
    // Not stored: a page with working storage shows what was stored before.
    const after = await openGame({ context });
    assert.equal(await languageOf(after), 'de');
    assert.equal(await storedFile(after), 'Language=0\n');
    await context.close();
  });
}

// Counts the sounds that play at once: every buffer source started and not
// yet stopped or ended.
const WATCH_SOUNDS = () => {
  const live = new Set();
  window.qzSoundWatch = { starts: 0, mostAtOnce: 0 };
  const { start, stop } = AudioBufferSourceNode.prototype;
  AudioBufferSourceNode.prototype.start = function (...args) {
    live.add(this);
    this.addEventListener('ended', () => live.delete(this));
    window.qzSoundWatch.starts++;
    window.qzSoundWatch.mostAtOnce = Math.max(window.qzSoundWatch.mostAtOnce, live.size);
    return start.apply(this, args);
  };
  AudioBufferSourceNode.prototype.stop = function (...args) {
    live.delete(this);
    return stop.apply(this, args);
  };
};

for (const device of [DESKTOP, PHONE]) {
  test(`${device.name}: all four sounds load at the first gesture, then each starts within a tick`, async () => {
    const context = await browser.newContext(device.options);
    await context.addInitScript(WATCH_SOUNDS);
    const page = await openGame({ context });
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.equal(await page.evaluate(() => Module.qzDecoded), undefined, 'sounds loaded before a gesture');
    const bar = page.locator('.qz-bar-item', { hasText: 'Game' });
    if (device.options.hasTouch) await bar.tap();
    else await bar.click();
    const sounds = await page.evaluate(() => Module.qzSoundFiles);
    assert.deepEqual([...sounds].sort(), ['beam.wav', 'boing2.wav', 'dead.wav', 'ding.wav']);
    await page.waitForFunction((n) => (Module.qzDecoded || []).length === n, sounds.length);
    assert.deepEqual((await page.evaluate(() => Module.qzDecoded)).sort(), [...sounds].sort());

    // A game on the real clock until it has asked for a few sounds: each
    // started at once (well within one 55 ms tick), a new one cutting the
    // one before.
    await page.locator('.qz-popup .qz-item', { hasText: 'Start new game' }).click();
    await mouseTo(page, 250, 300);
    await page.waitForFunction(() => (Module.qzSounds || []).length >= 3, null, { timeout: 20000 });
    const { asked, played, delays, watch } = await page.evaluate(() => ({
      asked: Module.qzSounds, played: Module.qzPlayed, delays: Module.qzSoundDelays,
      watch: window.qzSoundWatch,
    }));
    assert.deepEqual(played, asked.slice(0, played.length));
    assert.ok(played.length >= 3, `${played}`);
    assert.ok(delays.every((ms) => ms < 55), `${delays}`);
    assert.equal(watch.mostAtOnce, 1, JSON.stringify(watch));
    assert.deepEqual(page.errors, []);
    await context.close();
  });
}

test('offline after one visit, installable, and the manifest names the game', async () => {
  // A profile of its own: Chromium installs nothing from an off-the-record
  // context, which every Playwright context but a persistent one is.
  const profile = mkdtempSync(join(tmpdir(), 'qz-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium', args: CHROMIUM_ARGS,
  });
  try {
    const page = context.pages()[0] || (await context.newPage());
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(url);
    await page.waitForFunction(() => window.Module && Module.qzFirstPicture);
    // The service worker has kept the site's files and controls the page.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller);
    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const manifest = JSON.parse((await cdp.send('Page.getAppManifest')).data);
    assert.equal(manifest.name, 'Quarzel');
    assert.equal(manifest.display, 'standalone');
    assert.ok(manifest.icons.some((i) => i.sizes === '256x256'));

    // Without the network: the page loads, shows the board and plays, with
    // its sounds.
    await context.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.qzFirstPicture);
    assert.equal(compareWithGolden(await canvasPixels(page), 'shot-title-en.png'), '');
    await chooseMenu(page, 'Game', 'Start new game');
    const started = await canvasPixels(page);
    await page.waitForFunction((n) => (Module.qzDecoded || []).length === n, 4);
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.ok(!samePixels(started, await canvasPixels(page)), 'the game does not run offline');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
});

for (const device of [DESKTOP, PHONE]) {
  test(`${device.name}: after Quit the page says the game ended and Play again starts it again`, async () => {
    const page = await openGame({ device });
    await chooseMenu(page, 'Game', 'Quit Quarzel');
    const again = page.locator('#qz-again');
    await again.waitFor();
    assert.match(await page.locator('#qz-ended').textContent(), /has ended/);
    assert.equal(await page.locator('#qz-window').isVisible(), false);
    if (device.options.hasTouch) await again.tap();
    else await again.click();
    await page.waitForFunction(() => window.Module && Module.qzFirstPicture && !Module.qzExitCode &&
                                      Module.qzExitCode !== 0);
    assert.equal(await page.locator('#qz-window').isVisible(), true);
    assert.equal(await page.locator('#qz-ended').isVisible(), false);
    assert.equal(compareWithGolden(await canvasPixels(page), 'shot-title-en.png'), '');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
}
