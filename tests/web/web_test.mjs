// The page in headless Chromium with phone emulation, played by touch: it loads with no console
// error, a tap on Play reaches the bath, a touch drag of the soap over the kitten erases the mud,
// the mute choice survives a reload, the game speaks the browser's language and a grown-up
// answers the parental gate's question by touch to open the parents' corner, and the built-in
// player plays a whole visit. Figures (load
// to first frame, frame times) go to stdout and to $SP_WEB_FIGURES (JSON) when set; with
// $SP_WEB_SHOTS set, pictures of the page (in CSS pixels) are saved there.
//
//   node --test tests/web/web_test.mjs      (tests/web/run.sh builds the page first)
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';
import { serve } from '../../dev/web-serve.mjs';
import { changedPixels, decodePng } from './png.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.SP_WEB_SITE || join(root, 'build-web/site');
const phones = [
  { name: '360x640', width: 360, height: 640 },
  { name: '412x915', width: 412, height: 915 },
];
const figures = {};

// A picture of the page for people, when asked for.
async function keepShot(page, phone, what) {
  if (!process.env.SP_WEB_SHOTS) return;
  mkdirSync(process.env.SP_WEB_SHOTS, { recursive: true });
  await page.screenshot({ path: join(process.env.SP_WEB_SHOTS, `${phone.name}-${what}.png`), scale: 'css' });
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (set CHROMIUM to its path)');
}

let server, browser, base;

before(async () => {
  assert.ok(existsSync(join(site, 'index.html')), `no page in ${site}: run bash dev/web.sh first`);
  server = await serve(site, 0);
  base = `http://127.0.0.1:${server.address().port}/`;
  const args = ['--headless', '--disable-gpu', '--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  browser = await chromium.launch({ executablePath: findChromium(), args, headless: true });
});

after(async () => {
  await browser?.close();
  server?.close();
  if (process.env.SP_WEB_FIGURES) writeFileSync(process.env.SP_WEB_FIGURES, JSON.stringify(figures, null, 2) + '\n');
});

// A phone-emulated tab on the page, with every console error and page error collected.
async function openGame(phone, { query = '', context, locale } = {}) {
  context ??= await browser.newContext({
    viewport: { width: phone.width, height: phone.height }, deviceScaleFactor: 2, isMobile: true, hasTouch: true, locale,
  });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(base + query);
  await started(page);
  return { context, page, errors };
}

// Waits for the game's first frame; fails at once with the page's reason when it cannot start.
async function started(page) {
  await page.waitForFunction(() => window.sudsy && (window.sudsy.times.firstFrame !== null || window.sudsy.times.failure),
    null, { timeout: 30000 });
  const failure = await page.evaluate(() => window.sudsy.times.failure);
  assert.equal(failure, null, `the game did not start: ${failure}`);
}

const status = (page) => page.evaluate(() => window.sudsy.status());
const object = (page, path) => page.evaluate((p) => window.sudsy.object(p), path);

// Where an object of the scene is on the page, in CSS pixels.
async function pageSpot(page, path) {
  const o = await object(page, path);
  assert.ok(o && o.screen, `no object '${path}' on screen`);
  return page.evaluate(([x, y]) => window.sudsy.toPage(x, y), o.screen);
}

async function waitFor(page, what, test, timeout = 20000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) assert.fail(`timed out waiting for ${what} (scene ${(await status(page)).scene})`);
    await page.waitForTimeout(100);
  }
}

// A finger on the touch screen: down, moves through `points` about one frame apart, up.
async function touchDrag(page, points) {
  const cdp = await page.context().newCDPSession(page);
  const touch = (type, p) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: p ? [{ x: p.x, y: p.y }] : [] });
  await touch('touchStart', points[0]);
  for (const p of points.slice(1)) {
    await touch('touchMove', p);
    await page.waitForTimeout(16);
  }
  await touch('touchEnd');
  await cdp.detach();
}

// The finger's path from the soap to the kitten and back and forth across it.
function scrubPath(from, centre, reach) {
  const points = [];
  for (let i = 0; i <= 20; ++i) points.push({ x: from.x + (centre.x - from.x) * i / 20, y: from.y + (centre.y - from.y) * i / 20 });
  for (let i = 0; i <= 120; ++i) {
    const a = i / 120 * Math.PI * 6;
    points.push({ x: centre.x + Math.sin(a) * reach, y: centre.y + (i / 120 - 0.5) * reach * 1.5 });
  }
  return points;
}

function frameFigures(s, scene) {
  const w = s.work[scene] || {};
  return { workMeanMs: w.mean, workP95Ms: w.p95, frameIntervalMeanMs: s.interval.mean, frameIntervalP95Ms: s.interval.p95 };
}

for (const phone of phones) {
  describe(`phone ${phone.name}`, () => {
    test('loads with no console error, Play reaches the bath, the soap erases the mud', async () => {
      const { context, page, errors } = await openGame(phone);
      const times = await page.evaluate(() => window.sudsy.times);
      figures[phone.name] = { loadToFirstFrameMs: Math.round(times.firstFrame) };
      const first = await status(page);
      assert.equal(first.scene, 'Home');
      assert.equal(first.width, phone.width * 2);
      assert.equal(first.height, phone.height * 2);
      await page.waitForTimeout(2000);
      figures[phone.name].home = frameFigures(await status(page), 'Home');
      await keepShot(page, phone, '1-home');

      const play = await pageSpot(page, 'PlayButton');
      await page.touchscreen.tap(play.x, play.y);
      await waitFor(page, 'the bath', async () => (await status(page)).scene === 'Sudhollow');
      await waitFor(page, 'the soap to be usable', async () => {
        const soap = await object(page, 'Soap');
        return soap && soap.activeInHierarchy && soap.colliderEnabled;
      });
      await page.waitForTimeout(500);

      const kitten = await pageSpot(page, 'KittyClean');
      const reach = phone.width * 0.18;
      const region = { x: Math.round((kitten.x - reach) * 2), y: Math.round((kitten.y - reach * 0.6) * 2),
                       width: Math.round(reach * 4), height: Math.round(reach * 1.2 * 2) };
      const before = decodePng(await page.screenshot());
      await keepShot(page, phone, '2-bath');
      await touchDrag(page, scrubPath(await pageSpot(page, 'Soap'), kitten, reach));
      await page.waitForTimeout(2500);  // the soap glides home, the drifting bubbles fade
      const afterShot = decodePng(await page.screenshot());
      await keepShot(page, phone, '3-soaped');
      const changed = changedPixels(before, afterShot, region);
      const share = changed / (region.width * region.height);
      figures[phone.name].mudErasedShare = Number(share.toFixed(3));
      assert.ok(share > 0.1, `only ${(share * 100).toFixed(1)}% of the kitten changed under the soap`);
      figures[phone.name].bath = frameFigures(await status(page), 'Sudhollow');
      assert.deepEqual(errors, []);
      await context.close();
    });

    test('the mute choice survives a reload', async () => {
      const { context, page, errors } = await openGame(phone);
      const before = await object(page, 'MuteButton');
      const mute = await pageSpot(page, 'MuteButton');
      await page.touchscreen.tap(mute.x, mute.y);
      await waitFor(page, 'the mute sprite to change', async () => (await object(page, 'MuteButton')).sprite !== before.sprite);
      const muted = (await object(page, 'MuteButton')).sprite;
      await page.reload();
      await started(page);
      await page.waitForTimeout(300);
      assert.equal((await object(page, 'MuteButton')).sprite, muted);
      const manager = await object(page, 'SoundManager');
      assert.equal(manager.behaviours.SoundManager.PlaySound, false);
      assert.deepEqual(errors, []);
      await context.close();
    });

    test('the game speaks the browser\'s language and a grown-up answers the gate by touch', async () => {
      const { context, page, errors } = await openGame(phone, { locale: 'de-DE' });
      assert.equal((await status(page)).language, 'de');
      const gear = await pageSpot(page, 'Corner/Gear');
      await page.touchscreen.tap(gear.x, gear.y);
      const gate = await waitFor(page, 'the parental gate', async () => {
        const s = await status(page);
        return s.gate.shown && s.gate;
      });
      assert.match(gate.question, /^Tippe auf die Zahl /);
      // Read as a grown-up would: the number in words, then the button that shows it.
      const digit = gate.numbers.indexOf(gate.question.split(' ').pop());
      const choice = gate.choices.find(([d]) => d === digit);
      assert.ok(choice, `no button for "${gate.question}"`);
      const spot = await page.evaluate(([x, y]) => window.sudsy.toPage(x, y), [choice[1], choice[2]]);
      await touchDrag(page, [spot, spot, spot, spot]);  // pressed for a few frames, then lifted
      await waitFor(page, 'the parents\' corner', async () => (await object(page, 'Corner/Panel')).activeInHierarchy);
      const after = await status(page);
      assert.equal(after.gate.shown, false);
      assert.equal(after.gate.passed, 1);
      await keepShot(page, phone, '5-corner-de');
      assert.deepEqual(errors, []);
      await context.close();
    });

    // Home, bath and spa, played by the built-in player through the same touch input, to the
    // rating panel on the spa's last panel. The share on the way waits for the parental gate,
    // on in the browser, whose question the player reads and answers.
    test('the built-in player plays a whole visit to the rating panel', async () => {
      // A smaller canvas: the player's moves do not depend on it, and the visit takes less time.
      const { context, page, errors } = await openGame(phone, { query: '?autoplay&seed=7&maxside=960' });
      const started = Date.now();
      await waitFor(page, 'the rating panel',
        async () => (await page.evaluate(() => window.sudsy.activeWith('RatePanel'))).length > 0, 300000);
      const reached = await status(page);
      assert.equal(reached.scene, 'Velvetnook');
      assert.equal(reached.gate.on, true);
      assert.equal(reached.gate.passed, 1, 'the share went out through the gate');
      assert.equal(reached.gate.shown, false);
      await page.waitForTimeout(1000);  // the panel settles
      await keepShot(page, phone, '4-rating');
      (figures[phone.name] ??= {}).visitToRatingPanelSeconds = Math.round((Date.now() - started) / 1000);
      assert.deepEqual(errors, []);
      await context.close();
    });
  });
}

test('figures', () => {
  console.log(`web figures: ${JSON.stringify(figures)}`);
});
