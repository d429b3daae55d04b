// The page as a phone player meets it: from an empty cache over a throttled
// mobile link, from a host that serves compressed files, and when a
// download fails. Each check is named; the run stops at the first that fails
// and exits with status 1. Screenshots go to the output folder.
//   node load.mjs --site build-web/site --out DIR [--chromium /usr/bin/chromium] [--figures]
// The bounds are the page's targets with a margin of 50 % for a busy
// machine; --figures prints the measured figures only (BENCH.md).
import fs from "node:fs";
import path from "node:path";
import { expect, game, namedChecks, ready, sleep, tapNode, timeFrames, waitFor } from "./drive.mjs";
import { launchChromium, parseArgs, serveSite } from "./site.mjs";

const args = parseArgs(process.argv.slice(2));
const site = path.resolve(args.site || "build-web/site");
const out = path.resolve(args.out || "build-web/browser-test/load");
const chromium = args.chromium || "/usr/bin/chromium";
const onlyFigures = "figures" in args;
fs.rmSync(out, { recursive: true, force: true });
fs.mkdirSync(out, { recursive: true });

const MARGIN = 1.5;
// The mobile profile of page-speed tools (a mid-range phone) and "slow 4G".
const PROFILES = {
  mobile: { latency: 150, downloadThroughput: 200000, uploadThroughput: 84375, cpu: 4 },
  "slow 4G": { latency: 562.5, downloadThroughput: 180000, uploadThroughput: 84375, cpu: 4 },
};

const { browser, close: closeBrowser } = await launchChromium(chromium, 180000);
const run = namedChecks();
const { log, check } = run;
const shot = (page, name) => page.screenshot({ path: path.join(out, `${name}.png`) });
function bound(what, value, limit, unit) {
  log(`${what}: ${value.toFixed(unit === "MB" ? 3 : 0)} ${unit} (target ${limit} ${unit}${unit === "MB" ? "" : `, at most ${(limit * MARGIN).toFixed(0)} here`})`);
  if (!onlyFigures) expect(value <= (unit === "MB" ? limit : limit * MARGIN), `${what}: ${value} ${unit}`);
}

// A page in a context of its own (nothing cached), its network and CPU
// throttled through the DevTools protocol before it navigates.
async function freshPage(profile, viewport = { width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 2 }) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  await page.evaluateOnNewDocument(timeFrames);
  if (profile) {
    const cdp = await page.createCDPSession();
    await cdp.send("Network.enable");
    await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
    await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: profile.latency,
      downloadThroughput: profile.downloadThroughput, uploadThroughput: profile.uploadThroughput });
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: profile.cpu });
  }
  return { page, context };
}
// What the page itself measured: the poster's paint, the game's first frame,
// and the bytes that came before that frame (as sent, compressed).
const pageTimes = (page) => page.evaluate(() => {
  const poster = (window.posterPaints || []).find((e) => e.identifier === "poster");
  const first = window.bramblewickFrames.first;
  const nav = performance.getEntriesByType("navigation")[0];
  const before = performance.getEntriesByType("resource").filter((r) => r.startTime < first);
  return {
    poster: poster ? poster.renderTime || poster.loadTime : null,
    first,
    bytes: (nav ? nav.transferSize : 0) + before.reduce((n, r) => n + r.transferSize, 0),
    files: before.map((r) => r.name.replace(/^.*\//, "")),
    waits: window.bramblewickWaits,
  };
});
// Element timing is reported to an observer; one set up early keeps it.
const watchPoster = () => {
  window.posterPaints = [];
  new PerformanceObserver((list) => { window.posterPaints.push(...list.getEntries()); }).observe({ type: "element", buffered: true });
};

const compressed = await serveSite(site, { compressed: true });
try {
  for (const [name, profile] of Object.entries(PROFILES)) {
    await check(`the ${name} profile: the poster, the first frame, the bytes before it${name === "mobile" ? ", the home screen and case 1" : ""}`, async () => {
      const { page, context } = await freshPage(profile);
      await page.evaluateOnNewDocument(watchPoster);
      await page.goto(compressed.url, { waitUntil: "domcontentloaded" });
      await page.waitForFunction(() => window.bramblewickFrames && window.bramblewickFrames.first, { polling: 50, timeout: onlyFigures ? 240000 : 60000 });
      const t = await pageTimes(page);
      if (name === "mobile") await shot(page, "01-first-frame-mobile");
      if (t.poster === null) log(`${name}: no poster painted`);
      if (!onlyFigures) expect(t.poster !== null, "the poster was never painted");
      if (t.poster !== null) bound(`${name}: the poster shown`, t.poster, 1500, "ms");
      bound(`${name}: the game's first frame`, t.first, name === "mobile" ? 5000 : 8000, "ms");
      bound(`${name}: bytes on the wire before it (${t.files.join(", ")})`, t.bytes / 1e6, 1, "MB");
      if (name === "mobile") {
        const home = await waitFor(page, "the home screen", ready("HelloWorld"), onlyFigures ? 240000 : 60000);
        const at = await page.evaluate(() => performance.now());
        bound("mobile: the home screen after the first frame", at - t.first, 11100, "ms");
        expect(!home.held, "held on the home screen");
        const waits = await page.evaluate(() => window.bramblewickWaits || []);
        log(`mobile: the game waited for packs ${JSON.stringify(waits)}`);
        if (!onlyFigures) expect(!waits.some((w) => w.names.includes("front")), "the loading screen waited for the home screen's pack");
        await shot(page, "02-home-mobile");
        await tapNode(page, "playButton", true);
        await waitFor(page, "the level select", ready("Levels"), 30000);
        const tapped = await page.evaluate(() => performance.now());
        await tapNode(page, "levelButtons[1]", true);
        await waitFor(page, "case 1's play screen", (g) => g.screen === "LevelsPlay", 60000);
        const built = await page.evaluate(() => performance.now());
        bound("mobile: case 1's play screen built after the touch", built - tapped, 2000, "ms");
        const packs = await page.evaluate(() => (window.bramblewickPacks ? window.bramblewickPacks() : []));
        log(`mobile: packs then: ${packs.map((p) => `${p.name} ${p.state}`).join(", ")}`);
      }
      await context.close();
    });
    if (onlyFigures) continue;
  }
  if (!onlyFigures) {
    await check("a compressed host: every file arrives encoded, and the page plays", async () => {
      const { page, context } = await freshPage(null, { width: 1024, height: 768 });
      const encodings = {};
      page.on("response", (r) => {
        if (r.url().startsWith(compressed.url)) encodings[r.url().replace(compressed.url, "")] = r.headers()["content-encoding"] || "none";
      });
      await page.goto(compressed.url, { waitUntil: "domcontentloaded" });
      await waitFor(page, "the home screen", ready("HelloWorld"), 60000);
      await page.waitForFunction(() => window.bramblewickPacks().every((p) => p.state === "in"), { polling: 100, timeout: 60000 });
      const plain = Object.entries(encodings).filter(([, e]) => e !== "br");
      expect(plain.length === 0, `not encoded: ${JSON.stringify(plain)}`);
      log(`encoded: ${Object.keys(encodings).length} files, all br`);
      await context.close();
    });

    // Each file the game starts with, and a pack, failing once: a 404, or a
    // connection reset half-way.
    for (const kind of ["404", "reset"])
      for (const file of ["game.js", "game.wasm", "boot"]) {
        await check(`${file} failing (${kind}): a message naming it, and a retry that plays`, async () => {
          const host = await serveSite(site, { fault: (name, n) => (n === 1 && (name === file || name.startsWith(`packs/${file}.`)) ? kind : null) });
          const { page, context } = await freshPage(null, { width: 1024, height: 768 });
          await page.goto(host.url, { waitUntil: "domcontentloaded" });
          await page.waitForFunction(() => getComputedStyle(document.getElementById("failed")).display !== "none", { polling: 50, timeout: 30000 });
          const text = await page.$eval("#failed", (e) => e.innerText);
          expect(text.includes(file === "boot" ? "packs/boot." : file), `the message does not name ${file}: ${text}`);
          expect(await page.$eval("#retry", (e) => e.offsetWidth > 0), "no retry button");
          if (kind === "404") await shot(page, `03-failed-${file}`);
          log(`${file} ${kind}: "${text.replace(/\s+/g, " ").trim()}"`);
          await page.click("#retry");
          await waitFor(page, "the loading screen after the retry", (g) => g.screen === "LoadingScreen" || g.screen === "HelloWorld", 30000);
          await context.close();
          host.server.close();
        });
      }

    await check("a case's pack failing in the background: told without stopping the game, and fetched again", async () => {
      const host = await serveSite(site, { fault: (name, n) => (n === 1 && name.startsWith("packs/case3.") ? "404" : null) });
      const { page, context } = await freshPage(null, { width: 1024, height: 768 });
      await page.goto(host.url, { waitUntil: "domcontentloaded" });
      await page.waitForFunction(() => getComputedStyle(document.getElementById("notice")).display !== "none", { polling: 50, timeout: 30000 });
      const text = await page.$eval("#notice", (e) => e.innerText);
      expect(/Case 3/.test(text) && text.includes("404"), `notice: ${text}`);
      const g = await game(page);
      expect(!g.held && !g.background, "the game stopped for a pack it does not need yet");
      await shot(page, "04-notice-case3");
      await page.click("#noticeRetry");
      await page.waitForFunction(() => window.bramblewickPacks().find((p) => p.name === "case3").state === "in", { polling: 50, timeout: 30000 });
      await context.close();
      host.server.close();
    });

    await check("a case chosen before its pack is in: the game waits over a progress bar, its clock still, then plays", async () => {
      let release;
      const stalled = new Promise((r) => { release = r; });
      let resets = 0;
      // Case 1's pack: held back, then dropped once, then served.
      const host = await serveSite(site, { fault: (name) => {
        if (!name.startsWith("packs/case1.")) return null;
        if (resets++ === 0) return stalled.then(() => "reset");
        return null;
      } });
      const { page, context } = await freshPage(null, { width: 1024, height: 768 });
      await page.goto(host.url, { waitUntil: "domcontentloaded" });
      await waitFor(page, "the home screen", ready("HelloWorld"), 60000);
      await tapNode(page, "playButton");
      await waitFor(page, "the level select", ready("Levels"), 30000);
      await tapNode(page, "levelButtons[1]");
      const held = await waitFor(page, "the hold", (g) => g.held, 5000);
      expect(held.screen === "Levels", `held on ${held.screen}`);
      await page.waitForFunction(() => getComputedStyle(document.getElementById("wait")).display !== "none", { polling: 50, timeout: 5000 });
      const text = await page.$eval("#wait", (e) => e.innerText);
      expect(/case 1/i.test(text), `the overlay says: ${text}`);
      await shot(page, "05-waiting-case1");
      const ticks = held.runningTicks;
      await sleep(500);
      expect((await game(page)).runningTicks === ticks, "the game's clock ran while it waited");
      release();
      await page.waitForFunction(() => getComputedStyle(document.getElementById("failed")).display !== "none", { polling: 50, timeout: 30000 });
      const failedText = await page.$eval("#failed", (e) => e.innerText);
      expect(/Case 1/.test(failedText), `failure says: ${failedText}`);
      await shot(page, "06-failed-case1");
      await page.click("#retry");
      const g = await waitFor(page, "case 1's play screen", (h) => h.screen === "LevelsPlay" && !h.held, 30000);
      expect(g.state.members && g.runningTicks >= ticks, "the play screen");
      await waitFor(page, "the play screen ready", ready("LevelsPlay"), 10000);
      expect(await page.$eval("#wait", (e) => getComputedStyle(e).display === "none"), "the overlay stays over the play screen");
      await shot(page, "07-case1-after-wait");
      await context.close();
      host.server.close();
    });
  }
} catch (e) {
  if (!run.failures) { run.failures++; log(`FAIL ${e && e.stack ? e.stack : e}`); }
} finally {
  await closeBrowser();
  compressed.server.close();
}
log(run.failures ? "load tests failed" : "load tests passed");
process.exit(run.failures ? 1 : 0);
