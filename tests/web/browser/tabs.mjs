// Two tabs of the page in one browser: one game runs at a time, the other
// tab says so and offers "Play here", and no hint is lost between them.
// Each check is named; the run stops at the first that fails and exits with
// status 1. Screenshots go to the output folder.
//   node tabs.mjs --site build-web --out build-web/browser-test/tabs [--chromium /usr/bin/chromium]
import fs from "node:fs";
import path from "node:path";
import { expect, game, namedChecks, playCase, ready, sleep, tapNode, waitFor } from "./drive.mjs";
import { launchChromium, parseArgs, serveSite } from "./site.mjs";

const args = parseArgs(process.argv.slice(2));
const site = path.resolve(args.site || "build-web");
const out = path.resolve(args.out || path.join(site, "browser-test", "tabs"));
const chromium = args.chromium || "/usr/bin/chromium";
fs.rmSync(out, { recursive: true, force: true });
fs.mkdirSync(out, { recursive: true });

const { server, url } = await serveSite(site);
const { browser, close: closeBrowser } = await launchChromium(chromium, 120000);

const errors = [];
const run = namedChecks();
const { log, check } = run;

async function openTab(name) {
  const page = await browser.newPage();
  page.on("console", (m) => { if (m.type() === "error") errors.push(`${name} console: ${m.text()}`); });
  page.on("pageerror", (e) => errors.push(`${name} page: ${e.message}`));
  await page.setViewport({ width: 1024, height: 768 });
  await page.goto(url, { waitUntil: "domcontentloaded" });
  return page;
}
const shot = (page, name) => page.screenshot({ path: path.join(out, `${name}.png`) });
const stored = (page) => page.evaluate(() => JSON.parse(localStorage.getItem("bramblewick/settings.json") || "{}").get_Hints);

// What a tab shows: its tabs state, whether the message and its button are
// up, and the game's record (null while it has not started).
const tab = (page) => page.evaluate(() => {
  const o = document.getElementById("another-tab");
  const b = document.getElementById("play-here");
  return {
    state: window.bramblewickTabs && window.bramblewickTabs.state,
    message: o && getComputedStyle(o).display !== "none" ? o.textContent : null,
    button: !!(b && o && getComputedStyle(o).display !== "none" && getComputedStyle(b).visibility === "visible"),
    game: window.bramblewickNodes ? window.bramblewickNodes() : null,
  };
});
async function waitTab(page, what, test, timeout = 30000) {
  const until = Date.now() + timeout;
  for (;;) {
    const t = await tab(page);
    if (test(t)) return t;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}; last: ${JSON.stringify({ ...t, game: t.game && t.game.screen })}`);
    await sleep(50);
  }
}
const waiting = (t) => t.state === "waiting" && t.message === "Bramblewick is open in another tab.Play here" && t.button && !t.game;
// A stopped tab: the message over its game, which is in the background as a
// hidden page's is, covered by another tab.
const stopped = (t) => t.state === "stopped" && t.button && t.message && t.game && t.game.background &&
  !t.game.frameLoopRunning && (t.game.coveredBy & 1) === 1;
// The player looks at the tab and presses its button.
async function pressPlayHere(page) {
  await page.bringToFront();
  await page.click("#play-here");
}

try {
  let first, second;
  await check("the first tab plays; a second one shows the message and does not start its game", async () => {
    first = await openTab("first");
    await first.evaluate(() => localStorage.clear());
    await first.reload({ waitUntil: "domcontentloaded" });
    const g = await waitFor(first, "home in the first tab", ready("HelloWorld"), 60000);
    expect(g.state.HINTS === 2, `first tab: HINTS ${g.state.HINTS}`);
    second = await openTab("second");
    await waitTab(second, "the message in the second tab", waiting);
    await sleep(1000);
    const t = await tab(second);
    expect(waiting(t), `second tab after a second: ${JSON.stringify(t)}`);
    expect(await second.evaluate(() => !document.querySelector('script[src="game.js"]')), "the second tab loads its game");
    await shot(second, "01-second-waits");
  });
  await check("Play here in the second tab stops the first tab's game and starts its own", async () => {
    const ticks = (await game(first)).runningTicks;
    await pressPlayHere(second);
    await waitFor(second, "home in the second tab", ready("HelloWorld"), 60000);
    const t = await waitTab(first, "the first tab stopped", stopped, 10000);
    expect(/\/Lunch_Music\.wav$/.test(t.game.music) && !t.game.musicPlaying, `first tab: music ${t.game.music} playing ${t.game.musicPlaying}`);
    const still = t.game.runningTicks;
    expect(still >= ticks, "the first tab's clock went back");
    await sleep(700);
    const later = await tab(first);
    expect(later.game.runningTicks === still, `the first tab's clock ran on: ${still} then ${later.game.runningTicks}`);
    expect((await tab(second)).state === "playing", "the second tab does not play");
    await shot(first, "02-first-stopped");
    await shot(second, "03-second-plays");
  });
  await check("the second tab earns two hints in case 1", async () => {
    await tapNode(second, "playButton");
    await waitFor(second, "the level select", ready("Levels"));
    const { score } = await playCase(second, 1);
    const g = await game(second);
    expect(score === 100 && g.state.HINTS === 4, `score ${score}, HINTS ${g.state.HINTS}`);
    expect((await stored(second)) === 4, `stored ${await stored(second)}`);
    await shot(second, "04-second-earned");
  });
  await check("Play here in the first tab reloads it, stops the second, and the count is read afresh", async () => {
    await pressPlayHere(first);
    const g = await waitFor(first, "home in the reloaded first tab", ready("HelloWorld"), 60000);
    expect(g.state.HINTS === 4, `first tab after the reload: HINTS ${g.state.HINTS}`);
    expect((await tab(first)).state === "playing", "the first tab does not play");
    await waitTab(second, "the second tab stopped", stopped, 10000);
    await shot(second, "05-second-stopped");
  });
  await check("the first tab spends a hint; the stored count keeps both tabs' changes", async () => {
    await tapNode(first, "playButton");
    await waitFor(first, "the level select", ready("Levels"));
    await tapNode(first, "levelButtons[1]");
    await waitFor(first, "the play screen", ready("LevelsPlay"));
    await tapNode(first, "hintButton");
    await waitFor(first, "a hint spent", (h) => h.state.HINTS === 3, 5000);
    expect((await stored(first)) === 3, `stored ${await stored(first)}`);
    // The stopped tab's stale game wrote nothing over it.
    await sleep(500);
    expect((await stored(second)) === 3, `stored after a while ${await stored(second)}`);
    await shot(first, "06-first-spent");
  });
  await check("the second tab, back by Play here, shows the count left", async () => {
    await pressPlayHere(second);
    const g = await waitFor(second, "home in the reloaded second tab", ready("HelloWorld"), 60000);
    expect(g.state.HINTS === 3, `second tab: HINTS ${g.state.HINTS}`);
    await waitTab(first, "the first tab stopped", stopped, 10000);
  });
  await check("a third tab opened while one plays waits, and Play here moves the game to it", async () => {
    const third = await openTab("third");
    await waitTab(third, "the message in the third tab", waiting);
    await pressPlayHere(third);
    const g = await waitFor(third, "home in the third tab", ready("HelloWorld"), 60000);
    expect(g.state.HINTS === 3, `third tab: HINTS ${g.state.HINTS}`);
    await waitTab(second, "the second tab stopped", stopped, 10000);
    expect(stopped(await tab(first)), "the first tab plays again");
    await third.close();
    // The lock is free now; the stopped tabs stay as they are.
    await sleep(700);
    for (const [name, page] of [["first", first], ["second", second]]) {
      const t = await tab(page);
      expect(stopped(t), `the ${name} tab after the game's tab closed: ${JSON.stringify({ ...t, game: !!t.game })}`);
    }
    await first.close();
    await second.close();
  });
  await check("with the game's tab closed, a waiting tab goes on waiting and its Play here starts at once", async () => {
    const playing = await openTab("fourth");
    await waitFor(playing, "home in the fourth tab", ready("HelloWorld"), 60000);
    const waits = await openTab("fifth");
    await waitTab(waits, "the message in the fifth tab", waiting);
    await playing.close();
    await sleep(700);
    const t = await tab(waits);
    expect(waiting(t), `the fifth tab after the game's tab closed: ${JSON.stringify({ ...t, game: !!t.game })}`);
    await pressPlayHere(waits);
    const g = await waitFor(waits, "home in the fifth tab", ready("HelloWorld"), 60000);
    expect(g.state.HINTS === 3 && (await tab(waits)).state === "playing", `fifth tab: HINTS ${g.state.HINTS}`);
    await shot(waits, "07-fifth-plays");
    await waits.close();
  });
  await check("a new tab with no game open starts at once with the count", async () => {
    const fresh = await openTab("fresh");
    const h = await waitFor(fresh, "home in a new tab", ready("HelloWorld"), 60000);
    expect(h.state.HINTS === 3 && (await tab(fresh)).state === "playing", `new tab: HINTS ${h.state.HINTS}`);
    await shot(fresh, "08-new-tab");
    await fresh.close();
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
