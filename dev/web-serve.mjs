// Serves a folder on 127.0.0.1 for trying the page: node dev/web-serve.mjs FOLDER [PORT]
// PORT 0 picks a free one. The first line printed is "serving http://127.0.0.1:PORT/".
// Only files inside FOLDER are served, as a static host would serve the built page:
// - compressed (brotli, else gzip, as the browser accepts) where that makes the file smaller;
// - a file named by the hash of its bytes (NAME-0123456789ab.EXT, the scenes' packages) may be
//   kept for good ("immutable"); every other file is checked again on each visit (no-cache with
//   an ETag, answered 304 when unchanged), so a rebuilt page shows at once.
import { createServer } from 'node:http';
import { createHash } from 'node:crypto';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.png': 'image/png', '.svg': 'image/svg+xml', '.json': 'application/json', '.ico': 'image/x-icon',
  '.webmanifest': 'application/manifest+json', '.pack': 'application/octet-stream',
};

export const hashedName = /-[0-9a-f]{12,}\.[a-z0-9]+$/;

// What a static host should send for `path`: the caching rule by name.
export function cacheControl(path) {
  return hashedName.test(path) ? 'public, max-age=31536000, immutable' : 'no-cache';
}

// The file's bytes and their compressed forms, read once for each change of the file.
const encoded = new Map();  // path -> { mtimeMs, size, etag, identity, br, gzip }
async function filed(file) {
  const info = await stat(file);
  if (!info.isFile()) throw new Error('not a file');
  const known = encoded.get(file);
  if (known && known.mtimeMs === info.mtimeMs && known.size === info.size) return known;
  const identity = await readFile(file);
  const smaller = (bytes) => (bytes.length < identity.length * 0.95 ? bytes : null);
  const entry = {
    mtimeMs: info.mtimeMs, size: info.size, identity,
    etag: '"' + createHash('sha1').update(identity).digest('hex').slice(0, 20) + '"',
    br: smaller(brotliCompressSync(identity, { params: { [constants.BROTLI_PARAM_QUALITY]: 9,
                                                         [constants.BROTLI_PARAM_SIZE_HINT]: identity.length } })),
    gzip: smaller(gzipSync(identity, { level: 9 })),
  };
  encoded.set(file, entry);
  return entry;
}

function chooseEncoding(entry, accepted) {
  const accepts = (name) => new RegExp(`(^|[,\\s])${name}(;q=(?!0(\\.0*)?\\b)[0-9.]+)?($|[,\\s;])`).test(accepted || '');
  if (entry.br && accepts('br')) return ['br', entry.br];
  if (entry.gzip && accepts('gzip')) return ['gzip', entry.gzip];
  return [null, entry.identity];
}

export function serve(folder, port = 0) {
  const root = resolve(folder);
  const server = createServer(async (request, response) => {
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    if (file !== root && !file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    let entry;
    try {
      entry = await filed(file);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    // Set one by one, not given to writeHead: a listener can then read them back (the download
    // bench counts each response's Content-Length).
    const set = (headers) => { for (const [name, value] of Object.entries(headers)) response.setHeader(name, value); };
    set({ 'Cache-Control': cacheControl(file), ETag: entry.etag, Vary: 'Accept-Encoding' });
    if (request.headers['if-none-match'] === entry.etag) {
      response.writeHead(304).end();
      return;
    }
    const [encoding, body] = chooseEncoding(entry, request.headers['accept-encoding']);
    if (encoding) set({ 'Content-Encoding': encoding });
    set({ 'Content-Type': types[extname(file)] || 'application/octet-stream', 'Content-Length': body.length });
    response.writeHead(200);
    response.end(request.method === 'HEAD' ? undefined : body);
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => done(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node dev/web-serve.mjs FOLDER [PORT]');
    process.exit(2);
  }
  serve(folder, Number(port ?? 8080)).then(
    (server) => console.log(`serving http://127.0.0.1:${server.address().port}/`),
    (error) => { console.error(`web-serve: cannot listen on 127.0.0.1:${port}: ${error.message}`); process.exit(1); });
}
