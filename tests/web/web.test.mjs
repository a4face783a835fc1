// The browser build in Debian's chromium, headless, on a 9:16 touch phone: it loads without console
// errors, the menu waits, a tap plays, a drag moves the crowd, a won level survives a reload, and the
// page in play is photographed to docs/screenshots/web.png.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { launch, phonePage } from './browser.mjs';
import { startServer } from './serve.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const phone = { width: 360, height: 640 };  // CSS pixels; the game's screen is 1080x1920
let server, browser, url;

before(async () => {
  server = await startServer(`${root}/build/web`, 0);
  url = `http://127.0.0.1:${server.address().port}/?debug`;
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.close();
});

// A point of the game's screen (pixels of 1080x1920, y up) on the page.
const at = (x, y) => ({ x: (x * phone.width) / 1080, y: phone.height - (y * phone.height) / 1920 });
const spot = { open: at(540, 1000), debugWin: at(210, 110), continue: at(540, 560) };

async function open(page) {
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(e.message));
  const started = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.posseReadyAt, null, { timeout: 60_000 });
  await waitForState(page, 'menu');
  return { errors, menuMs: Date.now() - started };
}

const report = (page) => page.evaluate(() => window.posseRunReport());
async function waitForState(page, state) {
  await page.waitForFunction((s) => window.posseRunReport().state === s, state, { timeout: 30_000 });
}
// One finger through the DevTools protocol's touch events: down at `from`, moved by `dy` CSS pixels
// in ten steps, held, and lifted. A tap is a short hold with no move; each lasts several frames.
async function touch(page, from, dy, holdMs) {
  const cdp = await page.context().newCDPSession(page);
  const send = (type, y) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x: from.x, y, id: 1 }],
  });
  await send('touchStart', from.y);
  for (let i = 1; dy && i <= 10; ++i) {
    await send('touchMove', from.y + (dy * i) / 10);
    await page.waitForTimeout(30);
  }
  await page.waitForTimeout(holdMs);
  await send('touchEnd', from.y + dy);
  await cdp.detach();
  await page.waitForTimeout(300);
}
const tap = (page, p) => touch(page, p, 0, 100);

test('the page loads to the menu with WebGL 2 and no console errors', async () => {
  const { context, page } = await phonePage(browser, phone);
  const { errors, menuMs } = await open(page);
  assert.equal(await page.evaluate(() => !!document.createElement('canvas').getContext('webgl2')), true);
  assert.equal(await page.isVisible('#loading'), false, 'the progress bar is gone once the game runs');
  const r = await report(page);
  assert.equal(r.state, 'menu');
  assert.equal(r.level, 0);
  assert.deepEqual(errors, []);
  console.log(`page load to menu: ${menuMs} ms`);
  await context.close();
});

test('a tap starts the level, a drag moves the crowd, and a won level survives a reload', async () => {
  const { context, page } = await phonePage(browser, phone);
  const { errors } = await open(page);
  await tap(page, spot.open);
  await waitForState(page, 'playing');

  const before = (await report(page)).crowd.position;
  await touch(page, at(540, 576), -60, 1500);  // the touch pad, pushed forward
  const moved = (await report(page)).crowd.position;
  const distance = Math.hypot(moved[0] - before[0], moved[2] - before[2]);
  assert.ok(distance > 0.5, `the crowd moved ${distance} m`);
  await page.screenshot({ path: `${root}/docs/screenshots/web.png` });

  // The debug win ends the level; its result button saves the next one, which a reload keeps.
  await tap(page, spot.debugWin);
  await waitForState(page, 'won');
  await tap(page, spot.continue);
  await page.waitForFunction(() => window.posseRunReport().level === 1, null, { timeout: 30_000 });
  await page.evaluate(() => Module._posse_flush());
  await page.waitForFunction(() => !window.posseSaving(), null, { timeout: 30_000 });
  await page.reload();
  await page.waitForFunction(() => window.posseReadyAt, null, { timeout: 60_000 });
  await waitForState(page, 'menu');
  assert.equal((await report(page)).level, 1);
  assert.deepEqual(errors, []);
  await context.close();
});

test('without WebGL 2 the page says so instead of loading', async () => {
  const { context, page } = await phonePage(browser, phone);
  await page.addInitScript(() => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
    };
  });
  await page.goto(url);
  assert.match(await page.textContent('#message'), /needs WebGL 2/);
  assert.equal(await page.isVisible('#loading'), false);
  await context.close();
});
