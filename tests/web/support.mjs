// What the page's browser tests share: headless Chromium with phone emulation, the page served
// from the built folder, and small helpers to read the game and touch it like a finger.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';
import { serve } from '../../dev/web-serve.mjs';

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const site = process.env.SP_WEB_SITE || join(root, 'build-web/site');
export const phones = [
  { name: '360x640', width: 360, height: 640 },
  { name: '412x915', width: 412, height: 915 },
];

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (set CHROMIUM to its path)');
}

// The browser and a server of `folder` (the built page by default): { browser, server, base }.
export async function launch(folder = site) {
  assert.ok(existsSync(join(folder, 'index.html')), `no page in ${folder}: run bash dev/web.sh first`);
  const server = await serve(folder, 0);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const args = ['--headless', '--disable-gpu', '--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath: findChromium(), args, headless: true });
  return { browser, server, base };
}

// A phone-emulated context. The offline copy's worker is kept out unless asked for: the other
// tests see the page as it comes from the server.
export function phoneContext(browser, phone, { serviceWorkers = 'block', scale = 2, locale } = {}) {
  return browser.newContext({
    viewport: { width: phone.width, height: phone.height }, deviceScaleFactor: scale, isMobile: true, hasTouch: true,
    serviceWorkers, acceptDownloads: true, locale,
  });
}

// A tab on the page with every console error and page error collected in `errors`, and every
// console line in `lines`.
export async function openGame(browser, base, phone, { query = '', context, wait = true, locale } = {}) {
  context ??= await phoneContext(browser, phone, { locale });
  const page = await context.newPage();
  const errors = [], lines = [];
  page.on('console', (m) => {
    lines.push(m.text());
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(base + query);
  if (wait) await started(page);
  return { context, page, errors, lines };
}

// Waits for the game's first frame; fails at once with the page's reason when it cannot start.
export async function started(page) {
  await page.waitForFunction(() => window.sudsy && (window.sudsy.times.firstFrame !== null || window.sudsy.times.failure),
    null, { timeout: 30000 });
  const failure = await page.evaluate(() => window.sudsy.times.failure);
  assert.equal(failure, null, `the game did not start: ${failure}`);
}

export const status = (page) => page.evaluate(() => window.sudsy.status());
export const object = (page, path) => page.evaluate((p) => window.sudsy.object(p), path);

// Where an object of the scene is on the page, in CSS pixels.
export async function pageSpot(page, path) {
  const o = await object(page, path);
  assert.ok(o && o.screen, `no object '${path}' on screen`);
  return page.evaluate(([x, y]) => window.sudsy.toPage(x, y), o.screen);
}

export async function waitFor(page, what, test, timeout = 20000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) assert.fail(`timed out waiting for ${what} (scene ${(await status(page)).scene})`);
    await page.waitForTimeout(100);
  }
}

// One finger on the touch screen, by the browser's own touch events.
export async function finger(page) {
  const cdp = await page.context().newCDPSession(page);
  const send = (type, p) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: p ? [{ x: p.x, y: p.y }] : [] });
  return {
    down: (p) => send('touchStart', p),
    move: (p) => send('touchMove', p),
    up: async () => {
      await send('touchEnd');
      await cdp.detach();
    },
  };
}

// A finger down, through `points` about one frame apart, up.
export async function touchDrag(page, points) {
  const f = await finger(page);
  await f.down(points[0]);
  for (const p of points.slice(1)) {
    await f.move(p);
    await page.waitForTimeout(16);
  }
  await f.up();
}

// Plays Play and waits for the bath's soap to be usable.
export async function toTheBath(page) {
  const play = await pageSpot(page, 'PlayButton');
  await page.touchscreen.tap(play.x, play.y);
  await waitFor(page, 'the bath', async () => (await status(page)).scene === 'Sudhollow');
  await waitFor(page, 'the soap to be usable', async () => {
    const soap = await object(page, 'Soap');
    return soap && soap.activeInHierarchy && soap.colliderEnabled;
  });
}

// A picture of the page for people, when asked for ($SP_WEB_SHOTS).
export async function keepShot(page, name) {
  if (!process.env.SP_WEB_SHOTS) return;
  mkdirSync(process.env.SP_WEB_SHOTS, { recursive: true });
  await page.screenshot({ path: join(process.env.SP_WEB_SHOTS, `${name}.png`), scale: 'css' });
}
