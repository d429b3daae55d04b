// The page's view when the page changes size: a phone turned, its address
// bar shown or hidden, a desktop window made larger. The game keeps the view
// it launched with and its state, while the canvas draws at the page's new
// size in device pixels: its drawing size is its CSS size times the device
// pixel ratio, held to at most 2 (a phone of ratio 3 draws at 2 and the
// browser scales it up), a screenshot is as sharp as a page opened at that
// size, and a tap still lands on its node. Held upright a phone asks to be turned and the
// game stops meanwhile; a tablet held upright plays. Each check is named; the
// run stops at the first that fails and exits with status 1. Screenshots go
// to the output folder.
//   node view.mjs --site build-web/site --out build-web/browser-test/view [--chromium /usr/bin/chromium]
import fs from "node:fs";
import path from "node:path";
import { expect, findObject, game, namedChecks, ready, sleep, tapNode, waitFor } from "./drive.mjs";
import { sharpness } from "./sharpness.mjs";
import { launchChromium, parseArgs, serveSite } from "./site.mjs";

const args = parseArgs(process.argv.slice(2));
const site = path.resolve(args.site || "build-web");
const out = path.resolve(args.out || path.join(site, "browser-test", "view"));
const chromium = args.chromium || "/usr/bin/chromium";
fs.rmSync(out, { recursive: true, force: true });
fs.mkdirSync(out, { recursive: true });

const { server, url } = await serveSite(site);
let browser = null, closeBrowser = async () => {};

const errors = [];
const run = namedChecks();
const { log, check } = run;

const phone = (width, height) => ({ width, height, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
const desktop = (width, height, deviceScaleFactor = 1) => ({ width, height, deviceScaleFactor });

// A page of its own browser context: one game runs per origin and context
// (web/tabs.js), so a page opened fresh beside another plays too.
async function openPage(viewport) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.once("close", () => context.close().catch(() => {}));
  page.on("pageerror", (e) => errors.push(`page: ${e.message}`));
  page.on("console", (m) => { if (m.type() === "error") errors.push(`console: ${m.text()}`); });
  await page.setViewport(viewport);
  await page.goto(url, { waitUntil: "domcontentloaded" });
  await waitFor(page, "the home screen", ready("HelloWorld"), 60000);
  return page;
}
async function shot(page, name) { await page.bringToFront(); await page.screenshot({ path: path.join(out, `${name}.png`) }); }

// The canvas as the page shows it: its drawing size, its CSS box, the
// device pixel ratio, and whether the turn message shows.
const canvasNow = (page) => page.evaluate(() => {
  const c = document.getElementById("canvas");
  const b = c.getBoundingClientRect();
  return { w: c.width, h: c.height, css: [b.left, b.top, b.width, b.height], dpr: window.devicePixelRatio,
    turn: getComputedStyle(document.getElementById("turn")).display !== "none", view: window.Module.bramblewickView };
});
// The most device pixels a CSS pixel draws (backends/web/WebDrawingBuffer.h).
const MOST_DENSITY = 2;
// The drawing buffer of a CSS box at a device pixel ratio: the ratio held
// to MOST_DENSITY. SDL's software renderer (no WebGL) draws at the CSS size
// itself (a ratio of 1).
const deviceSize = (css, ratio) => css.map((n) => Math.round(n * Math.min(ratio, MOST_DENSITY)));
const atDeviceSize = (c, ratio = c.dpr) => {
  const [w, h] = deviceSize([c.css[2], c.css[3]], ratio);
  return Math.abs(c.w - w) <= 1 && Math.abs(c.h - h) <= 1;
};
const describe = (c) => `canvas ${c.w}x${c.h}, its CSS box ${c.css[2]}x${c.css[3]} at ${c.dpr}x`;

// The page's size changed: the canvas draws at its CSS size times the
// device pixel ratio (or `ratio`), within a bounded wait for the page's
// resize to land.
async function followsTo(page, viewport, what, ratio) {
  await page.setViewport(viewport);
  const until = Date.now() + 10000;
  let c;
  for (;;) {
    c = await canvasNow(page);
    const boxFits = Math.abs(c.css[2] - Math.floor(Math.min(viewport.width / 4, viewport.height / 3)) * 4) <= 1;
    if (boxFits && atDeviceSize(c, ratio)) break;
    if (Date.now() > until) throw new Error(`${what}: ${describe(c)}, not at the device's size`);
    await sleep(50);
  }
  await sleep(300); // a few frames drawn at the new size
  if (!c.turn) await drawnToEdges(page, what);
  return c;
}

// The drawing fills the canvas: each quarter of a screenshot of the canvas's
// box shows more than a few colours, so a view drawn into one corner of a
// larger drawing buffer (the renderer not told of its new size) fails.
async function drawnToEdges(page, what) {
  const [x, y, w, h] = (await canvasNow(page)).css;
  await page.bringToFront();
  const png = await page.screenshot({ clip: { x, y, width: w, height: h }, encoding: "base64" });
  const colours = await page.evaluate(async (data) => {
    const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${data}`)).blob());
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const ctx = canvas.getContext("2d");
    ctx.drawImage(bitmap, 0, 0);
    const px = ctx.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const seen = [new Set(), new Set(), new Set(), new Set()];
    for (let row = 0; row < bitmap.height; row += 3)
      for (let col = 0; col < bitmap.width; col += 3) {
        const i = (row * bitmap.width + col) * 4;
        seen[(row < bitmap.height / 2 ? 0 : 2) + (col < bitmap.width / 2 ? 0 : 1)].add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
      }
    return seen.map((q) => q.size);
  }, png);
  expect(colours.every((n) => n > 20), `${what}: colours by quarter of the canvas ${colours}`);
}

// The level select, still: its buttons' labels are the text measured.
async function toLevels(page, touch) {
  await tapNode(page, "playButton", touch);
  await waitFor(page, "the level select", ready("Levels"), 20000);
  await sleep(1500); // its buttons settle in
}
// The same screen in a page opened fresh at that size, as sharp within 4 %.
// The fresh page's buffer is held to the same density as this one's, so at
// a ratio of 3 both draw at 2 and the browser scales both alike: what this
// catches is a buffer left at another size (the launch's, after a turn),
// which the browser scales more and blurs.
async function asSharpAsFresh(page, viewport, name, touch) {
  const fresh = await openPage(viewport);
  try {
    await toLevels(fresh, touch);
    const mine = await sharpness(page), theirs = await sharpness(fresh);
    await shot(page, `${name}-changed`);
    await shot(fresh, `${name}-fresh`);
    log(`${name}: sharpness ${mine.mean.toFixed(3)} over ${mine.size}, fresh ${theirs.mean.toFixed(3)} over ${theirs.size}`);
    expect(mine.size[0] === theirs.size[0] && mine.size[1] === theirs.size[1], `screenshots ${mine.size} and ${theirs.size}`);
    expect(Math.abs(mine.mean / theirs.mean - 1) <= 0.04,
      `sharpness ${mine.mean.toFixed(3)} against ${theirs.mean.toFixed(3)} on a page opened at ${viewport.width}x${viewport.height}`);
  } finally {
    await fresh.close();
    await page.bringToFront();
  }
}

// Held upright: the message shows and the game's clock stands still.
async function stopsUpright(page) {
  const g = await waitFor(page, "the game in the background", (h) => h.background && (h.coveredBy & 4) !== 0, 5000);
  const c = await canvasNow(page);
  expect(c.turn, "no turn message");
  await sleep(500);
  const later = await game(page);
  expect(later.runningTicks === g.runningTicks, `the clock ran upright: ${g.runningTicks} then ${later.runningTicks}`);
  expect(later.background && !later.musicPlaying, `upright: background ${later.background}, music playing ${later.musicPlaying}`);
}
// Turned back: no message, and the clock runs again.
async function runsAgain(page) {
  const g = await waitFor(page, "the game out of the background", (h) => !h.background && h.coveredBy === 0, 5000);
  expect(!(await canvasNow(page)).turn, "the turn message still shows");
  await waitFor(page, "the clock running", (h) => h.runningTicks > g.runningTicks, 5000);
}
// The state a change of size must keep: the screen, the score, the finds.
const stateOf = (g) => JSON.stringify({ screen: g.screen, score: g.state.score, found: g.state.members && g.state.members.foundFlags });

try {
  ({ browser, close: closeBrowser } = await launchChromium(chromium, 120000));

  // --- a phone: the address bar, then a turn upright and back ---
  let page = await openPage(phone(844, 390));
  await check("a phone's page launches at the device's size, held to 2 pixels a CSS pixel", async () => {
    const c = await canvasNow(page);
    log(`844x390 at 3x: ${describe(c)}, view ${c.view.width}x${c.view.height}`);
    expect(c.view.width === 520 && c.view.height === 390, `view ${c.view.width}x${c.view.height}`);
    expect(c.w === 1040 && c.h === 780 && !c.turn, describe(c));
  });
  // The drawing buffer at each ratio: the CSS box times the ratio up to 2,
  // and at 2 times the box above it; the drawing fills it.
  for (const [ratio, w, h] of [[1, 520, 390], [1.5, 780, 585], [2, 1040, 780], [2.625, 1040, 780], [3, 1040, 780]])
    await check(`a phone at ${ratio}x draws its 520x390 CSS pixels in ${w}x${h}`, async () => {
      const at = await openPage({ ...phone(844, 390), deviceScaleFactor: ratio });
      try {
        const c = await canvasNow(at);
        log(`844x390 at ${ratio}x: ${describe(c)}`);
        expect(c.css[2] === 520 && c.css[3] === 390 && c.w === w && c.h === h, describe(c));
        await sleep(300); // a few frames drawn
        await drawnToEdges(at, `at ${ratio}x`);
        if (ratio === 3) await shot(at, "ratio-3");
      } finally {
        await at.close();
        await page.bringToFront();
      }
    });
  await toLevels(page, true);
  await check("the address bar shown (844x390 to 844x360) redraws at the device's size", async () => {
    const before = stateOf(await game(page));
    const c = await followsTo(page, phone(844, 360), "844x360");
    log(`844x360: ${describe(c)}`);
    expect(stateOf(await game(page)) === before, "the state changed");
    await asSharpAsFresh(page, phone(844, 360), "bar-shown", true);
  });
  await check("the address bar hidden again (844x360 to 844x390) redraws at the device's size", async () => {
    const c = await followsTo(page, phone(844, 390), "844x390");
    log(`844x390: ${describe(c)}`);
    await asSharpAsFresh(page, phone(844, 390), "bar-hidden", true);
  });
  await check("after the address bar a tap opens the case", async () => {
    await tapNode(page, "levelButtons[1]", true);
    await waitFor(page, "the play screen", ready("LevelsPlay"), 60000);
    await findObject(page, true);
  });
  await check("a phone turned upright (844x390 to 390x844) asks to turn back, its clock stopped", async () => {
    const before = stateOf(await game(page));
    const c = await followsTo(page, phone(390, 844), "390x844");
    log(`390x844: ${describe(c)}`);
    await stopsUpright(page);
    await shot(page, "upright");
    expect(stateOf(await game(page)) === before, "the state changed");
  });
  await check("turned back (390x844 to 844x390) it plays on at the device's size, a tap finds an object", async () => {
    const before = stateOf(await game(page));
    const c = await followsTo(page, phone(844, 390), "844x390");
    log(`844x390 again: ${describe(c)}`);
    await runsAgain(page);
    expect(stateOf(await game(page)) === before, "the state changed");
    await shot(page, "turned-back");
    await findObject(page, true);
  });
  await check("the address bar shown on the play screen keeps its finds, a tap finds an object", async () => {
    const before = stateOf(await game(page));
    await followsTo(page, phone(844, 360), "844x360");
    expect(stateOf(await game(page)) === before, "the state changed");
    await findObject(page, true);
    await shot(page, "play-bar-shown");
  });
  await page.close();

  // --- a phone opened upright, then turned ---
  page = await (await browser.createBrowserContext()).newPage();
  await page.setViewport(phone(390, 844));
  await page.goto(url, { waitUntil: "domcontentloaded" });
  await check("a phone opened upright asks to turn, its game in the background", async () => {
    // Its loading screen waits, in the background, for the turn.
    await waitFor(page, "the game", (g) => g.screen, 60000);
    await stopsUpright(page);
    await shot(page, "opened-upright");
    const c = await canvasNow(page);
    expect(c.view.width === 520 && c.view.height === 390, `view ${c.view.width}x${c.view.height}: not measured turned`);
  });
  await check("opened upright and turned, it plays at the device's size", async () => {
    const c = await followsTo(page, phone(844, 390), "844x390");
    await runsAgain(page);
    log(`844x390: ${describe(c)}`);
    await waitFor(page, "the home screen", ready("HelloWorld"), 20000);
    await toLevels(page, true);
    // A buffer left at the launch's upright size would be scaled up, blurred.
    await asSharpAsFresh(page, phone(844, 390), "opened-upright-turned", true);
  });
  await page.close();

  // --- a tablet held upright plays upright ---
  page = await openPage({ width: 820, height: 1180, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await check("a tablet upright (820x1180) plays without the turn message", async () => {
    const c = await canvasNow(page);
    log(`820x1180 at 2x: ${describe(c)}, view ${c.view.width}x${c.view.height}`);
    expect(!c.turn, "the turn message shows");
    expect(c.view.width === 820 && c.view.height === 615, `view ${c.view.width}x${c.view.height}: not measured upright`);
    expect(atDeviceSize(c), describe(c));
    const g = await waitFor(page, "not in the background", (h) => !h.background && h.coveredBy === 0, 5000);
    await waitFor(page, "the clock running", (h) => h.runningTicks > g.runningTicks, 5000);
    await toLevels(page, true);
    await shot(page, "tablet-upright");
  });
  await page.close();

  // --- a desktop window made larger ---
  // Its pictures are drawn for 1024x768: a page opened smaller drew them
  // smaller, and its drawing scaled up after a resize lost their detail.
  page = await openPage(desktop(640, 480));
  await toLevels(page, false);
  await check("a desktop page resized from 640x480 to 1024x768 redraws at its new size", async () => {
    const c = await followsTo(page, desktop(1024, 768), "1024x768");
    log(`1024x768: ${describe(c)}`);
    await asSharpAsFresh(page, desktop(1024, 768), "desktop-1024", false);
  });
  await check("a desktop page resized from 1024x768 to 1600x1200 redraws at its new size", async () => {
    const c = await followsTo(page, desktop(1600, 1200), "1600x1200");
    log(`1600x1200: ${describe(c)}`);
    await asSharpAsFresh(page, desktop(1600, 1200), "desktop-larger", false);
  });
  await check("after the resize a click opens the case and finds an object", async () => {
    await tapNode(page, "levelButtons[1]", false);
    await waitFor(page, "the play screen", ready("LevelsPlay"), 60000);
    await findObject(page, false);
  });
  await check("a new pixel ratio alone (1600x1200 at 1x to 2x) redraws at the device's size, a click finds an object", async () => {
    const before = stateOf(await game(page));
    // Chromium's emulated ratio tells the page nothing (neither a resize
    // nor its resolution query, which a real screen's does): the page is
    // told as that query tells it, by the layout it runs.
    await page.setViewport(desktop(1600, 1200, 2));
    await page.evaluate(() => window.dispatchEvent(new Event("resize")));
    const c = await followsTo(page, desktop(1600, 1200, 2), "1600x1200 at 2x");
    log(`1600x1200 at 2x: ${describe(c)}`);
    expect(stateOf(await game(page)) === before, "the state changed");
    await findObject(page, false);
    await shot(page, "desktop-ratio-2x");
  });
  await page.close();
  await closeBrowser();
  closeBrowser = async () => {};

  // --- without WebGL: SDL's software renderer follows the page too ---
  ({ browser, close: closeBrowser } = await launchChromium(chromium, 120000, ["--disable-webgl", "--disable-3d-apis"]));
  page = await openPage(desktop(1024, 768, 2));
  await check("without WebGL a resize to 1600x1200 at 2x fills the canvas and a tap lands", async () => {
    await followsTo(page, desktop(1600, 1200, 2), "1600x1200", 1);
    const c = await page.evaluate(() => {
      const canvas = document.getElementById("canvas");
      const b = canvas.getBoundingClientRect();
      const ctx = canvas.getContext("2d");
      const px = ctx.getImageData(0, 0, canvas.width, canvas.height).data;
      // The drawing's last opaque column and row: a drawing left at the
      // old size stops short of the canvas's edge.
      let right = 0, bottom = 0;
      for (let y = 0; y < canvas.height; y += 4)
        for (let x = 0; x < canvas.width; x += 4)
          if (px[(y * canvas.width + x) * 4 + 3] !== 0) { right = Math.max(right, x); bottom = Math.max(bottom, y); }
      return { w: canvas.width, h: canvas.height, css: [b.width, b.height], right, bottom };
    });
    log(`without WebGL at 1600x1200: canvas ${c.w}x${c.h}, CSS ${c.css}, drawn to ${c.right},${c.bottom}`);
    expect(c.w === c.css[0] && c.h === c.css[1], `canvas ${c.w}x${c.h}, CSS ${c.css}`);
    expect(c.right >= c.w - 4 && c.bottom >= c.h - 4, `drawn to ${c.right},${c.bottom} of ${c.w}x${c.h}`);
    await shot(page, "software-larger");
    await tapNode(page, "playButton", false);
    await waitFor(page, "the level select", ready("Levels"), 10000);
  });
  await page.close();
  expect(errors.length === 0, `page errors: ${errors.join("; ")}`);
} catch (e) {
  if (!run.failures) { run.failures++; log(`FAIL ${e && e.stack ? e.stack : e}`); }
} finally {
  await closeBrowser();
  server.close();
}
log(run.failures ? "browser tests failed" : "browser tests passed");
process.exit(run.failures ? 1 : 0);
