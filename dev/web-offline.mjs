// Lists every file of the built page with the SHA-256 of its content into the page's service
// worker (sw.js, beside them), so the offline copy follows whatever files the build emits.
//
//   node dev/web-offline.mjs build-web/site     # after every other file is in the folder
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join, relative, sep } from 'node:path';

const site = process.argv[2];
if (!site) {
  console.error('usage: node dev/web-offline.mjs SITE_FOLDER');
  process.exit(2);
}
const worker = join(site, 'sw.js');

function filesIn(folder) {
  return readdirSync(folder).flatMap((name) => {
    const path = join(folder, name);
    return statSync(path).isDirectory() ? filesIn(path) : [path];
  });
}

const files = {};
for (const path of filesIn(site).sort()) {
  if (path === worker) continue;
  files[relative(site, path).split(sep).join('/')] = createHash('sha256').update(readFileSync(path)).digest('hex');
}
const source = readFileSync(worker, 'utf8');
const line = /^const FILES = \{.*\};.*$/m;
if (!line.test(source)) {
  console.error(`web-offline: ${worker} has no "const FILES = {...};" line to fill`);
  process.exit(1);
}
writeFileSync(worker, source.replace(line, `const FILES = ${JSON.stringify(files)};  // written by the build`));
console.log(`web-offline: ${Object.keys(files).length} files listed in ${worker}`);
