// The page's download on a throttled link: bytes over the wire and time to the game's first
// playable frame, then the bytes of everything the visit fetches (the later scenes' packages,
// the offline copy's files), for each link profile, in a fresh browser context (empty cache).
// Chromium's own network emulation (DevTools' Network.emulateNetworkConditions) throttles the
// page's requests; the bytes are counted where they leave the server (bodies as sent, so
// compressed), which sees the service worker's fetches too.
//
//   node bench/web/download.mjs [SITE]      (bench/web/download.sh builds the page first)
//
// Prints one line a profile and the same figures as JSON on the last line.
import { existsSync } from 'node:fs';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { serve } from '../../dev/web-serve.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
// playwright-core as the browser test installs it (tests/web).
const { chromium } = createRequire(join(root, 'tests/web/package.json'))('playwright-core');
const site = resolve(process.argv[2] || join(root, 'build-web/site'));
const profiles = [
  { name: '9 Mbit/s, 60 ms', mbit: 9, latencyMs: 60 },
  { name: '1.6 Mbit/s, 150 ms', mbit: 1.6, latencyMs: 150 },
];
const settleMs = 4000;  // once the first frame shows, how long to wait for later downloads to start

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

async function measure(browser, base, profile) {
  const context = await browser.newContext({
    viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  const bytesPerSecond = profile.mbit * 1e6 / 8;
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: profile.latencyMs, downloadThroughput: bytesPerSecond, uploadThroughput: bytesPerSecond,
  });
  const requests = new Map();  // id -> { url, bytes, done }
  cdp.on('Network.requestWillBeSent', (e) => requests.set(e.requestId, { url: e.request.url, bytes: 0, done: false }));
  cdp.on('Network.loadingFinished', (e) => {
    const r = requests.get(e.requestId);
    if (r) { r.bytes = e.encodedDataLength; r.done = true; }
  });
  const wire = () => sent.bytes;
  sent.bytes = 0;
  sent.files = [];
  const began = Date.now();
  await page.goto(base, { waitUntil: 'commit' });
  await page.waitForFunction(() => window.sudsy && (window.sudsy.times.firstFrame !== null || window.sudsy.times.failure),
    null, { timeout: 600000, polling: 50 });
  const firstFrameMs = await page.evaluate(() => window.sudsy.times.firstFrame);
  const failure = await page.evaluate(() => window.sudsy.times.failure);
  if (failure) throw new Error(`the game did not start: ${failure}`);
  const firstBytes = wire();
  // Everything later: wait until no request is open and none started for a while.
  await page.waitForTimeout(settleMs);
  // (the game asks for the next package a frame after one arrives: quiet means quiet for 2 s).
  for (let quietSince = Date.now(), seen = requests.size; Date.now() - quietSince < 2000;) {
    await page.waitForTimeout(200);
    const open = [...requests.values()].some((r) => !r.done);
    if (open || requests.size !== seen) quietSince = Date.now();
    seen = requests.size;
  }
  const allBytes = wire();
  const allMs = Date.now() - began;
  const files = sent.files;
  await context.close();
  return { profile: profile.name, firstFrameMs: Math.round(firstFrameMs), firstFrameBytes: firstBytes,
           allBytes, allDoneMs: allMs, files };
}

if (!existsSync(join(site, 'index.html'))) {
  console.error(`download: no page in ${site} (build it with bash dev/web.sh)`);
  process.exit(1);
}
const server = await serve(site, 0);
const sent = { bytes: 0, files: [] };
server.on('request', (request, response) => response.on('finish', () => {
  const bytes = Number(response.getHeader('content-length') || 0);
  sent.bytes += bytes;
  sent.files.push({ file: `${request.url} (${response.statusCode})`, bytes });
}));
const base = `http://127.0.0.1:${server.address().port}/`;
const args = ['--headless', '--disable-gpu', '--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: chromiumPath(), args, headless: true });
const results = [];
try {
  for (const profile of profiles) {
    const r = await measure(browser, base, profile);
    results.push(r);
    const mb = (b) => (b / 1e6).toFixed(2) + ' MB';
    console.log(`${r.profile}: first playable frame after ${(r.firstFrameMs / 1000).toFixed(1)} s and ${mb(r.firstFrameBytes)}; ` +
                `everything ${mb(r.allBytes)}`);
    for (const f of r.files) console.log(`  ${f.file} ${f.bytes}`);
  }
} finally {
  await browser.close();
  server.close();
}
console.log(JSON.stringify(results.map(({ files, ...r }) => r)));
