// The page in headless Chromium with phone emulation, played by touch: it loads with no console
// error, a tap on Play reaches the bath, a touch drag of the soap over the kitten erases the mud,
// the mute choice survives a reload, the game speaks the browser's language and a grown-up
// answers the parental gate's question by touch to open the parents' corner, and the built-in
// player plays a whole visit, whose snapshot is downloaded and whose share reaches the share
// sheet, both as the PNG of the frame. Figures (load to first frame, frame times) go to stdout
// and to $SP_WEB_FIGURES (JSON) when set; with
// $SP_WEB_SHOTS set, pictures of the page (in CSS pixels) are saved there.
//
//   node --test tests/web/web_test.mjs      (tests/web/run.sh builds the page first)
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { changedPixels, decodePng } from './png.mjs';
import * as support from './support.mjs';
import { finger, object, pageSpot, phones, status, toTheBath, touchDrag, waitFor } from './support.mjs';

const figures = {};
let server, browser, base;

before(async () => {
  ({ server, browser, base } = await support.launch());
});

after(async () => {
  await browser?.close();
  server?.close();
  if (process.env.SP_WEB_FIGURES) writeFileSync(process.env.SP_WEB_FIGURES, JSON.stringify(figures, null, 2) + '\n');
});

const openGame = (phone, options) => support.openGame(browser, base, phone, options);
const keepShot = (page, phone, what) => support.keepShot(page, `${phone.name}-${what}`);

// A share sheet for the page, as a phone has: what it is handed is kept in window.sharedFiles
// (name, type, bytes in base64, and whether it came within a person's gesture).
function addShareSheet(context) {
  return context.addInitScript(() => {
    window.sharedFiles = [];
    navigator.canShare = (data) => Boolean(data && data.files && data.files.length);
    navigator.share = async (data) => {
      const file = data.files[0];
      const gesture = Boolean(navigator.userActivation && navigator.userActivation.isActive);
      const bytes = new Uint8Array(await file.arrayBuffer());
      let binary = '';
      for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      window.sharedFiles.push({ name: file.name, type: file.type, gesture, base64: btoa(binary) });
    };
  });
}

// Records in window.bathStages how many seconds of game time each bath stage took, from its tool's
// first touch to the next tool (or the tassel) becoming usable.
function watchBathStages(page) {
  return page.evaluate(() => {
    const stages = window.bathStages = {}, began = {};
    const shown = (path) => { const o = window.sudsy.object(path); return Boolean(o && o.activeInHierarchy); };
    const usable = (path) => { const o = window.sudsy.object(path); return Boolean(o && o.colliderEnabled); };
    const steps = [
      ['shower', () => shown('KittyClean') && !shown('KittyBubble'), () => usable('Towel')],
      ['towel', () => shown('MaskKittyWater'), () => usable('Dryer')],
      ['dryer', () => shown('LocketStar'), () => shown('CurtainTassel')],
    ];
    const timer = setInterval(() => {
      const s = window.sudsy.status();
      if (s.scene === 'Velvetnook') clearInterval(timer);
      if (s.scene !== 'Sudhollow') return;
      for (const [name, start, end] of steps) {
        if (!(name in began) && start()) began[name] = s.time;
        else if (name in began && !(name in stages) && end()) stages[name] = Number((s.time - began[name]).toFixed(2));
      }
    }, 20);
  });
}

// How much of `picture` (a decoded snapshot) looks like `shot` (a screenshot of the page, scaled
// to it): the share of its pixels within a small difference.
function likeness(picture, shot) {
  let same = 0;
  for (let y = 0; y < picture.height; ++y) {
    const sy = Math.min(shot.height - 1, Math.floor(y * shot.height / picture.height));
    for (let x = 0; x < picture.width; ++x) {
      const sx = Math.min(shot.width - 1, Math.floor(x * shot.width / picture.width));
      const i = (y * picture.width + x) * 4, j = (sy * shot.width + sx) * 4;
      let close = true;
      for (let k = 0; k < 3; ++k) if (Math.abs(picture.pixels[i + k] - shot.pixels[j + k]) > 48) close = false;
      same += close ? 1 : 0;
    }
  }
  return same / (picture.width * picture.height);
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

      await toTheBath(page);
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
      await support.started(page);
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
    // rating panel on the spa's last panel. The snapshot on the way is offered as a download and
    // the share waits for the parental gate, on in the browser, whose question the player answers;
    // the share sheet opens at the next touch, as browsers require. Both carry the frame's PNG.
    test('the built-in player plays a whole visit; its snapshot and share carry the frame', async () => {
      const context = await support.phoneContext(browser, phone);
      await addShareSheet(context);
      const snapshots = [];
      context.on('page', (p) => p.on('download', async (download) => {
        const shot = decodePng(await p.screenshot());  // the frame as it is now, beside the snapshot's
        snapshots.push({ name: download.suggestedFilename(), bytes: readFileSync(await download.path()), shot });
      }));
      // A smaller canvas: the player's moves do not depend on it, and the visit takes less time.
      const { page, errors, lines } = await openGame(phone, { query: '?autoplay&seed=7&maxside=960', context });
      const started = Date.now();
      await watchBathStages(page);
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

      // The snapshot: a download of a PNG as large as the game screen that shows the frame.
      await waitFor(page, 'the snapshot download', async () => snapshots.length > 0, 10000);
      const snap = snapshots[0];
      assert.match(snap.name, /^\d{4}-\d\d-\d\d-\d{6}(-\d+)?\.png$/);
      const picture = decodePng(snap.bytes);
      assert.deepEqual([picture.width, picture.height], [reached.width, reached.height]);
      const alike = likeness(picture, snap.shot);
      figures[phone.name].snapshotLikeness = Number(alike.toFixed(3));
      assert.ok(alike > 0.7, `the snapshot shows the frame: only ${(alike * 100).toFixed(1)}% of it matches the page`);

      // The share sheet opens only within a person's gesture: a touch hands over a share still
      // waiting for one. (Playwright's calls into the page count as gestures too, so it may
      // already have gone.)
      if (await page.evaluate(() => window.sudsy.outbound.waiting) > 0) {
        const f = await finger(page);
        await f.down({ x: 10, y: 10 });
        await f.up();
      }
      const shared = await waitFor(page, 'the share sheet', async () => (await page.evaluate(() => window.sharedFiles))[0]);
      assert.equal(shared.type, 'image/png');
      assert.equal(shared.gesture, true, 'the share sheet was opened within the touch');
      const sharedPicture = decodePng(Buffer.from(shared.base64, 'base64'));
      assert.deepEqual([sharedPicture.width, sharedPicture.height], [reached.width, reached.height]);
      assert.ok(likeness(sharedPicture, picture) > 0.5, 'the shared picture is of the same scene');

      // The shower's stage lasts its 6 s of game time at the page's own frame rate (software
      // WebGL runs here well below 60 frames a second), the towel's 8 s, the dryer's 6 s.
      const stages = await page.evaluate(() => window.bathStages);
      figures[phone.name].bathStageSeconds = stages;
      for (const [stage, seconds] of [['shower', 6], ['towel', 8], ['dryer', 6]]) {
        assert.ok(stages[stage] >= seconds - 0.1 && stages[stage] < seconds + 2,
          `the ${stage} took ${stages[stage]} s of game time (${seconds} s held)`);
      }

      // The dryer's warning for each frame it is held shows once, then once a second as a count.
      const dryer = lines.filter((l) => l.includes('CurrentCleaningTools not assigned'));
      figures[phone.name].dryerWarningLines = dryer.length;
      assert.ok(dryer.length > 0 && dryer.length < 20, `the dryer's warning was printed ${dryer.length} times`);
      assert.ok(dryer.some((l) => /\(repeated \d+ times?\)/.test(l)), 'the repeats are counted');
      assert.deepEqual(errors, []);
      await context.close();
    });
  });
}

test('figures', () => {
  console.log(`web figures: ${JSON.stringify(figures)}`);
});
