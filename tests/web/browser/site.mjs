// What the browser scripts share: their command line, the built page
// served from 127.0.0.1 as any static host would serve the folder, and
// Debian's chromium, headless with software WebGL, in a profile of its own.
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

// "--name value" pairs into { name: value }.
export function parseArgs(argv) {
  return Object.fromEntries(
    argv.reduce((pairs, a, i, all) => (a.startsWith("--") ? [...pairs, [a.slice(2), all[i + 1]]] : pairs), []));
}

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream" };

// Serves the folder on a free port of 127.0.0.1; served[name] counts the
// bytes sent of each file (a 304 sends none). Resolves to { server, url, served }.
export async function serveSite(site) {
  const served = {};
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname).replace(/^\/+/, "") || "index.html";
    const file = path.join(site, path.normalize(name));
    if (!file.startsWith(site) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    const { size, mtime } = fs.statSync(file);
    // As a static host does: the file's time, and a 304 (no body) to a
    // request that has the same copy already.
    const modified = new Date(Math.floor(mtime.getTime() / 1000) * 1000);
    const since = Date.parse(req.headers["if-modified-since"] || "");
    if (!Number.isNaN(since) && since >= modified.getTime()) {
      res.writeHead(304, { "Last-Modified": modified.toUTCString() });
      res.end();
      return;
    }
    served[name] = (served[name] || 0) + size;
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream", "Content-Length": size,
      "Last-Modified": modified.toUTCString() });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { server, url: `http://127.0.0.1:${server.address().port}/`, served };
}

// The browser, started without any autoplay-policy flag; close() ends it
// and removes its profile.
export async function launchChromium(chromium, protocolTimeout) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "bramblewick-chromium-"));
  const flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`, "--use-gl=angle", "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader"];
  if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromium, headless: false, args: flags, ignoreDefaultArgs: true,
    userDataDir: profile, protocolTimeout });
  return {
    browser,
    close: async () => {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}
