// The page's animation frames on a slow phone: Debian's chromium, headless,
// an 844 x 390 phone viewport at a device pixel ratio of 3 (touch, mobile),
// its CPU slowed six times (DevTools' CPU throttling). On the home screen
// after its fade, then on case 1's play screen: the animation frames missed
// over a span, the main thread's busy time, and the game's frame function's
// share of it. Each site given is measured in turn, in rounds (the order
// turned about each round), so that a before and an after build meet the
// same machine; each figure is printed with its bound, and last each site's
// median and range over the rounds. A measurement, not a test: the exit
// status is 1 only when a site's median is over its bound, or a run fails.
// With --sharpness, each round also measures how sharp each site draws the
// level select at that ratio (sharpness.mjs), so that a buffer held to a
// lower density says what it costs.
//   taskset -c 6-8 node frames.mjs --site build-web/site[,/tmp/before-site] [--rounds 5]
//     [--seconds 10] [--rate 6] [--dpr 3] [--hz 60] [--sharpness yes] [--chromium /usr/bin/chromium]
import path from "node:path";
import { game, lastNamed, middle, press, ready, sleep, timeFrames, waitFor } from "./drive.mjs";
import { sharpness } from "./sharpness.mjs";
import { launchChromium, parseArgs, serveSite } from "./site.mjs";

const args = parseArgs(process.argv.slice(2));
const sites = (args.site || "build-web/site").split(",").map((s) => path.resolve(s));
const chromium = args.chromium || "/usr/bin/chromium";
const rounds = Number(args.rounds || 5);
const seconds = Number(args.seconds || 10);
const rate = Number(args.rate || 6);
const dpr = Number(args.dpr || 3);
const sharp = Boolean(args.sharpness);
const hz = Number(args.hz || 60); // the display's refresh
const bound = 1; // % of animation frames missed

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2; };
const viewport = { width: 844, height: 390, deviceScaleFactor: dpr, isMobile: true, hasTouch: true };

// The main thread's busy time so far (DevTools' TaskDuration), in ms.
async function busy(cdp) {
  const { metrics } = await cdp.send("Performance.getMetrics");
  return 1000 * metrics.find((m) => m.name === "TaskDuration").value;
}

// The animation frames of `span` seconds on the running screen. A gap of k
// display refreshes between two calls of the frame function misses k - 1
// frames; the refresh is the display's (headless chromium's is 60 Hz), not
// the median gap, which a page that misses every other frame doubles.
async function frames(page, cdp, span) {
  await page.evaluate(() => { window.bramblewickFrames.starts.length = 0; window.bramblewickFrames.spans.length = 0; });
  const busyBefore = await busy(cdp);
  await sleep(span * 1000);
  const f = await page.evaluate(() => window.bramblewickFrames);
  const busyMs = (await busy(cdp)) - busyBefore;
  const gaps = f.starts.slice(1).map((t, i) => t - f.starts[i]);
  const refresh = 1000 / hz;
  const missed = gaps.reduce((n, g) => n + Math.max(0, Math.round(g / refresh) - 1), 0);
  const spanMs = f.starts.length > 1 ? f.starts[f.starts.length - 1] - f.starts[0] : 0;
  return {
    missed: (100 * missed) / (gaps.length + missed),
    perSecond: spanMs > 0 ? (1000 * gaps.length) / spanMs : 0,
    refresh,
    shortest: [...gaps].sort((a, b) => a - b)[Math.floor(gaps.length / 20)] || 0,
    frameMs: f.spans.reduce((n, s) => n + s, 0),
    busyMs,
  };
}

// One site measured once: its home screen, then case 1's play screen.
async function measure(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport(viewport);
    await page.evaluateOnNewDocument(timeFrames);
    const cdp = await page.createCDPSession();
    await cdp.send("Performance.enable");
    await page.goto(url, { waitUntil: "domcontentloaded" });
    await waitFor(page, "the home screen", ready("HelloWorld"), 120000);
    const canvas = await page.evaluate(() => { const c = document.getElementById("canvas"); return `${c.width}x${c.height}`; });
    await cdp.send("Emulation.setCPUThrottlingRate", { rate });
    await sleep(1000); // the throttle settles in
    const home = await frames(page, cdp, seconds);
    await press(page, middle(lastNamed(await game(page), "playButton").box), true);
    await waitFor(page, "the level select", ready("Levels"), 60000);
    await sleep(1500); // its buttons settle in
    const levels = sharp ? await sharpness(page) : null;
    await press(page, middle(lastNamed(await game(page), "levelButtons[1]").box), true);
    await waitFor(page, "the play screen", ready("LevelsPlay"), 120000);
    await sleep(1000);
    const play = await frames(page, cdp, seconds);
    const g = await game(page);
    if (g.screen !== "LevelsPlay") throw new Error(`the play screen left for ${g.screen}`);
    return { canvas, home, play, levels };
  } finally {
    await context.close();
  }
}

const served = await Promise.all(sites.map((s) => serveSite(s)));
const { browser, close } = await launchChromium(chromium, 300000);
const results = sites.map(() => ({ home: [], play: [], sharpness: [] }));
let status = 0;
try {
  for (let r = 0; r < rounds; r++) {
    const order = sites.map((_, i) => i);
    if (r % 2) order.reverse();
    for (const i of order) {
      const m = await measure(browser, served[i].url);
      if (m.levels) {
        results[i].sharpness.push(m.levels.mean);
        console.log(`round ${r + 1} ${sites[i]} level select: sharpness ${m.levels.mean.toFixed(3)} over ${m.levels.size}`);
      }
      for (const screen of ["home", "play"]) {
        const f = m[screen];
        results[i][screen].push(f.missed);
        console.log(`round ${r + 1} ${sites[i]} ${screen}: ${f.missed.toFixed(2)} % of animation frames missed ` +
          `(at most ${bound} %), ${f.perSecond.toFixed(1)} a second (refresh ${f.refresh.toFixed(2)} ms, ` +
          `5th percentile gap ${f.shortest.toFixed(2)} ms); ` +
          `canvas ${m.canvas}; main thread busy ${f.busyMs.toFixed(0)} ms of ${seconds * 1000}, ` +
          `the frame function ${f.frameMs.toFixed(0)} ms of it`);
      }
    }
  }
  for (const [i, site] of sites.entries())
    for (const screen of ["home", "play"]) {
      const xs = results[i][screen];
      const m = median(xs);
      const over = m > bound;
      if (over) status = 1;
      console.log(`${site} ${screen}: median ${m.toFixed(2)} % missed over ${xs.length} rounds ` +
        `(${Math.min(...xs).toFixed(2)} to ${Math.max(...xs).toFixed(2)}), at most ${bound} %${over ? ", OVER" : ""}`);
    }
  for (const [i, site] of sites.entries()) {
    const xs = results[i].sharpness;
    if (xs.length) console.log(`${site} level select: sharpness median ${median(xs).toFixed(3)} (${Math.min(...xs).toFixed(3)} to ${Math.max(...xs).toFixed(3)})`);
  }
} catch (e) {
  console.log(`FAIL ${e && e.stack ? e.stack : e}`);
  status = 1;
} finally {
  await close();
  for (const s of served) s.server.close();
}
process.exit(status);
