// The page's offline copy: every file of one build of the page, kept by the hash of its content.
// The build writes the list below (dev/web-offline.mjs: every file it put beside this one, so any
// file or package a later build adds is listed too); a new build changes the list, so the browser
// installs this worker again, which fetches only the files whose content changed. A file that
// does not match its hash (a half-updated server) stops the install: the copy before it stays.
'use strict';
const FILES = {};  // written by the build: {"NAME": "SHA-256 in hex"}
const CACHE = 'sudsypaws-files';
const LIST = 'offline-list.json';  // the list of the build last activated, kept in the cache

const scope = () => self.registration.scope;
const keyOf = (name, hash) => new URL(name + '?sha256=' + hash, scope()).href;
const listKey = () => new URL(LIST, scope()).href;

async function sha256(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

async function fetchChecked(name, hash) {
  // Revalidated with the server (a host's cache may hold an older file under the same name).
  const response = await fetch(new URL(name, scope()).href, { cache: 'no-cache' });
  if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
  const body = await response.clone().arrayBuffer();
  if ((await sha256(body)) !== hash) throw new Error(`${name}: not the file this build listed`);
  return response;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const [name, hash] of Object.entries(FILES)) {
      if (await cache.match(keyOf(name, hash))) continue;  // unchanged since an earlier build
      await cache.put(keyOf(name, hash), await fetchChecked(name, hash));
    }
    await self.skipWaiting();
  })());
});

// Keeps this build's files and the previous one's (a page of that build still open may ask for
// its files later); the rest goes.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const stored = await cache.match(listKey());
    const previous = stored ? await stored.json() : {};
    const keep = new Set([listKey()]);
    for (const list of [FILES, previous]) for (const [name, hash] of Object.entries(list)) keep.add(keyOf(name, hash));
    for (const request of await cache.keys()) if (!keep.has(request.url)) await cache.delete(request);
    await cache.put(listKey(), new Response(JSON.stringify(FILES), { headers: { 'Content-Type': 'application/json' } }));
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || !request.url.startsWith(scope())) return;
  let name = new URL(request.url).pathname.slice(new URL(scope()).pathname.length);
  if (name === '' || name.endsWith('/')) name += 'index.html';
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hash = FILES[name];
    const kept = hash ? await cache.match(keyOf(name, hash))
                      : await cache.match(new URL(name, scope()).href, { ignoreSearch: true });
    return kept || fetch(request);
  })());
});
