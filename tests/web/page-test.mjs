// Plays the browser build in Debian's chromium as a phone would: a 390 x 844 touch screen at
// twice the pixels. The page loads and draws, a tap accepts the consent panel, a drag on the
// joystick drives the tank, a reload keeps the consent and the coins, the page works with the
// network gone, and the pilot in the page wins the tutorial.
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

// A finger drag through CDP: playwright's touchscreen only taps.
async function drag(page, from, to, steps, holdMs) {
  const cdp = await page.context().newCDPSession(page);
  const point = (p) => [{ x: p.x, y: p.y, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(from) });
  for (let i = 1; i <= steps; ++i) {
    const t = i / steps;
    const p = { x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(p) });
    await page.waitForTimeout(30);
  }
  await page.waitForTimeout(holdMs);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

await mkdir(shots, { recursive: true });
const site = await serve(buildDir);
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  // Software WebGL 2 on a machine without a GPU; root in CI needs no sandbox.
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
         '--autoplay-policy=no-user-gesture-required'],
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
  await page.goto(site.url + 'index.html?seed=3&verbose');
  check(await log.waitFor(/^Scene 0 loaded: /, 30000), 'the boot scene loads');
  await page.waitForTimeout(1500);
  const consent = await shot(page, '1-consent');
  check(consent.colours > 50 && consent.spread > 60, 'the consent panel is drawn',
        `${consent.colours} colours, spread ${consent.spread}, ${consent.file}`);
  const firstFrameMs = Date.now() - firstAsked;

  // 2. A tap on ACCEPT (the panel's bottom button) loads the tutorial.
  await page.touchscreen.tap(PHONE.width / 2, PHONE.height * 0.75);
  check(await log.waitFor(/^Scene 1 loaded: Tutorial/, 20000), 'a tap on ACCEPT loads the tutorial');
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

  // 4. Coins (Space gives 1000) and the consent survive a reload: the tutorial comes back
  // without the consent panel, with the coins.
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

  // 6. The pilot in the page plays the tutorial through to its win window.
  const pilotContext = await browser.newContext({
    viewport: PHONE, deviceScaleFactor: 1, isMobile: true, hasTouch: true,
  });
  const pilot = await pilotContext.newPage();
  const pilotLog = collectLog(pilot);
  const pilotStarted = Date.now();
  await pilot.goto(site.url + 'index.html?seed=3&autoplay&fps=0');
  const win = await pilotLog.waitFor(/^Autopilot: the WinWindow of Tutorial/, 240000);
  await shot(pilot, '5-pilot-won');
  check(win, 'the pilot wins the tutorial in the page',
        `${win || pilotLog.lines.slice(-3).join(' | ')} (${((Date.now() - pilotStarted) / 1000).toFixed(0)} s)`);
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
