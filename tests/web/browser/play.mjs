// The web build played in a real browser: Debian's chromium, headless,
// driven by puppeteer-core over a local server on 127.0.0.1. Each check is
// named; the run stops at the first that fails and exits with status 1.
// Screenshots of every screen go to the output folder.
//   node play.mjs --site build-web --out build-web/browser-test [--chromium /usr/bin/chromium]
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { dragGlass, expect, findAll, findObject, game, lastNamed, lineUp, namedChecks, ready, sleep, tapNode, waitFor } from "./drive.mjs";
import { launchChromium, parseArgs, serveSite } from "./site.mjs";

const args = parseArgs(process.argv.slice(2));
const site = path.resolve(args.site || "build-web");
const out = path.resolve(args.out || path.join(site, "browser-test"));
const chromium = args.chromium || "/usr/bin/chromium";
fs.rmSync(out, { recursive: true, force: true });
fs.mkdirSync(out, { recursive: true });

// --- a static server, as any host would serve the folder ---
const { server, url, served } = await serveSite(site);
const { browser, close: closeBrowser } = await launchChromium(chromium, 120000);

const errors = [];
const run = namedChecks();
const { log, check } = run;

async function openPage(viewport) {
  const page = await browser.newPage();
  page.on("console", (m) => { if (m.type() === "error") errors.push(`console: ${m.text()}`); });
  page.on("pageerror", (e) => errors.push(`page: ${e.message}`));
  page.on("requestfailed", (r) => errors.push(`request: ${r.url()} ${r.failure() && r.failure().errorText}`));
  await page.setViewport(viewport);
  return page;
}

async function shot(page, name) { await page.screenshot({ path: path.join(out, `${name}.png`) }); }
const audioState = (page) => page.evaluate(() => (window.Module.SDL2 && window.Module.SDL2.audioContext ? window.Module.SDL2.audioContext.state : "none"));

// Headless chromium starts every audio context running, whatever its
// autoplay flag says, so a context that plays before any touch would pass
// unseen. The page's audio contexts are made to keep a phone browser's
// rule instead: each starts suspended, and resume() starts it only once the
// page has had a touch, a click or a key (the first one the browser itself
// delivered, not the page's own). Every resume() is written down with the
// time and the input event it was called from, if any, and so is the first
// touch; the checks read them.
function audioLikeAPhone() {
  const Real = window.AudioContext || window.webkitAudioContext;
  const audit = { made: [], resumes: [], firstTouch: null };
  window.bramblewickAudio = audit;
  const touched = (e) => {
    if (e.isTrusted && audit.firstTouch === null) audit.firstTouch = { t: performance.now(), type: e.type };
  };
  for (const type of ["mousedown", "touchstart", "keydown", "pointerdown"]) window.addEventListener(type, touched, true);
  class PhoneAudioContext extends Real {
    constructor(...options) {
      super(...options);
      audit.made.push({ t: performance.now(), touched: audit.firstTouch !== null });
      Real.prototype.suspend.call(this);
    }
    resume() {
      const allowed = audit.firstTouch !== null;
      const during = window.event && window.event.isTrusted ? window.event.type : null;
      audit.resumes.push({ t: performance.now(), during, allowed, state: this.state });
      return allowed ? Real.prototype.resume.call(this) : Promise.resolve();
    }
  }
  window.AudioContext = PhoneAudioContext;
  if (window.webkitAudioContext) window.webkitAudioContext = PhoneAudioContext;
}
const audioAudit = (page) => page.evaluate(() => window.bramblewickAudio);

try {
  const page = await openPage({ width: 1024, height: 768 });
  await page.evaluateOnNewDocument(audioLikeAPhone);
  await page.evaluateOnNewDocument(() => {
    window.seenScreens = [];
    window.seenProgress = [];
    const look = () => {
      const bar = document.getElementById("loading");
      if (bar && getComputedStyle(bar).display !== "none")
        window.seenProgress.push(document.getElementById("fill").style.width || "0%");
      const g = window.bramblewickNodes ? window.bramblewickNodes() : null;
      if (g && g.screen && window.seenScreens[window.seenScreens.length - 1] !== g.screen) window.seenScreens.push(g.screen);
      requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  });

  await check("page loads with its progress bar, then the loading screen", async () => {
    const t0 = Date.now();
    await page.goto(url, { waitUntil: "domcontentloaded" });
    await waitFor(page, "the loading screen", (g) => g.screen === "LoadingScreen" || g.screen === "HelloWorld");
    const bar = await page.evaluate(() => window.seenProgress);
    log(`progress bar seen at: ${[...new Set(bar)].join(" ")}`);
    expect(bar.length > 0 && bar.some((w) => parseFloat(w) > 50), "no progress bar moving");
    expect(await page.$eval("#loading", (e) => getComputedStyle(e).display === "none"), "the bar stays over the game");
    log(`first frame of the game after ${Date.now() - t0} ms`);
    await shot(page, "01-loading");
  });
  await check("the home screen follows the loading screen", async () => {
    await waitFor(page, "home", ready("HelloWorld"));
    const seen = await page.evaluate(() => window.seenScreens);
    expect(seen[0] === "LoadingScreen" && seen.includes("HelloWorld"), `screens seen: ${seen}`);
    await sleep(300);
    await shot(page, "02-home");
  });
  await check("the download: the .wasm at most 3 MB, the .js 300 KB, all of it 12 MB", async () => {
    const all = Object.values(served).reduce((a, b) => a + b, 0);
    log(`served: ${Object.entries(served).map(([f, n]) => `${f} ${n}`).join(", ")}; ${all} bytes in all`);
    expect(served["game.wasm"] <= 3e6 && served["game.js"] <= 300e3 && all <= 12e6, "too large");
  });
  await check("a stored count beside an odd entry is kept, the old value kept aside", async () => {
    const odd = '{"get_Hints": 4, "note": "x"}';
    await page.evaluate((text) => localStorage.setItem("bramblewick/settings.json", text), odd);
    await page.reload({ waitUntil: "domcontentloaded" });
    const g = await waitFor(page, "home after the reload", ready("HelloWorld"));
    expect(g.state.HINTS === 4, `HINTS ${g.state.HINTS}`);
    const stored = await page.evaluate(() => [
      localStorage.getItem("bramblewick/settings.json"), localStorage.getItem("bramblewick/settings.json.corrupt")]);
    expect(stored[0] && JSON.stringify(JSON.parse(stored[0])) === '{"get_Hints":4}' && stored[1] === odd,
      `stored: ${JSON.stringify(stored)}`);
  });
  await check("a stored count beside a value too large to copy aside is read, and the value kept", async () => {
    // The largest value the storage takes: no copy of it fits beside it.
    const planted = await page.evaluate(() => {
      const key = "bramblewick/settings.json";
      localStorage.clear();
      for (let size = 12 << 20; size > 1 << 20; size = Math.floor(size * 0.9)) {
        const text = `{"get_Hints": 7, "pad": "${"x".repeat(size)}"}`;
        try {
          localStorage.setItem(key, text);
        } catch (e) {
          continue;
        }
        let copyFits = true;
        try {
          localStorage.setItem(key + ".probe", text);
        } catch (e) {
          copyFits = false;
        }
        localStorage.removeItem(key + ".probe");
        return { size: text.length, copyFits };
      }
      return null;
    });
    expect(planted && !planted.copyFits, `planted: ${JSON.stringify(planted)}`);
    await page.reload({ waitUntil: "domcontentloaded" });
    const g = await waitFor(page, "home after the reload", ready("HelloWorld"));
    expect(g.state.HINTS === 7, `HINTS ${g.state.HINTS} beside a value of ${planted.size} characters`);
    const kept = await page.evaluate(() => (localStorage.getItem("bramblewick/settings.json") || "").length);
    expect(kept === planted.size, `the stored value is ${kept} characters after the launch, ${planted.size} before`);
    log(`a count beside ${planted.size} characters that cannot be copied aside: read`);
  });
  await check("the canvas fills the page at 4:3, its drawing at the device pixel ratio", async () => {
    const c = await page.evaluate(() => {
      const e = document.getElementById("canvas");
      const b = e.getBoundingClientRect();
      return { w: b.width, h: b.height, cw: e.width, ch: e.height, view: window.Module.bramblewickView, dpr: devicePixelRatio };
    });
    expect(c.w === 1024 && c.h === 768, `canvas ${c.w}x${c.h}`);
    expect(c.cw === Math.floor(c.view.width * c.dpr) && c.ch === Math.floor(c.view.height * c.dpr), `drawing ${c.cw}x${c.ch}`);
  });
  await check("the audio context is suspended before the first touch", async () => {
    const a = await audioAudit(page);
    expect(a.made.length === 1, `${a.made.length} audio contexts made`);
    expect(await page.evaluate(() => window.Module.SDL2.audioContext instanceof window.AudioContext), "the game plays into another context");
    expect(a.firstTouch === null, `touched already: ${JSON.stringify(a.firstTouch)}`);
    expect(a.resumes.length === 0, `resumed untouched: ${JSON.stringify(a.resumes)}`);
    const s = await audioState(page);
    expect(s === "suspended", `audio context ${s}`);
  });

  let hintsBefore = 0;
  await check("a click on play, then case 1", async () => {
    await tapNode(page, "playButton");
    await waitFor(page, "the level select", ready("Levels"));
    await shot(page, "03-levels");
    await tapNode(page, "levelButtons[1]");
    const g = await waitFor(page, "the play screen", ready("LevelsPlay"));
    hintsBefore = g.state.HINTS;
    await sleep(300);
    await shot(page, "04-play");
  });
  await check("the audio context runs after the first touch, resumed by it", async () => {
    const s = await audioState(page);
    expect(s === "running", `audio context ${s}`);
    const a = await audioAudit(page);
    expect(a.firstTouch, "no touch seen");
    const first = a.resumes[0];
    expect(first && first.t >= a.firstTouch.t && first.during && first.allowed && first.state === "suspended",
      `first touch ${JSON.stringify(a.firstTouch)}, resumes ${JSON.stringify(a.resumes)}`);
    log(`audio resumed in a ${first.during}, ${(first.t - a.firstTouch.t).toFixed(1)} ms after the first ${a.firstTouch.type}`);
  });
  await check("a hint spent survives a reload", async () => {
    expect(hintsBefore > 0, "no hints to spend");
    await tapNode(page, "hintButton");
    await waitFor(page, "a hint spent", (g) => g.state.HINTS === hintsBefore - 1, 5000);
    await shot(page, "05-hint");
    const stored = await page.evaluate(() => localStorage.getItem("bramblewick/settings.json"));
    expect(stored && stored.includes(String(hintsBefore - 1)), `stored: ${stored}`);
    await page.reload({ waitUntil: "domcontentloaded" });
    const g = await waitFor(page, "home after the reload", ready("HelloWorld"));
    expect(g.state.HINTS === hintsBefore - 1, `HINTS ${g.state.HINTS} after the reload, ${hintsBefore} before the hint`);
  });
  await check("the page hidden sends the game to the background, shown brings it back", async () => {
    let g = await game(page);
    expect(/\/Lunch_Music\.wav$/.test(g.music) && g.musicPlaying, `music before hiding: ${g.music} playing ${g.musicPlaying}`);
    const other = await browser.newPage();
    await other.bringToFront();
    let hidden = await page.evaluate(() => document.visibilityState);
    if (hidden !== "hidden") {
      // Headless shells do not always hide a tab behind another: the page
      // is told as a browser tells it.
      await page.evaluate(() => {
        Object.defineProperty(document, "hidden", { value: true, configurable: true });
        Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
        document.dispatchEvent(new Event("visibilitychange"));
      });
      hidden = "emulated";
    }
    g = await game(page);
    expect(g.background && !g.frameLoopRunning, `hidden (${hidden}): background ${g.background}, loop ${g.frameLoopRunning}`);
    expect(/\/Lunch_Music\.wav$/.test(g.music) && !g.musicPlaying, `hidden: music ${g.music} playing ${g.musicPlaying}`);
    const ticks = g.runningTicks;
    await sleep(700);
    g = await game(page);
    expect(g.runningTicks === ticks, "the clock ran in the background");
    await page.bringToFront();
    if (hidden === "emulated")
      await page.evaluate(() => {
        delete document.hidden;
        delete document.visibilityState;
        document.dispatchEvent(new Event("visibilitychange"));
      });
    await other.close();
    g = await waitFor(page, "the foreground", (h) => !h.background && h.frameLoopRunning, 5000);
    g = await waitFor(page, "the clock again", (h) => h.runningTicks > g.runningTicks, 5000);
    log(`visibility: ${hidden}; music after coming back: ${g.musicPlaying ? "playing" : "paused"}`);
  });
  await check("every object found by a click inside its box", async () => {
    await tapNode(page, "playButton");
    await waitFor(page, "the level select", ready("Levels"));
    await tapNode(page, "levelButtons[1]");
    await waitFor(page, "the play screen", ready("LevelsPlay"));
    await findAll(page, false, (i) => (i === 4 ? shot(page, "06-finding") : null));
    await waitFor(page, "the evidence", ready("Avidance"), 20000);
    await sleep(300);
    await shot(page, "07-evidence");
  });
  await check("the glass dragged onto the evidence", async () => {
    await dragGlass(page);
    await sleep(400);
    await shot(page, "08-glass");
    await waitFor(page, "the next button", (h) => (lastNamed(h, "nextButton") || {}).opacity === 255, 15000);
  });
  await check("the line-up's stars after the case", async () => {
    const { score, stars } = await lineUp(page);
    log(`score ${score}, ${stars} stars`);
    await sleep(500);
    await shot(page, "09-line-up");
  });
  await page.close();

  await check("a phone held upright is asked to turn", async () => {
    const phone = await openPage({ width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3 });
    await phone.goto(url, { waitUntil: "domcontentloaded" });
    expect(await phone.$eval("#turn", (e) => getComputedStyle(e).display !== "none"), "no overlay");
    await shot(phone, "10-portrait");
    await phone.close();
  });
  await check("a phone in landscape plays a find by touch", async () => {
    const phone = await openPage({ width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 3 });
    await phone.goto(url, { waitUntil: "domcontentloaded" });
    await waitFor(phone, "home", ready("HelloWorld"));
    expect(await phone.$eval("#turn", (e) => getComputedStyle(e).display === "none"), "overlay in landscape");
    const c = await phone.evaluate(() => ({ view: window.Module.bramblewickView, w: document.getElementById("canvas").width }));
    // Its 520 CSS pixels draw at 2 device pixels each, not the screen's 3
    // (backends/web/WebDrawingBuffer.h); the browser scales the rest.
    expect(c.view.width === 520 && c.view.height === 390 && c.w === 1040, `view ${JSON.stringify(c)}`);
    await tapNode(phone, "playButton", true);
    await waitFor(phone, "the level select", ready("Levels"));
    await tapNode(phone, "levelButtons[1]", true);
    await waitFor(phone, "the play screen", ready("LevelsPlay"));
    await findObject(phone, true);
    await shot(phone, "11-phone-find");
    await phone.close();
  });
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
log(run.failures ? "browser tests failed" : "browser tests passed");
process.exit(run.failures ? 1 : 0);
