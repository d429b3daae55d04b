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

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".pack": "application/octet-stream",
  ".webmanifest": "application/manifest+json", ".png": "image/png", ".json": "application/json" };

// Serves the folder on a free port of 127.0.0.1; served[name] counts the
// bytes sent of each file (as sent: compressed where they were; a 304, to a
// request that has the same copy already, sends none). Options:
//  - compressed: a request for FILE is answered with FILE.br or FILE.gz
//    (Content-Encoding: br or gzip) when the browser takes it and the copy
//    is there, as a host that serves precompressed files does;
//  - fault(name, n): called for the n-th request (from 1) of each file;
//    "404" answers 404, "reset" sends the headers and half the body and then
//    drops the connection; anything else serves the file. A promise holds
//    the answer until it settles, and its value is the fault.
// Resolves to { server, url, served, requests }; requests lists each
// request's name and the time it ended, in ms since the server started.
export async function serveSite(site, options = {}) {
  const served = {};
  const counts = {};
  const requests = [];
  const t0 = Date.now();
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname).replace(/^\/+/, "") || "index.html";
    const file = path.join(site, path.normalize(name));
    if (!file.startsWith(site) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    counts[name] = (counts[name] || 0) + 1;
    const asked = options.fault ? options.fault(name, counts[name]) : null;
    // A promise holds the answer until it settles, to what it settles to.
    Promise.resolve(asked).then((fault) => answer(req, res, name, file, fault));
  });
  function answer(req, res, name, file, fault) {
    if (fault === "404") {
      res.writeHead(404, { "Content-Type": "text/plain" });
      res.end("not here today");
      requests.push({ name, fault, t: Date.now() - t0 });
      return;
    }
    // As a static host does: the file's time, and a 304 (no body) to a
    // request that has the same copy already.
    const modified = new Date(Math.floor(fs.statSync(file).mtime.getTime() / 1000) * 1000);
    const since = Date.parse(req.headers["if-modified-since"] || "");
    if (!Number.isNaN(since) && since >= modified.getTime()) {
      res.writeHead(304, { "Last-Modified": modified.toUTCString() });
      res.end();
      return;
    }
    let body = file;
    const headers = { "Content-Type": types[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-cache",
      "Last-Modified": modified.toUTCString() };
    if (options.compressed) {
      const accepted = (req.headers["accept-encoding"] || "").split(",").map((e) => e.split(";")[0].trim());
      for (const [encoding, suffix] of [["br", ".br"], ["gzip", ".gz"]])
        if (accepted.includes(encoding) && fs.existsSync(file + suffix)) {
          body = file + suffix;
          headers["Content-Encoding"] = encoding;
          break;
        }
      headers.Vary = "Accept-Encoding";
    }
    const size = fs.statSync(body).size;
    headers["Content-Length"] = size;
    res.writeHead(200, headers);
    if (fault === "reset") {
      const half = fs.readFileSync(body).subarray(0, Math.floor(size / 2));
      res.write(half, () => setTimeout(() => res.socket && res.socket.destroy(), 50));
      served[name] = (served[name] || 0) + half.length;
      requests.push({ name, fault, t: Date.now() - t0 });
      return;
    }
    served[name] = (served[name] || 0) + size;
    const stream = fs.createReadStream(body);
    stream.pipe(res);
    res.on("finish", () => requests.push({ name, t: Date.now() - t0 }));
  }
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { server, url: `http://127.0.0.1:${server.address().port}/`, served, requests };
}

// The browser, started without any autoplay-policy flag; extraFlags are
// added to its own (a script's, e.g. WebGL turned off). close() ends it and
// removes its profile.
export async function launchChromium(chromium, protocolTimeout, extraFlags = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "bramblewick-chromium-"));
  const flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`, "--use-gl=angle", "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader", ...extraFlags];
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
