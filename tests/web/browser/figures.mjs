// The web build's figures, measured in Debian's chromium, headless, with
// software WebGL, from a local server on 127.0.0.1; printed, with each
// bound beside its figure. Exit status 1 when a figure is out of bounds.
//   node figures.mjs --site build-web/site [--seconds 60] [--loads 5]
//     [--native build/bramblewick --web build-web/bramblewick.js --assets build/assets --rounds 3]
// The last line (the node build's autoplay beside the native one) is left
// out without --native. The page on a slow phone is frames.mjs's.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { timeFrames } from "./drive.mjs";
import { launchChromium, parseArgs, serveSite } from "./site.mjs";

const args = parseArgs(process.argv.slice(2));
const site = path.resolve(args.site || "build-web/site");
const chromium = args.chromium || "/usr/bin/chromium";
const seconds = Number(args.seconds || 60);
const loads = Number(args.loads || 5);
const rounds = Number(args.rounds || 3);

const { server, url } = await serveSite(site);
const { browser, close: closeBrowser } = await launchChromium(chromium, 180000);

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const quantile = (xs, q) => { const s = [...xs].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(q * s.length))]; };
const median = (xs) => quantile(xs, 0.5);
const rows = [];
let over = 0;
function figure(what, value, unit, bound, digits = 1) {
  const ok = bound === undefined || value <= bound;
  if (!ok) over++;
  const text = `${what}: ${value.toFixed(digits)} ${unit}` + (bound === undefined ? "" : ` (at most ${bound} ${unit}${ok ? "" : ", OVER"})`);
  rows.push(text);
  console.log(text);
}

const nodes = (page) => page.evaluate(() => (window.bramblewickNodes ? window.bramblewickNodes() : null));
async function waitFor(page, what, test, timeout = 60000) {
  const until = Date.now() + timeout;
  for (;;) {
    const g = await nodes(page);
    if (g && test(g)) return g;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}
const ready = (screen) => (g) => g.screen === screen && !g.state.fading;
async function tap(page, name) {
  const g = await nodes(page);
  const n = [...g.nodes].reverse().find((x) => x.name === name);
  const at = await page.evaluate((box) => {
    const b = document.getElementById("canvas").getBoundingClientRect();
    const v = window.Module.bramblewickView;
    return { x: b.left + ((box[0] + box[2] / 2) / v.width) * b.width, y: b.top + (1 - (box[1] + box[3] / 2) / v.height) * b.height };
  }, n.box);
  await page.mouse.click(at.x, at.y, { delay: 60 });
}

// The frames of `span` seconds on the running screen: the frame function's
// p99, and the animation frames missed (a gap between two frames of k
// display refreshes misses k - 1 of them; the refresh is the display's,
// headless chromium's 60 Hz).
async function frames(page, screen, span) {
  await page.evaluate(() => { window.bramblewickFrames.starts.length = 0; window.bramblewickFrames.spans.length = 0; });
  await sleep(span * 1000);
  const f = await page.evaluate(() => window.bramblewickFrames);
  const gaps = f.starts.slice(1).map((t, i) => t - f.starts[i]);
  const refresh = 1000 / 60;
  const missed = gaps.reduce((n, g) => n + Math.max(0, Math.round(g / refresh) - 1), 0);
  figure(`${screen}: frame function p99 over ${f.spans.length} frames`, quantile(f.spans, 0.99), "ms", 8, 2);
  figure(`${screen}: frame function median`, median(f.spans), "ms", undefined, 2);
  figure(`${screen}: animation frames missed over ${span} s (refresh ${refresh.toFixed(2)} ms)`,
    (100 * missed) / (gaps.length + missed), "%", 1, 2);
}

try {
  const size = (f) => fs.statSync(path.join(site, f)).size;
  // The packs are fetched after the game starts, all of them in time.
  const packs = fs.readdirSync(path.join(site, "packs")).filter((f) => f.endsWith(".pack")).map((f) => path.join("packs", f));
  const files = ["index.html", "game.js", "game.wasm", ...packs];
  figure("game.wasm", size("game.wasm") / 1e6, "MB", 3, 3);
  figure("game.js", size("game.js") / 1e3, "KB", 300, 1);
  figure("the whole download (index.html, game.js, game.wasm, the packs)", files.reduce((n, f) => n + size(f), 0) / 1e6, "MB", 12, 3);

  // Each load in a fresh browser context: nothing cached.
  const firsts = [];
  for (let i = 0; i < loads; i++) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1024, height: 768 });
    await page.evaluateOnNewDocument(timeFrames);
    await page.goto(url, { waitUntil: "domcontentloaded" });
    const first = await page.waitForFunction(() => window.bramblewickFrames.first, { polling: 20, timeout: 30000 });
    firsts.push(await first.jsonValue());
    await context.close();
  }
  figure(`page load to the first frame of the loading screen, median of ${loads} (${firsts.map((t) => t.toFixed(0)).join(", ")} ms)`,
    median(firsts), "ms", 1500, 0);

  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  await page.evaluateOnNewDocument(timeFrames);
  await page.goto(url, { waitUntil: "domcontentloaded" });
  await waitFor(page, "the home screen", ready("HelloWorld"));
  await sleep(1000);
  await frames(page, "home", seconds);
  await tap(page, "playButton");
  await waitFor(page, "the level select", ready("Levels"));
  await tap(page, "levelButtons[1]");
  await waitFor(page, "the play screen", ready("LevelsPlay"));
  await sleep(1000);
  await frames(page, "play", seconds);
  const g = await nodes(page);
  if (g.screen !== "LevelsPlay") throw new Error(`the play screen left for ${g.screen}`);
} finally {
  await closeBrowser();
  server.close();
}

// The harness's whole autoplay, native and under node, interleaved.
if (args.native) {
  const web = path.resolve(args.web || path.join(site, "..", "bramblewick.js"));
  const assets = path.resolve(args.assets || "build/assets");
  const run = (command) => {
    const t0 = process.hrtime.bigint();
    const r = spawnSync(command[0], [...command.slice(1), "--headless", "--autoplay", "--assets", assets], { stdio: "ignore" });
    if (r.status !== 0) throw new Error(`${command.join(" ")}: exit status ${r.status}`);
    return Number(process.hrtime.bigint() - t0) / 1e9;
  };
  const native = [], node = [];
  for (let i = 0; i < rounds; i++) {
    native.push(run([path.resolve(args.native)]));
    node.push(run([process.execPath, web]));
  }
  figure(`autoplay, native, median of ${rounds}`, median(native), "s", undefined, 2);
  figure(`autoplay, node build, median of ${rounds}`, median(node), "s", undefined, 2);
  figure("autoplay, node build against native", median(node) / median(native), "times as long", undefined, 2);
}
console.log(over ? `${over} figure(s) out of bounds` : "every figure in bounds");
process.exit(over ? 1 : 0);
