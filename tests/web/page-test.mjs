// Plays the browser build in Debian's chromium as a phone would: a 390 x 844 touch screen at
// twice the pixels. The page loads and draws, a tap accepts the consent panel and starts the
// sound, a drag on the joystick drives the tank (and keeps it while another finger taps), the
// back gesture and the page going to the background pause, a reload keeps the consent and the
// coins, the page works with the network gone, a damaged store starts from defaults, and the
// pilot in the page wins the tutorial (and its win vibrates).
//
//   node page-test.mjs [BUILD_DIR] [--shots DIR]
//
// BUILD_DIR defaults to the repository's build/web. Prints one line per check and exits 1 on the
// first that fails; screenshots of each step go to DIR (default build/web-test).
import { mkdir } from 'node:fs/promises';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { inspectPng } from './png.mjs';
import { serve } from './serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const argv = process.argv.slice(2);
const shotsAt = argv.indexOf('--shots');
const shots = resolve(shotsAt >= 0 ? argv.splice(shotsAt, 2)[1] : join(here, '../../build/web-test'));
const buildDir = resolve(argv[0] || join(here, '../../build/web'));
const PHONE = { width: 390, height: 844 };

const started = Date.now();
const seconds = () => ((Date.now() - started) / 1000).toFixed(1);
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${seconds()} s  ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) throw new Error(what);
}

// The game's log as the page prints it, one console line per log line.
function collectLog(page) {
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push('page error: ' + e.message));
  return {
    lines,
    async waitFor(pattern, timeoutMs, from = 0) {
      const end = Date.now() + timeoutMs;
      for (;;) {
        const i = lines.findIndex((l, n) => n >= from && pattern.test(l));
        if (i >= 0) return lines[i];
        if (Date.now() > end) return null;
        await new Promise((r) => setTimeout(r, 100));
      }
    },
  };
}

const status = (page) =>
  page.evaluate(() => (window.Module && Module._tank_web_status
    ? JSON.parse(UTF8ToString(Module._tank_web_status())) : {}));

async function shot(page, name) {
  const file = join(shots, name + '.png');
  return { file, ...inspectPng(await page.screenshot({ path: file })) };
}

// A finger drag through CDP: playwright's touchscreen only taps. With `tap`, a second finger
// comes down there and lifts again while the first holds still at the end of its drag; the
// returned statuses are from just after that lift and from the end of the hold.
async function drag(page, from, to, steps, holdMs, tap = null) {
  const cdp = await page.context().newCDPSession(page);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  let at = from;
  await touch('touchStart', [{ ...from, id: 1 }]);
  for (let i = 1; i <= steps; ++i) {
    const t = i / steps;
    at = { x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t };
    await touch('touchMove', [{ ...at, id: 1 }]);
    await page.waitForTimeout(30);
  }
  if (tap) {
    await page.waitForTimeout(holdMs / 2);
    await touch('touchStart', [{ ...at, id: 1 }, { ...tap, id: 2 }]);
    await page.waitForTimeout(100);
    // A touchEnd names the fingers that lift.
    await touch('touchEnd', [{ ...tap, id: 2 }]);
  }
  const lifted = await status(page);
  await page.waitForTimeout(tap ? holdMs / 2 : holdMs);
  const end = await status(page);
  await touch('touchEnd', []);
  await cdp.detach();
  return [lifted, end];
}

await mkdir(shots, { recursive: true });
const site = await serve(buildDir);
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  // Software WebGL 2 on a machine without a GPU; root in CI needs no sandbox.
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'],
});
let failed = false;
try {
  const context = await browser.newContext({
    viewport: PHONE, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  });
  const page = await context.newPage();
  const log = collectLog(page);

  // 1. The page loads and draws the consent panel.
  const firstAsked = Date.now();
  await page.goto(site.url + 'index.html?seed=3&verbose&cheats');
  check(await log.waitFor(/^Scene 0 loaded: /, 30000), 'the boot scene loads');
  await page.waitForTimeout(1500);
  const consent = await shot(page, '1-consent');
  check(consent.colours > 50 && consent.spread > 60, 'the consent panel is drawn',
        `${consent.colours} colours, spread ${consent.spread}, ${consent.file}`);
  const firstFrameMs = Date.now() - firstAsked;

  // The canvas fills the screen at the device's pixel ratio, and follows a turn of the phone.
  const canvasSize = () => page.evaluate(() => {
    const c = document.getElementById('canvas');
    return `${c.width}x${c.height}`;
  });
  check(await canvasSize() === '780x1688', 'the canvas fills the screen at twice its pixels',
        await canvasSize());
  await page.setViewportSize({ width: PHONE.height, height: PHONE.width });
  await page.waitForTimeout(800);
  const turned = await canvasSize();
  await shot(page, '1b-landscape');
  await page.setViewportSize(PHONE);
  await page.waitForTimeout(800);
  check(turned === '1688x780' && await canvasSize() === '780x1688', 'and follows the turns',
        `${turned}, then ${await canvasSize()}`);

  // 2. A tap on ACCEPT (the panel's bottom button) loads the tutorial; the sound, held back by
  // the browser until the first gesture, starts with it.
  const audio = () => page.evaluate(() =>
    (typeof AL === 'object' && AL.currentCtx ? AL.currentCtx.audioCtx.state : 'none'));
  check(await audio() === 'suspended', 'the sound waits for a gesture', await audio());
  await page.touchscreen.tap(PHONE.width / 2, PHONE.height * 0.75);
  check(await log.waitFor(/^Scene 1 loaded: Tutorial/, 20000), 'a tap on ACCEPT loads the tutorial');
  check(await audio() === 'running', 'the sound starts at the first touch', await audio());
  await page.waitForTimeout(1500);
  const tutorial = await shot(page, '2-tutorial');
  check(tutorial.colours > 50, 'the tutorial is drawn', tutorial.file);

  // 3. A drag from the lower middle of the screen upwards drives the tank forward (+z).
  const before = await status(page);
  await drag(page, { x: 195, y: 700 }, { x: 195, y: 620 }, 8, 1500);
  const after = await status(page);
  const moved = Math.hypot((after.x ?? 0) - (before.x ?? 0), (after.z ?? 0) - (before.z ?? 0));
  await shot(page, '3-driven');
  check(before.x !== undefined && moved > 2, 'a drag on the joystick drives the tank',
        `from (${before.x}, ${before.z}) to (${after.x}, ${after.z})`);

  // 3a. A second finger tapping elsewhere while the first drives leaves the joystick with the
  // first: the tank goes on (now towards -x, the stick held left).
  const [lifted, end] =
    await drag(page, { x: 195, y: 700 }, { x: 125, y: 700 }, 6, 1600, { x: 330, y: 400 });
  check(end.x < lifted.x - 1, 'the joystick keeps its finger while another taps',
        `x from ${lifted.x} after the second finger to ${end.x}`);

  // 3b. The back gesture opens the settings window and pauses the game, a second one goes
  // back to play; the page going to the background pauses it too (its visibilitychange, made
  // here by hand: a headless page is never hidden). The pause shows in the verbose log.
  const pauseTo = async (state, what, act) => {
    const from = log.lines.length;
    await act();
    check(await log.waitFor(new RegExp('^Pause is ' + state), 5000, from), what);
  };
  await pauseTo('True', 'the back gesture opens the settings window and pauses',
                () => page.goBack());
  await page.waitForTimeout(500);
  await shot(page, '3b-back');
  await pauseTo('False', 'a second back gesture goes back to play', () => page.goBack());
  await pauseTo('True', 'the page going to the background pauses the game', () => page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }));
  await page.evaluate(() => {
    delete document.hidden;
    delete document.visibilityState;
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await pauseTo('False', 'Escape closes the settings window', () => page.keyboard.press('Escape'));

  // 4. Coins (Space gives 1000 under the cheats flag) and the consent survive a reload: the
  // tutorial comes back without the consent panel, with the coins.
  await page.keyboard.press('Space');
  await page.waitForTimeout(500);
  const coins = (await status(page)).coins;
  check(coins >= 1000, 'Space gives coins', `${coins}`);
  // The page writes its store back within a second of a save.
  await page.waitForTimeout(1500);
  const mark = log.lines.length;
  await page.reload();
  const scene = await log.waitFor(/^Scene \d+ loaded: /, 30000, mark);
  check(scene === 'Scene 1 loaded: Tutorial' || /^Scene 0/.test(scene || ''),
        'the page loads again', scene || 'nothing');
  check(await log.waitFor(/^Scene 1 loaded: Tutorial/, 20000, mark), 'the consent is kept');
  await page.waitForTimeout(1000);
  const kept = (await status(page)).coins;
  check(kept === coins, 'the coins are kept', `${kept} of ${coins}`);
  await shot(page, '4-reloaded');

  // 5. With the network gone, the service worker's cache serves the page (secure contexts only:
  // 127.0.0.1 counts as one).
  await page.evaluate(() => navigator.serviceWorker && navigator.serviceWorker.ready);
  await page.waitForTimeout(500);
  site.stats.offline = true;
  await context.setOffline(true);
  const offlineMark = log.lines.length;
  await page.reload();
  check(await log.waitFor(/^Scene 1 loaded: Tutorial/, 30000, offlineMark),
        'the page starts again with no network');
  await context.setOffline(false);
  site.stats.offline = false;
  await context.close();

  // 6. A store that cannot be read (here an IndexedDB database of the data folder's name with
  // none of its contents) starts the game from its defaults: the consent panel again.
  const damagedContext = await browser.newContext({ viewport: PHONE, isMobile: true, hasTouch: true });
  const damaged = await damagedContext.newPage();
  const damagedLog = collectLog(damaged);
  await damaged.goto(site.url + 'manifest.webmanifest');
  await damaged.evaluate(() => new Promise((done, fail) => {
    const open = indexedDB.open('/data', 21);
    open.onupgradeneeded = () => open.result.createObjectStore('something-else');
    open.onsuccess = () => { open.result.close(); done(); };
    open.onerror = () => fail(open.error);
  }));
  await damaged.goto(site.url + 'index.html?seed=3');
  check(await damagedLog.waitFor(/^Saves: the store could not be read/, 30000),
        'a damaged store is reported');
  check(await damagedLog.waitFor(/^Scene 0 loaded: Boot/, 30000), 'and the game starts from its defaults');
  await damagedContext.close();

  // 7. The pilot in the page plays the tutorial through to its win window.
  const pilotContext = await browser.newContext({
    viewport: PHONE, deviceScaleFactor: 1, isMobile: true, hasTouch: true,
  });
  // The Vibration API, kept as a record: the win's buzz must reach it.
  await pilotContext.addInitScript(() => {
    navigator.vibrate = (ms) => { (window.vibrations ||= []).push(ms); return true; };
  });
  const pilot = await pilotContext.newPage();
  const pilotLog = collectLog(pilot);
  const pilotStarted = Date.now();
  await pilot.goto(site.url + 'index.html?seed=3&autoplay&fps=0');
  const win = await pilotLog.waitFor(/^Autopilot: the WinWindow of Tutorial/, 240000);
  await shot(pilot, '5-pilot-won');
  check(win, 'the pilot wins the tutorial in the page',
        `${win || pilotLog.lines.slice(-3).join(' | ')} (${((Date.now() - pilotStarted) / 1000).toFixed(0)} s)`);
  await pilot.waitForTimeout(1000);
  const buzzes = await pilot.evaluate(() => window.vibrations || []);
  check(buzzes.length > 0, 'the win vibrates the phone', JSON.stringify(buzzes));
  await pilotContext.close();
  console.log(`web-test: first frame ${firstFrameMs} ms; ${(site.stats.bytes / 1e6).toFixed(1)} MB served`);
} catch (e) {
  failed = true;
  console.error('web-test: ' + e.message);
} finally {
  await browser.close();
  site.close();
}
process.exit(failed ? 1 : 0);
