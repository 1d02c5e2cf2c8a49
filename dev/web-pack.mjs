// Splits the built content into one package per scene for the browser build, so that the page
// is playable once the first scene's files are in and the later scenes' arrive while it plays.
//
//   node dev/web-pack.mjs CONTENT_DIR SCENE_ASSETS.json OUT_DIR
//
// SCENE_ASSETS.json is what sp_scene_assets prints: each build scene's pictures and sounds.
// The first package (OUT_DIR/first/, packed into sudsypaws.data by the web build) holds the first
// scene's pictures and sounds, every picture and sound no scene names (the parental gate's, the
// materials', sounds a behaviour picks by name) and every other file (scenes, prefabs, shaders,
// settings). Each later scene's package holds what it names that no earlier package holds:
// OUT_DIR/packages/NAME-HASH.pack, named by the hash of its bytes (so it can be cached for good),
// listed in order in first/packages.json:
//   {"packages": [{"file": "packages/sudhollow-1a2b3c4d5e6f.pack", "bytes": N, "scenes": ["Sudhollow"]}]}
// A scene is ready once its own package and all before it are in.
// A .pack file is a 4-byte little-endian length L, L bytes of JSON [{"path": P, "size": S}...]
// (P relative to the content folder), then the files' bytes in that order.
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, relative } from 'node:path';

const soundFile = (name) => `sounds/${name}.ogg`;  // as platform/core/Assets.h names them
// A picture is NAME.webp, or NAME.png where that was smaller (platform/core/DefaultAssets.h).
const pictureFiles = (name) =>
  ['webp', 'png', 'opaque', 'mask', 'hull'].map((kind) => `textures/${name}.${kind}`);

function filesUnder(root) {
  const out = [];
  const walk = (dir) => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const path = join(dir, entry.name);
      if (entry.isDirectory()) walk(path);
      else if (entry.isFile()) out.push(relative(root, path));
    }
  };
  walk(root);
  return out.sort();
}

// Scene name -> the files of the content it names, each file once, in build order.
export function planPackages(files, scenes) {
  const present = new Set(files);
  const claimed = new Map();  // file -> index of the first scene that names it
  scenes.forEach((scene, index) => {
    const named = [...scene.pictures.flatMap(pictureFiles), ...scene.sounds.map(soundFile)];
    for (const file of named) if (present.has(file) && !claimed.has(file)) claimed.set(file, index);
  });
  const packages = scenes.map((scene) => ({ scenes: [scene.name], files: [] }));
  for (const file of files) packages[claimed.get(file) ?? 0].files.push(file);
  // A scene with nothing of its own is ready with the package before it.
  const merged = [packages[0]];
  for (const p of packages.slice(1)) {
    if (p.files.length === 0) merged[merged.length - 1].scenes.push(...p.scenes);
    else merged.push(p);
  }
  return merged;
}

function packBytes(contentDir, files) {
  const index = files.map((path) => ({ path, size: statSync(join(contentDir, path)).size }));
  const header = Buffer.from(JSON.stringify(index));
  const length = Buffer.alloc(4);
  length.writeUInt32LE(header.length);
  return Buffer.concat([length, header, ...files.map((f) => readFileSync(join(contentDir, f)))]);
}

function main([contentDir, assetsFile, outDir]) {
  if (!contentDir || !assetsFile || !outDir) {
    console.error('usage: node dev/web-pack.mjs CONTENT_DIR SCENE_ASSETS.json OUT_DIR');
    process.exit(2);
  }
  const { scenes } = JSON.parse(readFileSync(assetsFile, 'utf8'));
  if (!Array.isArray(scenes) || scenes.length === 0) {
    console.error(`web-pack: ${assetsFile}: no scenes`);
    process.exit(1);
  }
  const packages = planPackages(filesUnder(contentDir), scenes);
  rmSync(outDir, { recursive: true, force: true });
  const first = join(outDir, 'first');
  for (const file of packages[0].files) {
    mkdirSync(dirname(join(first, file)), { recursive: true });
    copyFileSync(join(contentDir, file), join(first, file));
  }
  mkdirSync(join(outDir, 'packages'), { recursive: true });
  const listed = [];
  for (const p of packages.slice(1)) {
    const bytes = packBytes(contentDir, p.files);
    const hash = createHash('sha256').update(bytes).digest('hex').slice(0, 12);
    const file = `packages/${p.scenes[0].toLowerCase()}-${hash}.pack`;
    writeFileSync(join(outDir, file), bytes);
    listed.push({ file, bytes: bytes.length, scenes: p.scenes });
  }
  writeFileSync(join(first, 'packages.json'), JSON.stringify({ packages: listed }, null, 1) + '\n');
  const size = (files) => files.reduce((sum, f) => sum + statSync(join(contentDir, f)).size, 0);
  console.log(`web-pack: ${packages[0].scenes.join(', ')} first, ${size(packages[0].files)} bytes; ` +
              listed.map((p) => `${p.scenes.join(', ')} ${p.bytes} bytes`).join('; '));
}

if (import.meta.url === `file://${process.argv[1]}`) main(process.argv.slice(2));
