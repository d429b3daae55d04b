// Every file of the page's site compressed beside itself, for hosts that
// serve a FILE.br or FILE.gz as it is to a browser that takes it:
//   node compress_site.mjs SITE
// Brotli at its best quality and gzip at 9; old copies of files that are
// gone are removed.
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

const site = process.argv[2];
if (!site || !fs.existsSync(site)) {
  console.error("compress_site: usage: node compress_site.mjs SITE");
  process.exit(2);
}
const compressed = /\.(br|gz)$/;
function walk(folder) {
  return fs.readdirSync(folder, { withFileTypes: true }).flatMap((e) => {
    const p = path.join(folder, e.name);
    return e.isDirectory() ? walk(p) : e.isFile() ? [p] : [];
  });
}
const files = walk(site);
for (const file of files) {
  if (compressed.test(file)) {
    if (!fs.existsSync(file.replace(compressed, ""))) fs.rmSync(file);
    continue;
  }
  const data = fs.readFileSync(file);
  const br = zlib.brotliCompressSync(data, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
      [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length,
    },
  });
  fs.writeFileSync(file + ".br", br);
  fs.writeFileSync(file + ".gz", zlib.gzipSync(data, { level: 9 }));
}
