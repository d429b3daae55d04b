// The page installed and played offline, in Debian's chromium, headless:
// installable (the browser's own check), its icons, the service worker's
// cache of each build, a case played with the network gone, a new build
// taking over only once the old page closed, and a page killed while hidden
// losing nothing. Each part runs on a server of its own (a port, so an
// origin, with its own worker and caches) over a copy of the built site.
// Each check is named; the run stops at the first that fails (status 1).
//   node install.mjs --site build-web --out build-web/browser-test/install [--chromium /usr/bin/chromium]
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { expect, game, namedChecks, playCase, ready, sleep, tapNode, waitFor } from "./drive.mjs";
import { launchChromium, parseArgs, serveSite } from "./site.mjs";

const args = parseArgs(process.argv.slice(2));
const site = path.resolve(args.site || "build-web");
const out = path.resolve(args.out || path.join(site, "browser-test", "install"));
const chromium = args.chromium || "/usr/bin/chromium";
const source = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../..");
fs.rmSync(out, { recursive: true, force: true });
fs.mkdirSync(out, { recursive: true });

const run = namedChecks();
const { log, check } = run;
// Polls test() until it gives a true value, at most `timeout` ms.
async function until(what, test, timeout = 30000) {
  const end = Date.now() + timeout;
  let last;
  for (;;) {
    last = await test();
    if (last && last.ok !== false) return last;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}; last: ${JSON.stringify(last)}`);
    await sleep(100);
  }
}

// The worker's list as the build wrote it into sw.js.
const siteList = (dir) => JSON.parse(/const SITE = (\{.*\});/.exec(fs.readFileSync(path.join(dir, "sw.js"), "utf8"))[1]);
const built = siteList(site);

// A copy of the built site's files, with three packs of the test's own: one
// fetched before the worker controls the page, one after, one listed but
// gone from the server. sw.js is written anew by the build's tool.
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), "bramblewick-install-"));
const testPacks = ["packs/check-before.pack", "packs/check-after.pack"];
const gonePack = "packs/check-gone.pack";
function copySite(name) {
  const dir = path.join(tmp, name);
  for (const rel of [...built.core, ...built.packs]) {
    fs.mkdirSync(path.dirname(path.join(dir, rel)), { recursive: true });
    fs.copyFileSync(path.join(site, rel), path.join(dir, rel));
  }
  fs.mkdirSync(path.join(dir, "packs"), { recursive: true });
  for (const [i, rel] of [...testPacks, gonePack].entries()) fs.writeFileSync(path.join(dir, rel), Buffer.alloc(64 << 10, i + 1));
  writeWorker(dir);
  fs.rmSync(path.join(dir, gonePack));
  return dir;
}
function writeWorker(dir) {
  execFileSync("/usr/bin/python3", [path.join(source, "tools/web_sw.py"), dir, "--template", path.join(source, "web/sw.js")]);
  return siteList(dir);
}

const { browser, close: closeBrowser } = await launchChromium(chromium, 120000);
const errors = [];
const consoleLines = [];
async function openPage(viewport = { width: 1024, height: 768 }) {
  const page = await browser.newPage();
  page.on("console", (m) => {
    consoleLines.push(m.text());
    // The 404 of the pack the test took away is the test's own.
    const from = (m.location() && m.location().url) || "";
    if (m.type() === "error" && !from.endsWith(gonePack)) errors.push(`console: ${m.text()} (${from})`);
  });
  page.on("pageerror", (e) => errors.push(`page: ${e.message}`));
  await page.setViewport(viewport);
  return page;
}
const shot = (page, name) => page.screenshot({ path: path.join(out, `${name}.png`) });

// The page's view of the worker: its controller, and each bramblewick cache
// with the files in it (as paths under the site).
const workerState = (page) => page.evaluate(async () => {
  const state = { controlled: !!navigator.serviceWorker.controller, caches: {} };
  for (const name of await caches.keys()) {
    const keys = await (await caches.open(name)).keys();
    state.caches[name] = keys.map((r) => new URL(r.url).pathname.slice(1) || "./").sort();
  }
  return state;
});
// Waits until the page is controlled and its build's cache holds `files`.
async function cached(page, list, files, timeout = 60000) {
  const name = `bramblewick-${list.version}`;
  return until(`${name} to hold ${files.length} files`, async () => {
    const s = await workerState(page);
    const have = s.caches[name] || [];
    return { ok: s.controlled && files.every((f) => have.includes(f)), controlled: s.controlled,
      missing: files.filter((f) => !have.includes(f)), caches: Object.keys(s.caches), have };
  }, timeout);
}
const fetchText = (page, name) => page.evaluate((n) => fetch(n).then((r) => r.text()), name);
function stop(server) {
  server.closeAllConnections();
  return new Promise((resolve) => server.close(resolve));
}

const servers = [];
try {
  // --- the first visit, then a second one offline ---
  const first = copySite("first");
  const firstList = siteList(first);
  const a = await serveSite(first);
  servers.push(a.server);
  const page = await openPage();

  await check("the page registers its worker, which takes it over on the first visit", async () => {
    await page.goto(a.url, { waitUntil: "domcontentloaded" });
    await waitFor(page, "home", ready("HelloWorld"), 60000);
    const s = await until("the worker to control the page", async () => {
      const st = await workerState(page);
      return { ok: st.controlled, ...st };
    });
    expect(Object.keys(s.caches).length === 1, `caches: ${Object.keys(s.caches)}`);
  });
  await check("the browser takes the page for installable", async () => {
    const cdp = await page.createCDPSession();
    const r = await until("no installability errors", async () => {
      const e = await cdp.send("Page.getInstallabilityErrors");
      return { ok: e.installabilityErrors.length === 0, errors: e.installabilityErrors };
    }, 15000);
    const m = await cdp.send("Page.getAppManifest");
    expect(m.errors.length === 0 && m.url === `${a.url}manifest.webmanifest`, `manifest: ${JSON.stringify(m.errors)} at ${m.url}`);
    log(`installability errors: ${JSON.stringify(r.errors)}`);
    await cdp.detach();
  });
  await check("the manifest's icons, the favicon and the touch icon load at the sizes they claim", async () => {
    const icons = await page.evaluate(async () => {
      const manifest = await (await fetch(document.querySelector('link[rel="manifest"]').href)).json();
      const base = new URL("manifest.webmanifest", location.href);
      const list = manifest.icons.map((i) => ({ src: new URL(i.src, base).href, sizes: i.sizes, purpose: i.purpose }));
      for (const [rel, sizes] of [["icon", "32x32"], ["apple-touch-icon", "180x180"]])
        list.push({ src: document.querySelector(`link[rel="${rel}"]`).href, sizes, purpose: rel });
      for (const icon of list) {
        const img = new Image();
        img.src = icon.src;
        try {
          await img.decode();
          icon.got = `${img.naturalWidth}x${img.naturalHeight}`;
        } catch (e) {
          icon.got = `not loaded: ${e}`;
        }
      }
      return { list, manifest };
    });
    log(`icons: ${icons.list.map((i) => `${i.src.split("/").pop()} ${i.got} (${i.purpose})`).join(", ")}`);
    expect(icons.list.length >= 5 && icons.list.every((i) => i.got === i.sizes), JSON.stringify(icons.list));
    expect(icons.list.some((i) => i.purpose === "maskable"), "no maskable icon");
    expect(!("orientation" in icons.manifest), `orientation ${icons.manifest.orientation}`);
  });
  await check("persistent storage is asked once, its answer logged", async () => {
    const asked = consoleLines.filter((l) => /^Bramblewick: persistent storage /.test(l));
    expect(asked.length === 1, `logged: ${JSON.stringify(asked)}`);
    log(asked[0]);
  });
  await check("the worker's cache is bramblewick-<version> and holds the core", async () => {
    const s = await cached(page, firstList, firstList.core);
    expect(s.caches.length === 1 && s.caches[0] === `bramblewick-${firstList.version}`, `caches: ${s.caches}`);
    log(`bramblewick-${firstList.version}: ${s.have.length} files`);
  });
  await check("the worker's fill downloads no file the page had already", async () => {
    // index.html twice at most: the page's at ./, the worker's by its name.
    const twice = firstList.core.filter((f) => a.served[f] > fs.statSync(path.join(first, f)).size * (f === "index.html" ? 2 : 1));
    log(`served: ${Object.entries(a.served).map(([f, n]) => `${f} ${n}`).join(", ")}`);
    expect(twice.length === 0, `downloaded again: ${twice.join(", ")}`);
  });
  await check("a pack fetched before the worker controlled the page is kept once it does", async () => {
    // As on a first visit: fetched past the worker (a page it does not
    // control), then handed to it by the loader's call.
    const fresh = await openPage();
    await fresh.setBypassServiceWorker(true);
    await fresh.goto(a.url, { waitUntil: "domcontentloaded" });
    const got = await fresh.evaluate(async (rel) => {
      const r = await fetch(rel);
      const n = (await r.arrayBuffer()).byteLength;
      // Not an address, and one not of the site: nothing kept, nothing thrown.
      try {
        window.bramblewickInstall.fetched("http://[not an address");
        window.bramblewickInstall.fetched("no-such-file.txt");
      } catch (e) {
        return `thrown: ${e}`;
      }
      window.bramblewickInstall.fetched(rel);
      return n;
    }, testPacks[0]);
    expect(got === 64 << 10, `fetched ${got} bytes`);
    expect(consoleLines.some((l) => l.startsWith("Bramblewick: not an address to keep: http://[")), "no line for a bad address");
    await fresh.setBypassServiceWorker(false);
    const s = await until(`${testPacks[0]} in the cache`, async () => {
      const have = (await workerState(page)).caches[`bramblewick-${firstList.version}`];
      return { ok: have.includes(testPacks[0]), have };
    });
    expect(!s.have.includes("no-such-file.txt"), "a file not of the site kept");
    log(`${testPacks[0]}: ${a.served[testPacks[0]] / (64 << 10)} downloads`);
    await fresh.close();
  });
  await check("a pack fetched through the worker is kept whole; a missing one is not", async () => {
    const r = await page.evaluate(async (ok, gone) => {
      const one = await fetch(ok), two = await fetch(gone);
      return [one.status, (await one.arrayBuffer()).byteLength, two.status];
    }, testPacks[1], gonePack);
    expect(r[0] === 200 && r[1] === 64 << 10 && r[2] === 404, `responses: ${r}`);
    await cached(page, firstList, [...firstList.core, ...testPacks]);
    // The 404 had every chance to be stored: the next fetch from the cache
    // is asked for after it.
    await page.evaluate((ok) => fetch(ok).then((x) => x.arrayBuffer()), testPacks[1]);
    const s = await workerState(page);
    expect(!s.caches[`bramblewick-${firstList.version}`].includes(gonePack), `${gonePack} cached`);
  });
  await check("after a visit that fetched every pack, the cache holds the whole site", async () => {
    const every = [...firstList.core, ...firstList.packs.filter((p) => p !== gonePack)];
    const s = await cached(page, firstList, every, 60000);
    log(`${s.have.length} files cached for offline play`);
    await page.close();
  });
  await check("offline, the second visit plays case 1 to its stars", async () => {
    await stop(a.server);
    const offline = await openPage();
    await offline.setOfflineMode(true);
    const failed = [];
    offline.on("requestfailed", (r) => failed.push(`${r.url()} ${r.failure() && r.failure().errorText}`));
    await offline.goto(a.url, { waitUntil: "domcontentloaded" });
    await waitFor(offline, "home, offline", ready("HelloWorld"), 60000);
    await sleep(300);
    await shot(offline, "01-offline-home");
    await tapNode(offline, "playButton");
    await waitFor(offline, "the level select, offline", ready("Levels"));
    await shot(offline, "02-offline-levels");
    const { score, stars } = await playCase(offline, 1);
    await sleep(500);
    await shot(offline, "03-offline-line-up");
    log(`offline: score ${score}, ${stars} stars`);
    expect(failed.length === 0, `requests failed offline: ${failed.join(", ")}`);
    await offline.close();
  });
  await check("offline, another page of the site opens the start page at its own address", async () => {
    const offline = await openPage();
    await offline.setOfflineMode(true);
    await offline.goto(`${a.url}cases/1?from=a-link`, { waitUntil: "domcontentloaded" });
    await waitFor(offline, "home, offline", ready("HelloWorld"), 60000);
    expect(offline.url() === a.url, `at ${offline.url()}`);
    await offline.close();
  });

  // --- a new build while a page of the old one is open ---
  const next = copySite("next");
  const oldList = siteList(next);
  const b = await serveSite(next);
  servers.push(b.server);
  const marker = "<!-- the next build -->";
  const oldPage = await openPage();
  let newList;
  await check("a new build waits while a page of the old one is open, which its old cache serves", async () => {
    await oldPage.goto(b.url, { waitUntil: "domcontentloaded" });
    await waitFor(oldPage, "home", ready("HelloWorld"), 60000);
    await cached(oldPage, oldList, oldList.core);
    fs.appendFileSync(path.join(next, "index.html"), `${marker}\n`);
    newList = writeWorker(next);
    expect(newList.version !== oldList.version, "the same version after a change");
    // A second page of the site: the browser looks for a new worker.
    log("the next build written");
    const second = await openPage();
    await second.goto(b.url, { waitUntil: "domcontentloaded" });
    await second.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    const s = await cached(second, oldList, oldList.core);
    await until("the new build's cache filled while it waits", async () => {
      const st = await workerState(second);
      const w = await second.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => !!r.waiting));
      const have = st.caches[`bramblewick-${newList.version}`] || [];
      return { ok: w && newList.core.every((f) => have.includes(f)), waiting: w, caches: Object.keys(st.caches) };
    });
    log("the next build waiting");
    const served = await Promise.all([oldPage, second].map((p) => fetchText(p, "index.html")));
    const shown = await second.content();
    expect(served.every((t) => !t.includes(marker)) && !shown.includes("the next build"), "a page of the old build got the new index.html");
    expect(s.caches.includes(`bramblewick-${oldList.version}`), `caches: ${s.caches}`);
    // The old page plays on, from its old cache.
    await oldPage.bringToFront();
    await waitFor(oldPage, "the old page in front", (h) => !h.background, 5000);
    await tapNode(oldPage, "playButton");
    await waitFor(oldPage, "the old page's level select", ready("Levels"));
    await second.close();
  });
  await check("once the old pages closed, the new build's cache replaces the old one whole", async () => {
    const blank = await openPage();
    await oldPage.close();
    let page3 = null;
    await until("a page of the new build", async () => {
      if (page3) await page3.close();
      page3 = await openPage();
      await page3.goto(b.url, { waitUntil: "domcontentloaded" });
      return (await page3.content()).includes("the next build");
    }, 30000);
    const s = await cached(page3, newList, newList.core);
    expect(s.caches.length === 1 && s.caches[0] === `bramblewick-${newList.version}`, `caches: ${s.caches}`);
    await waitFor(page3, "home of the new build", ready("HelloWorld"), 60000);
    await shot(page3, "04-new-build-home");
    await page3.close();
    await blank.close();
  });

  // --- a hidden page discarded: killed, no unload ---
  await check("a hint spent, the page hidden and killed without unload: the hint stays spent", async () => {
    const p = await openPage();
    await p.evaluateOnNewDocument(() => {
      for (const type of ["pagehide", "unload", "beforeunload", "freeze"])
        window.addEventListener(type, () => localStorage.setItem("bramblewick-test/" + type, "1"));
    });
    await p.goto(b.url, { waitUntil: "domcontentloaded" });
    await waitFor(p, "home", ready("HelloWorld"), 60000);
    await tapNode(p, "playButton");
    await waitFor(p, "the level select", ready("Levels"));
    await tapNode(p, "levelButtons[1]");
    const g = await waitFor(p, "the play screen", ready("LevelsPlay"));
    const before = g.state.HINTS;
    expect(before > 0, "no hints to spend");
    await tapNode(p, "hintButton");
    await waitFor(p, "a hint spent", (h) => h.state.HINTS === before - 1, 5000);
    const other = await openPage();
    await other.bringToFront();
    const hidden = await p.evaluate(() => document.visibilityState);
    const crashed = new Promise((resolve) => p.once("error", resolve));
    const cdp = await p.createCDPSession();
    cdp.send("Page.crash").catch(() => {});
    await Promise.race([crashed, sleep(15000).then(() => { throw new Error("the page did not crash"); })]);
    await p.close().catch(() => {});
    const again = await openPage();
    await again.goto(b.url, { waitUntil: "domcontentloaded" });
    const h = await waitFor(again, "home after the crash", ready("HelloWorld"), 60000);
    const ran = await again.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith("bramblewick-test/")));
    log(`killed while ${hidden}; events that ran: ${ran.join(", ") || "none"}; hints ${before} before, ${h.state.HINTS} after`);
    expect(h.state.HINTS === before - 1, `HINTS ${h.state.HINTS} after the crash, ${before} before the hint`);
    expect(!ran.includes("bramblewick-test/unload") && !ran.includes("bramblewick-test/pagehide"), `unload ran: ${ran}`);
    await shot(again, "05-after-the-crash");
    await again.close();
    await other.close();
  });
  await check("no error in the console", async () => {
    expect(errors.length === 0, errors.join("\n"));
  });
} catch (e) {
  if (!run.failures) { run.failures++; log(`FAIL ${e && e.stack ? e.stack : e}`); }
  if (errors.length) log(`console errors:\n${errors.join("\n")}`);
} finally {
  await closeBrowser();
  for (const s of servers) if (s.listening) await stop(s);
  fs.rmSync(tmp, { recursive: true, force: true });
}
log(run.failures ? "install tests failed" : "install tests passed");
process.exit(run.failures ? 1 : 0);
