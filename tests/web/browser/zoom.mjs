// The play screen's zoom and pan in a real browser: on phones held
// landscape (touch emulation, the DevTools protocol's multi-touch events)
// a pinch and a two-finger pan zoom and move the picture and cost no miss
// and find nothing; at the largest zoom a tap on the smallest object's
// centre, where the page's nodes record shows it on the screen, finds it,
// and the panel's hint and pause buttons answer a tap where they are drawn.
// On a desktop page the wheel zooms at the pointer, a right drag pans and
// the keys +, - and 0 zoom. Each check is named; the run stops at the first
// that fails and exits with status 1. Screenshots go to the output folder.
//   node zoom.mjs --site build-web/site --out build-web/browser-test/zoom [--chromium /usr/bin/chromium]
import fs from "node:fs";
import path from "node:path";
import { expect, findAll, game, lastNamed, middle, namedChecks, ready, sleep, tapNode, toPage, waitFor } from "./drive.mjs";
import { launchChromium, parseArgs, serveSite } from "./site.mjs";

const args = parseArgs(process.argv.slice(2));
const site = path.resolve(args.site || "build-web/site");
const out = path.resolve(args.out || path.join(site, "..", "browser-test", "zoom"));
const chromium = args.chromium || "/usr/bin/chromium";
fs.rmSync(out, { recursive: true, force: true });
fs.mkdirSync(out, { recursive: true });

const { server, url } = await serveSite(site);
const { browser, close: closeBrowser } = await launchChromium(chromium, 120000);

const kLargestZoom = 2.5; // the play screen's
const errors = [];
const run = namedChecks();
const { log, check } = run;
async function openPage(viewport) {
  const page = await browser.newPage();
  page.on("console", (m) => { if (m.type() === "error") errors.push(`console: ${m.text()}`); });
  page.on("pageerror", (e) => errors.push(`page: ${e.message}`));
  await page.setViewport(viewport);
  return page;
}
const shot = (page, name) => page.screenshot({ path: path.join(out, `${name}.png`) });

// The play screen's view from its state: zoom 1 and no pan are left out.
const viewOf = (g) => ({ zoom: g.state.members.zoom ?? 1, pan: g.state.members.pan ?? [0, 0] });
// What a pinch or a pan must not change: the score, the finds, the misses.
const tally = (g) => ({
  score: g.state.score,
  found: g.state.members.foundFlags.filter(Boolean).length,
  misses: g.nodes.filter((n) => n.name === "penaltyLabel").length,
});
function expectNothingCounted(before, g, what) {
  const now = tally(g);
  expect(now.score === before.score && now.found === before.found && now.misses === before.misses,
    `${what} counted: ${JSON.stringify(before)} -> ${JSON.stringify(now)}`);
}

// The page's CSS pixels of a screen point (y up) of the game, and back.
async function pageScale(page) {
  return page.evaluate(() => {
    const b = document.getElementById("canvas").getBoundingClientRect();
    return { left: b.left, top: b.top, perView: b.width / window.Module.bramblewickView.width,
      view: window.Module.bramblewickView };
  });
}
// The middle of the play area (between the bands, 90 and 630 of 768) on the page.
async function playMiddle(page) {
  const s = await pageScale(page);
  return toPage(page, { x: s.view.width / 2, y: (s.view.height * 360) / 768 });
}

// Two fingers by the DevTools protocol: each frame the fingers' points,
// the first touchStart with both (or the second finger `lag` ms after the
// first), then moves, then both lifted.
async function twoFingers(page, frames, lag = 0) {
  const cdp = await page.createCDPSession();
  const points = (f) => f.map((p, id) => ({ x: p.x, y: p.y, id, radiusX: 4, radiusY: 4, force: 1 }));
  if (lag > 0) {
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: points(frames[0]).slice(0, 1) });
    await sleep(lag);
  }
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: points(frames[0]) });
  for (const f of frames.slice(1)) {
    await sleep(16);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: points(f) });
  }
  await sleep(16);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await cdp.detach();
}
// A pinch about `at` from `from` to `to` CSS pixels apart; a pan by (dx, dy).
const pinch = (at, from, to, steps = 12) =>
  Array.from({ length: steps + 1 }, (_, i) => {
    const half = (from + ((to - from) * i) / steps) / 2;
    return [{ x: at.x - half, y: at.y }, { x: at.x + half, y: at.y }];
  });
const pan = (at, dx, dy, steps = 12) =>
  Array.from({ length: steps + 1 }, (_, i) => {
    const x = at.x + (dx * i) / steps, y = at.y + (dy * i) / steps;
    return [{ x: x - 40, y }, { x: x + 40, y }];
  });
const settled = async (page) => { await sleep(150); return game(page); };

async function toThePlayScreen(page, touch) {
  await page.goto(url, { waitUntil: "domcontentloaded" });
  await waitFor(page, "home", ready("HelloWorld"), 60000);
  await tapNode(page, "playButton", touch);
  await waitFor(page, "the level select", ready("Levels"));
  await tapNode(page, "levelButtons[1]", touch);
  return waitFor(page, "the play screen", ready("LevelsPlay"), 60000);
}

async function phone(width, height) {
  const name = `${width}x${height}`;
  const page = await openPage({ width, height, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  let g = await toThePlayScreen(page, true);
  const before = tally(g);
  // The smallest object by its smaller side, at zoom 1.
  let smallest = 0, side = Infinity;
  for (let k = 1; k <= 10; k++) {
    const box = lastNamed(g, `objects[${k}]`).box;
    if (Math.min(box[2], box[3]) < side) { side = Math.min(box[2], box[3]); smallest = k; }
  }

  await check(`${name}: a pinch zooms the picture, no miss and no find`, async () => {
    const at = await playMiddle(page);
    await twoFingers(page, pinch(at, 60, 90));
    g = await settled(page);
    const v = viewOf(g);
    expect(Math.abs(v.zoom - 1.5) < 0.05, `zoom ${JSON.stringify(v)} after a pinch of 1.5`);
    expectNothingCounted(before, g, "the pinch");
  });
  await check(`${name}: a pinch whose second finger comes 40 ms after the first is no tap`, async () => {
    const at = await playMiddle(page);
    const was = viewOf(g).zoom;
    await twoFingers(page, pinch(at, 60, 72), 40);
    g = await settled(page);
    const v = viewOf(g);
    expect(Math.abs(v.zoom - was * 1.2) < 0.05, `zoom ${JSON.stringify(v)} after a pinch of 1.2 from ${was}`);
    expectNothingCounted(before, g, "the late second finger");
  });
  await check(`${name}: a two-finger pan moves the picture, no miss and no find`, async () => {
    const at = await playMiddle(page);
    const was = viewOf(g);
    const s = await pageScale(page);
    await twoFingers(page, pan(at, -30, 20));
    g = await settled(page);
    const v = viewOf(g);
    // The page's y down is the game's y up.
    const want = [was.pan[0] - 30 / s.perView, was.pan[1] - 20 / s.perView];
    expect(Math.abs(v.zoom - was.zoom) < 1e-3 && Math.abs(v.pan[0] - want[0]) < 1 && Math.abs(v.pan[1] - want[1]) < 1,
      `view ${JSON.stringify(v)} after a pan of -30, 20 CSS pixels from ${JSON.stringify(was)}, wanted ${want}`);
    expectNothingCounted(before, g, "the pan");
    await shot(page, `${name}-1-zoomed`);
  });
  await check(`${name}: at the largest zoom a tap on the smallest object's centre finds it`, async () => {
    let at = await playMiddle(page);
    await twoFingers(page, pinch(at, 40, 140));
    g = await settled(page);
    expect(Math.abs(viewOf(g).zoom - kLargestZoom) < 1e-3, `zoom ${viewOf(g).zoom}, not the largest`);
    // The object brought to the middle of the play area by a pan (the view
    // keeps within the picture, so it may stop short of the middle).
    const s = await pageScale(page);
    let centre = await toPage(page, middle(lastNamed(g, `objects[${smallest}]`).box));
    at = await playMiddle(page);
    await twoFingers(page, pan(centre, at.x - centre.x, at.y - centre.y, 20));
    g = await settled(page);
    expectNothingCounted(before, g, "the pinch and pan");
    const box = lastNamed(g, `objects[${smallest}]`).box;
    const c = middle(box);
    expect(c.x > 0 && c.x < s.view.width && c.y > (s.view.height * 90) / 768 && c.y < (s.view.height * 630) / 768,
      `object ${smallest}'s centre ${JSON.stringify(c)} is not on the play area`);
    log(`${name}: object ${smallest}, ${side.toFixed(1)} view pixels at zoom 1, ` +
      `${(Math.min(box[2], box[3]) * s.perView).toFixed(1)} CSS pixels at zoom ${viewOf(g).zoom}`);
    await shot(page, `${name}-2-largest`);
    centre = await toPage(page, c);
    await page.touchscreen.touchStart(centre.x, centre.y);
    await sleep(60);
    await page.touchscreen.touchEnd();
    g = await waitFor(page, `object ${smallest} found`, (h) => h.state.members.foundFlags[smallest - 1] === 1, 5000);
    expect(g.state.score === before.score + 10 && tally(g).misses === 0, `score ${g.state.score}`);
    await sleep(600);
    await shot(page, `${name}-3-found`);
  });
  await check(`${name}: at the largest zoom the panel's hint and pause buttons answer a tap`, async () => {
    // The hints are kept per site, between pages: each phone takes one of
    // the two a new player has.
    const hints = g.state.HINTS;
    expect(hints > 0, "no hint to take");
    await tapNode(page, "hintButton", true);
    g = await waitFor(page, "the hint", (h) => h.state.HINTS === hints - 1, 5000);
    expect(Math.abs(viewOf(g).zoom - kLargestZoom) < 1e-3, `the hint changed the zoom: ${viewOf(g).zoom}`);
    await sleep(300);
    await shot(page, `${name}-4-hint`);
    await tapNode(page, "pauseButton", true);
    g = await waitFor(page, "the pause popup", (h) => !h.state.touchEnabled, 5000);
    expect(tally(g).misses === 0, "a button's tap cost a miss");
    await sleep(300);
    await shot(page, `${name}-5-paused`);
  });
  await page.close();
}

async function desktop() {
  const page = await openPage({ width: 1024, height: 768 });
  let g = await toThePlayScreen(page, false);
  const before = tally(g);
  const s = await pageScale(page);
  await check("desktop: the wheel zooms at the pointer", async () => {
    const at = { x: 600, y: 300 }; // game (600, 468)
    await page.mouse.move(at.x, at.y);
    await page.mouse.wheel({ deltaY: -100 });
    g = await waitFor(page, "the wheel's zoom", (h) => viewOf(h).zoom > 1, 5000);
    g = await settled(page);
    const v = viewOf(g);
    const px = (at.x - s.left) / s.perView, py = s.view.height - (at.y - s.top) / s.perView;
    // The picture's point under the pointer is under it still.
    expect(Math.abs(v.pan[0] - px * (1 - v.zoom)) < 0.5 && Math.abs(v.pan[1] - py * (1 - v.zoom)) < 0.5,
      `view ${JSON.stringify(v)} does not keep ${px}, ${py} under the pointer`);
    expectNothingCounted(before, g, "the wheel");
  });
  await check("desktop: a right drag pans", async () => {
    const was = viewOf(g);
    await page.mouse.move(500, 400);
    await page.mouse.down({ button: "right" });
    for (let i = 1; i <= 10; i++) { await page.mouse.move(500 - 4 * i, 400 + 3 * i); await sleep(16); }
    await page.mouse.up({ button: "right" });
    g = await settled(page);
    const v = viewOf(g);
    const want = [was.pan[0] - 40 / s.perView, was.pan[1] - 30 / s.perView];
    expect(Math.abs(v.pan[0] - want[0]) < 1 && Math.abs(v.pan[1] - want[1]) < 1 && v.zoom === was.zoom,
      `view ${JSON.stringify(v)} after a right drag of -40, 30 from ${JSON.stringify(was)}`);
    expectNothingCounted(before, g, "the right drag");
    await shot(page, "desktop-1-zoomed");
  });
  await check("desktop: the keys +, - and 0 zoom the picture", async () => {
    await page.focus("#canvas");
    const was = viewOf(g).zoom;
    await page.keyboard.press("Equal");
    g = await waitFor(page, "+", (h) => viewOf(h).zoom > was + 1e-3, 5000);
    const inZoom = viewOf(g).zoom;
    await page.keyboard.press("Minus");
    g = await waitFor(page, "-", (h) => viewOf(h).zoom < inZoom - 1e-3, 5000);
    await page.keyboard.press("Digit0");
    g = await waitFor(page, "0", (h) => viewOf(h).zoom === 1, 5000);
    expectNothingCounted(before, g, "the keys");
  });
  await page.close();
  await check("desktop: every object of case 7 found by a tap on what shows of it", async () => {
    const seven = await openPage({ width: 1024, height: 768 });
    await seven.goto(url, { waitUntil: "domcontentloaded" });
    await waitFor(seven, "home", ready("HelloWorld"), 60000);
    await tapNode(seven, "playButton");
    await waitFor(seven, "the level select", ready("Levels"));
    await tapNode(seven, "levelButtons[7]");
    const start = await waitFor(seven, "case 7", ready("LevelsPlay"), 30000);
    const panel = lastNamed(start, "panel").box;
    for (const k of [9, 10]) {
      const b = lastNamed(start, `objects[${k}]`).box;
      log(`case 7, object ${k}: ${(Math.min(b[1] + b[3], panel[1]) - b[1]).toFixed(0)} of its ${b[3].toFixed(0)} px show below the panel`);
    }
    await findAll(seven, false);
    const g = await game(seven);
    expect(g.state.score === 100, `score ${g.state.score}: a tap missed`);
    await seven.close();
  });
}

try {
  await phone(844, 390);
  await phone(667, 375);
  await desktop();
  await check("no error in the console", async () => {
    expect(errors.length === 0, errors.join("\n"));
  });
} catch (e) {
  if (!run.failures) { run.failures++; log(`FAIL ${e && e.stack ? e.stack : e}`); }
  if (errors.length) log(`console errors:\n${errors.join("\n")}`);
} finally {
  await closeBrowser();
  server.close();
}
log(run.failures ? "zoom browser tests failed" : "zoom browser tests passed");
process.exit(run.failures ? 1 : 0);
