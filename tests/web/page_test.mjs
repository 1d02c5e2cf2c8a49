// The page as a phone's web app, by real touch in headless Chromium with phone emulation: a link
// through the parental gate opens on the touch that passes it; the first tap asks for the whole
// screen and the canvas keeps to the safe area; the game follows rotation and
// resizing (touches land where things are drawn; sideways on a phone a picture asks for the phone
// upright); a lost WebGL context is survived, or said with a reload button when it stays lost; a
// failed download says what failed and tries again; a hidden page rests its sound and its clock;
// the back button is the game's; the page installs (manifest, icons, title) and plays offline
// after the first visit, and a new build replaces the offline copy.
//
//   node --test tests/web/page_test.mjs      (tests/web/run.sh builds the page first)
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { execFileSync } from 'node:child_process';
import { decodePng } from './png.mjs';
import * as support from './support.mjs';
import { finger, keepShot, object, pageSpot, phones, root, site, started, status, toTheBath, waitFor } from './support.mjs';

let server, browser, base;

before(async () => {
  ({ server, browser, base } = await support.launch());
});

after(async () => {
  await browser?.close();
  server?.close();
});

const [phone] = phones;
const openGame = (options) => support.openGame(browser, base, options?.phone ?? phone, options);
const frameOf = async (page) => (await status(page)).frame;

// Every address off this machine answers with a stub page: nothing leaves it.
async function stubOutside(context) {
  await context.route((url) => url.hostname !== '127.0.0.1', (route) =>
    route.fulfill({ status: 200, contentType: 'text/html', body: '<title>outside</title>' }));
}

describe('faults', () => {
  test("a gated link opens in a new tab within a touch once a grown-up answers the gate, and the log says so then", async () => {
    const context = await support.phoneContext(browser, phone);
    await stubOutside(context);
    // As on a phone, a tab opens only within the end of a touch (Chromium's emulation also lets
    // one open while a finger is down).
    await context.addInitScript(() => {
      let inTouchEnd = false;
      window.addEventListener('touchend', () => {
        inTouchEnd = true;
        setTimeout(() => { inTouchEnd = false; }, 0);
      }, true);
      const open = window.open.bind(window);
      window.open = (...args) => (inTouchEnd ? open(...args) : null);
    });
    const { page, errors, lines } = await openGame({ context });
    const tabs = [];
    context.on('page', (p) => tabs.push(p));
    const like = await pageSpot(page, 'FbLikeButton');
    await page.touchscreen.tap(like.x, like.y);
    await waitFor(page, 'the gate', async () => (await status(page)).gate.shown);
    await page.waitForTimeout(1000);
    const gate = (await status(page)).gate;
    // Answered as a grown-up would: the number in words, then the button that shows it.
    const digit = gate.numbers.indexOf(gate.question.split(' ').pop());
    const choice = gate.choices.find(([d]) => d === digit);
    assert.ok(choice, `no button for "${gate.question}"`);
    const spot = await page.evaluate(([x, y]) => window.sudsy.toPage(x, y), [choice[1], choice[2]]);
    const f = await finger(page);
    await f.down(spot);
    await page.waitForTimeout(100);
    await f.up();
    await waitFor(page, 'the gate to pass', async () => (await status(page)).gate.passed === 1, 6000);
    await page.waitForTimeout(300);
    // The gate passes in the frame after the finger lifted, outside that touch's end: a browser as
    // strict as this one opens the tab at the end of the next touch, and only then says so.
    if (tabs.length === 0) {
      assert.ok(!lines.some((l) => l.includes('Links: opening')), 'no "opening" before it opened');
      await f.down({ x: spot.x, y: spot.y - 200 });
      await f.up();
    }
    await waitFor(page, 'the new tab', async () => tabs.length === 1, 5000);
    await waitFor(page, 'the log line', async () => lines.some((l) => l.includes('Links: opening')), 5000);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('rotation and resizing: the game follows the canvas and touches land where things are drawn', async () => {
    const { context, page, errors } = await openGame();
    await toTheBath(page);
    for (const size of [{ width: 412, height: 915 }, { width: 768, height: 1024 }, { width: 640, height: 360 },
      { width: 360, height: 640 }]) {
      await page.setViewportSize(size);
      const scale = Math.min(1, 1920 / (2 * Math.max(size.width, size.height)));
      const expected = [Math.round(size.width * 2 * scale), Math.round(size.height * 2 * scale)];
      await waitFor(page, `the game at ${size.width}x${size.height}`, async () => {
        const s = await status(page);
        return s.width === expected[0] && s.height === expected[1];
      });
      await page.waitForTimeout(300);
      const sideways = size.width > size.height;
      const upright = await page.evaluate(() => getComputedStyle(document.getElementById('upright')).display !== 'none');
      assert.equal(upright, sideways, `the "turn me upright" picture ${sideways ? 'shows' : 'stays hidden'}`);
      await keepShot(page, `resize-${size.width}x${size.height}`);
      if (sideways) continue;
      // The soap is where it is drawn: a finger put on it there carries it toward the kitten.
      const soap = await pageSpot(page, 'Soap'), kitten = await pageSpot(page, 'KittyClean');
      const f = await finger(page);
      await f.down(soap);
      for (let i = 1; i <= 10; ++i) {
        await f.move({ x: soap.x + (kitten.x - soap.x) * i / 10, y: soap.y + (kitten.y - soap.y) * i / 10 });
        await page.waitForTimeout(30);
      }
      await page.waitForTimeout(300);
      const held = await pageSpot(page, 'Soap');
      await f.up();
      const moved = Math.hypot(held.x - soap.x, held.y - soap.y), wanted = Math.hypot(kitten.x - soap.x, kitten.y - soap.y);
      assert.ok(moved > wanted * 0.5, `at ${size.width}x${size.height} the soap followed the finger ${moved.toFixed(0)} of ${wanted.toFixed(0)} px`);
      await page.waitForTimeout(800);  // it glides home
    }
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("the first tap asks for the whole screen, and the canvas keeps out of the notch's safe area", async () => {
    // A notch above and a home bar below, as a phone reports them (env(safe-area-inset-*)) from
    // the page's start.
    const context = await support.phoneContext(browser, phone);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    const cdp = await context.newCDPSession(page);
    const insets = { top: 44, bottom: 34 };
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: {
      top: insets.top, topMax: insets.top, bottom: insets.bottom, bottomMax: insets.bottom, left: 0, leftMax: 0, right: 0, rightMax: 0,
    } });
    await page.goto(base);
    await started(page);
    assert.equal(await page.evaluate(() => document.fullscreenElement), null, 'not fullscreen before a touch');
    const canvasBox = () => page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { top: r.top, bottom: innerHeight - r.bottom, height: r.height, width: r.width };
    });
    await waitFor(page, 'the canvas inside the safe area', async () => (await canvasBox()).top === insets.top);
    const box = await canvasBox();
    assert.equal(box.bottom, insets.bottom, 'kept above the home bar');
    assert.equal(box.height, phone.height - insets.top - insets.bottom);
    // The game draws at the canvas's own size, not the window's.
    await waitFor(page, 'the game at the canvas size', async () => (await status(page)).height === box.height * 2);
    await page.touchscreen.tap(phone.width / 2, 40);  // above the game's buttons
    const full = await waitFor(page, 'fullscreen after the first tap',
      async () => page.evaluate(() => document.fullscreenElement === document.documentElement));
    assert.ok(full);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a lost WebGL context: the game waits and carries on when it comes back', async () => {
    const { context, page, errors } = await openGame();
    await toTheBath(page);
    await page.waitForTimeout(500);
    const before = decodePng(await page.screenshot());
    await page.evaluate(() => { window.loseContext = Module.canvas.getContext('webgl').getExtension('WEBGL_lose_context'); });
    await page.evaluate(() => window.loseContext.loseContext());
    await page.waitForTimeout(300);
    const stopped = await frameOf(page);
    await page.waitForTimeout(500);
    assert.equal(await frameOf(page), stopped, 'no frame runs while the context is lost');
    await page.evaluate(() => window.loseContext.restoreContext());
    await waitFor(page, 'frames again', async () => (await frameOf(page)) > stopped + 10);
    await page.waitForTimeout(500);
    const back = decodePng(await page.screenshot());
    let same = 0;
    for (let i = 0; i < before.pixels.length; i += 4) {
      if (Math.abs(before.pixels[i] - back.pixels[i]) + Math.abs(before.pixels[i + 1] - back.pixels[i + 1]) < 40) ++same;
    }
    assert.ok(same / (before.pixels.length / 4) > 0.9, `the bath is drawn again (${(100 * same / (before.pixels.length / 4)).toFixed(1)}% alike)`);
    assert.equal((await status(page)).scene, 'Sudhollow');
    assert.equal(await page.evaluate(() => document.getElementById('lost').hidden), true);
    // The soap still works.
    const soap = await pageSpot(page, 'Soap');
    const f = await finger(page);
    await f.down(soap);
    await f.move({ x: soap.x + 60, y: soap.y - 120 });
    await page.waitForTimeout(300);
    const held = await pageSpot(page, 'Soap');
    await f.up();
    assert.ok(Math.hypot(held.x - soap.x, held.y - soap.y) > 40, 'the soap follows the finger after the restore');
    await keepShot(page, 'context-restored');
    assert.deepEqual(errors, []);

    // A context that stays lost: the page says so, with a button to load it again.
    await page.evaluate(() => window.loseContext.loseContext());
    await waitFor(page, 'the note', async () => page.evaluate(() => !document.getElementById('lost').hidden), 8000);
    await keepShot(page, 'context-lost');
    assert.ok(await page.isVisible('#reload'));
    await page.click('#reload');
    await started(page);
    await context.close();
  });

  test('a failed download says what failed and tries again', async () => {
    const context = await support.phoneContext(browser, phone);
    await context.route('**/sudsypaws.data', (route) => route.abort('internetdisconnected'));
    const { page } = await openGame({ context, wait: false });
    const failure = await waitFor(page, 'the failure', () => page.evaluate(() => window.sudsy.times.failure));
    assert.match(failure, /sudsypaws\.data/);
    assert.ok(await page.isVisible('#retry'), 'a button to try again');
    await keepShot(page, 'download-failed');
    await context.unroute('**/sudsypaws.data');
    await page.click('#retry');
    await started(page);
    assert.equal((await status(page)).scene, 'Home');
    await context.close();
  });

  test('a hidden page rests its sound and its clock, and both come back', async () => {
    const { context, page, errors } = await openGame();
    await page.touchscreen.tap(20, 20);  // the first touch starts the sound
    await waitFor(page, 'the sound', () => page.evaluate(() => Module.spAudioContext.state === 'running'));
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    await page.waitForTimeout(200);
    const time = (await status(page)).time;
    await page.waitForTimeout(1000);
    assert.equal((await status(page)).time, time, "the game's clock stands still");
    assert.equal(await page.evaluate(() => Module.spAudioContext.state), 'suspended');
    await setHidden(false);
    await waitFor(page, 'the clock', async () => (await status(page)).time > time + 0.3);
    assert.ok((await status(page)).time < time + 1, 'the hidden second was not played');
    await waitFor(page, 'the sound again', () => page.evaluate(() => Module.spAudioContext.state === 'running'));
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("the phone's back button is the game's back button and never leaves the page", async () => {
    const { context, page, errors } = await openGame();
    await toTheBath(page);
    const address = page.url();
    await page.goBack();
    await waitFor(page, 'home', async () => (await status(page)).scene === 'Home');
    assert.equal(page.url(), address);
    await page.goBack();  // on the home screen: nothing to go back to, and the visit stays
    await page.waitForTimeout(500);
    assert.equal(page.url(), address);
    assert.equal((await status(page)).scene, 'Home');
    await toTheBath(page);
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('a web app', () => {
  test('title, description, manifest and icons from the game', async () => {
    const { context, page } = await openGame();
    assert.match(await page.title(), /Sudsy Paws/);
    assert.match(await page.getAttribute('meta[name=description]', 'content'), /kitten/);
    const manifest = await page.evaluate(async () => (await fetch(document.querySelector('link[rel=manifest]').href)).json());
    assert.equal(manifest.orientation, 'portrait');
    assert.ok(manifest.name && manifest.theme_color && manifest.background_color);
    for (const size of [192, 512]) {
      const icon = manifest.icons.find((i) => i.sizes === `${size}x${size}`);
      assert.ok(icon, `an icon of ${size}`);
      const png = decodePng(readFileSync(join(site, icon.src)));
      assert.deepEqual([png.width, png.height], [size, size]);
    }
    assert.ok(await page.evaluate(() => Boolean(document.querySelector('link[rel=icon]'))), 'a favicon');
    await context.close();
  });

  test('plays offline after the first visit, and a new build replaces the offline copy', async () => {
    // A copy of the page, so that a "new build" can be made of it.
    const folder = mkdtempSync(join(tmpdir(), 'sp-web-offline-'));
    cpSync(site, folder, { recursive: true });
    const own = await support.launch(folder);
    try {
      const context = await support.phoneContext(own.browser, phone, { serviceWorkers: 'allow' });
      const page = await context.newPage();
      const errors = [];
      page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
      await page.goto(own.base);
      await started(page);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });

      // A new build: one file changed, the list made again; a visit fetches it in the background.
      const index = join(folder, 'index.html');
      writeFileSync(index, readFileSync(index, 'utf8').replace('<head>', '<head>\n  <meta name="build" content="next">'));
      execFileSync('node', [join(root, 'dev/web-offline.mjs'), folder]);
      // The browser's check for a new worker, asked for here: headless Chromium leaves the page's
      // own check pending while the test drives it.
      await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
      await waitFor(page, 'the new build', async () => {
        await page.reload();
        await started(page);
        if (await page.$('meta[name=build]')) return true;
        await page.waitForTimeout(2000);  // a visit of a moment, while the new build arrives
        return false;
      }, 60000);

      // No network: the page, the game and its data come from the offline copy, and it plays.
      await context.setOffline(true);
      await page.reload();
      await started(page);
      assert.ok(await page.$('meta[name=build]'), 'the new build plays offline');
      await toTheBath(page);
      assert.deepEqual(errors, []);
      await context.close();
    } finally {
      await own.browser.close();
      own.server.close();
      rmSync(folder, { recursive: true, force: true });
    }
  });
});
