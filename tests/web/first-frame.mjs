// Times the page in chromium on a phone-sized touch screen: from the start of navigation to the
// end of the game's first drawn frame, over a few fresh loads (no cache, no saved data). Prints
// one JSON line.
//
//   node first-frame.mjs [BUILD_DIR] [RUNS]
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from './serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const buildDir = resolve(process.argv[2] || join(here, '../../build/web'));
const runs = Number(process.argv[3] || 3);
const site = await serve(buildDir);
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'],
});
const times = [];
try {
  for (let i = 0; i < runs; ++i) {
    const context = await browser.newContext({
      viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
    });
    const page = await context.newPage();
    await page.goto(site.url + 'index.html');
    await page.waitForFunction(() => window.Module && Module.firstFrameMs, null,
                               { timeout: 60000, polling: 50 });
    times.push(await page.evaluate(() => Module.firstFrameMs));
    await context.close();
  }
} finally {
  await browser.close();
  site.close();
}
times.sort((a, b) => a - b);
console.log(JSON.stringify({ first_frame_ms: Math.round(times[times.length >> 1]),
                             first_frame_runs_ms: times.map(Math.round) }));
