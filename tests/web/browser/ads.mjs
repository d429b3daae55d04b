// The advertising bridge in a real page: a stand-in ad service, installed
// as a host would install its own (window.bramblewickAds), records every
// request the game makes, and a stand-in full-screen advertisement covers
// the game until it is closed. Each check is named; the run stops at the
// first that fails and exits with status 1. Screenshots go to the output
// folder.
//   node ads.mjs --site build-web --out build-web/browser-test/ads [--chromium /usr/bin/chromium]
import fs from "node:fs";
import path from "node:path";
import { expect, game, lastNamed, namedChecks, playCase, ready, sleep, tapNode, waitFor } from "./drive.mjs";
import { launchChromium, parseArgs, serveSite } from "./site.mjs";

const args = parseArgs(process.argv.slice(2));
const site = path.resolve(args.site || "build-web");
const out = path.resolve(args.out || path.join(site, "browser-test", "ads"));
const chromium = args.chromium || "/usr/bin/chromium";
fs.rmSync(out, { recursive: true, force: true });
fs.mkdirSync(out, { recursive: true });

const { server, url } = await serveSite(site);
const { browser, close: closeBrowser } = await launchChromium(chromium, 120000);

const errors = [];
const run = namedChecks();
const { log, check } = run;

// The host's ad service as a test's stand-in: each call written down with
// its arguments and the screen the game was on; with fullScreenNext set,
// the next interstitial covers the game until closeAd() is called.
function standInAds() {
  const ads = { calls: [], fullScreenNext: false, closeAd: null };
  window.adStandIn = ads;
  const screen = () => { const g = window.bramblewickNodes ? window.bramblewickNodes() : null; return g ? g.screen : null; };
  window.bramblewickAds = {
    showInterstitial(...a) {
      ads.calls.push({ call: "showInterstitial", args: a, screen: screen() });
      if (!ads.fullScreenNext) return undefined;
      ads.fullScreenNext = false;
      return new Promise((resolve) => { ads.closeAd = () => { ads.closeAd = null; resolve(); }; });
    },
    showBanner(...a) { ads.calls.push({ call: "showBanner", args: a, screen: screen() }); },
  };
}
const calls = (page) => page.evaluate(() => window.adStandIn.calls);
async function waitCalls(page, what, n) {
  const until = Date.now() + 10000;
  for (;;) {
    const c = await calls(page);
    if (c.length >= n) return c;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}; calls: ${JSON.stringify(c)}`);
    await sleep(50);
  }
}
const same = (c, call, args) => c && c.call === call && JSON.stringify(c.args) === JSON.stringify(args);
const shot = (page, name) => page.screenshot({ path: path.join(out, `${name}.png`) });

try {
  const page = await browser.newPage();
  page.on("console", (m) => { if (m.type() === "error") errors.push(`console: ${m.text()}`); });
  page.on("pageerror", (e) => errors.push(`page: ${e.message}`));
  await page.setViewport({ width: 1024, height: 768 });
  await page.evaluateOnNewDocument(standInAds);

  await check("the loading screen's build asks for a banner at 0", async () => {
    await page.goto(url, { waitUntil: "domcontentloaded" });
    await waitFor(page, "home", ready("HelloWorld"), 60000);
    const c = await calls(page);
    expect(c.length === 1 && same(c[0], "showBanner", [0]), `calls: ${JSON.stringify(c)}`);
  });
  await check("the home screen's more button asks for Chartboost", async () => {
    await tapNode(page, "moreButton");
    const c = await waitCalls(page, "the more button's call", 2);
    expect(c.length === 2 && same(c[1], "showInterstitial", ["Chartboost"]) && c[1].screen === "HelloWorld", `calls: ${JSON.stringify(c)}`);
  });
  let before;
  await check("the level select's build asks for AdMob, full screen: the game goes to the background", async () => {
    before = await game(page);
    expect(before.musicPlaying, "no music on the home screen");
    await page.evaluate(() => { window.adStandIn.fullScreenNext = true; });
    await tapNode(page, "playButton");
    const c = await waitCalls(page, "the level select's call", 3);
    expect(c.length === 3 && same(c[2], "showInterstitial", ["AdMob"]) && c[2].screen === "Levels", `calls: ${JSON.stringify(c)}`);
    const g = await waitFor(page, "the background", (h) => h.background, 5000);
    expect(!g.frameLoopRunning && g.coveredBy === 2 && !g.musicPlaying, `covered: ${JSON.stringify({ ...g, nodes: undefined })}`);
    await sleep(700);
    const h = await game(page);
    expect(h.runningTicks === g.runningTicks && h.background, `the clock ran under the ad: ${g.runningTicks} then ${h.runningTicks}`);
    await shot(page, "01-under-the-ad");
  });
  await check("a page hidden and shown again under the ad stays in the background", async () => {
    await page.evaluate(() => {
      Object.defineProperty(document, "hidden", { value: true, configurable: true });
      Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
      delete document.hidden;
      delete document.visibilityState;
      document.dispatchEvent(new Event("visibilitychange"));
    });
    await sleep(300);
    const g = await game(page);
    expect(g.background && !g.frameLoopRunning && g.coveredBy === 2, `shown under the ad: background ${g.background}`);
  });
  await check("the ad closed brings the game back, the music left paused, the level select goes on", async () => {
    const t = (await game(page)).runningTicks;
    await page.evaluate(() => window.adStandIn.closeAd());
    let g = await waitFor(page, "the foreground", (h) => !h.background && h.frameLoopRunning && h.coveredBy === 0, 5000);
    g = await waitFor(page, "the clock again", (h) => h.runningTicks > t, 5000);
    expect(!g.musicPlaying && /\/Lunch_Music\.wav$/.test(g.music), `after the ad: music ${g.music} playing ${g.musicPlaying}`);
    await waitFor(page, "the level select", ready("Levels"), 10000);
    await sleep(300);
    await shot(page, "02-after-the-ad");
  });
  await check("the level select's more button asks for Chartboost", async () => {
    await tapNode(page, "moreButton");
    const c = await waitCalls(page, "the more button's call", 4);
    expect(c.length === 4 && same(c[3], "showInterstitial", ["Chartboost"]) && c[3].screen === "Levels", `calls: ${JSON.stringify(c)}`);
  });
  await check("the line-up's next after case 1 asks for AdMob, then the loading screen for a banner", async () => {
    await playCase(page, 1);
    const g = await game(page);
    expect(lastNamed(g, "buttonMenu"), "no popup");
    expect((await calls(page)).length === 4, `calls during the case: ${JSON.stringify(await calls(page))}`);
    await shot(page, "03-line-up");
    await tapNode(page, "nextButton");
    const c = await waitCalls(page, "the next button's call and the banner", 6);
    // Heard after the frame that made it, which also asked for the change
    // to the loading screen: that screen may already be running.
    expect(same(c[4], "showInterstitial", ["AdMob"]) && ["Level1_2", "LoadingScreen"].includes(c[4].screen),
      `calls: ${JSON.stringify(c)}`);
    expect(same(c[5], "showBanner", [0]) && c.length === 6, `calls: ${JSON.stringify(c)}`);
    const h = await waitFor(page, "the play screen of case 2", ready("LevelsPlay"), 30000);
    expect(h.state.LEVEL === 2, `LEVEL ${h.state.LEVEL}`);
  });
  await check("a host's ad service that throws leaves the game playing", async () => {
    const warned = [];
    page.on("console", (m) => { if (/failed: Error: no ads today/.test(m.text())) warned.push(m.text()); });
    await page.evaluate(() => { window.bramblewickAds.showInterstitial = () => { throw new Error("no ads today"); }; });
    const t = (await game(page)).runningTicks;
    // As the game's own call reaches the page (ads/PageAdSink.cpp).
    await page.evaluate(() => window.bramblewickAdCalls.interstitial("AdMob"));
    const g = await waitFor(page, "the clock", (h) => h.runningTicks > t + 6000 && !h.background, 5000);
    expect(g.frameLoopRunning && g.coveredBy === 0, "the loop stopped");
    expect(warned.length === 1, `warnings: ${warned}`);
  });
  await page.close();
  await check("without a host's service the page's own logs each request and the game plays on", async () => {
    const plain = await browser.newPage();
    const lines = [];
    plain.on("console", (m) => lines.push(m.text()));
    await plain.goto(url, { waitUntil: "domcontentloaded" });
    await waitFor(plain, "home", ready("HelloWorld"), 60000);
    await tapNode(plain, "moreButton");
    const until = Date.now() + 5000;
    while (!lines.some((l) => /bramblewickAds: showInterstitial Chartboost/.test(l)) && Date.now() < until) await sleep(50);
    expect(lines.some((l) => /bramblewickAds: showBanner 0/.test(l)), `lines: ${lines.join(" | ")}`);
    expect(lines.some((l) => /bramblewickAds: showInterstitial Chartboost/.test(l)), `lines: ${lines.join(" | ")}`);
    const g = await game(plain);
    expect(!g.background && g.frameLoopRunning, "the game went to the background");
    await plain.close();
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
