// The page in a browser without WebGL, where SDL draws with its software
// renderer: at device pixel ratios above 1 the game must still fill the
// canvas and a tap must land on what is drawn. Each check is named; the run
// stops at the first that fails and exits with status 1. Screenshots go to
// the output folder.
//   node software.mjs --site build-web --out build-web/browser-test/software [--chromium /usr/bin/chromium]
import fs from "node:fs";
import path from "node:path";
import { expect, lastNamed, middle, namedChecks, press, ready, sleep, waitFor } from "./drive.mjs";
import { launchChromium, parseArgs, serveSite } from "./site.mjs";

const args = parseArgs(process.argv.slice(2));
const site = path.resolve(args.site || "build-web");
const out = path.resolve(args.out || path.join(site, "browser-test", "software"));
const chromium = args.chromium || "/usr/bin/chromium";
fs.rmSync(out, { recursive: true, force: true });
fs.mkdirSync(out, { recursive: true });

const { server, url } = await serveSite(site);
const { browser, close: closeBrowser } = await launchChromium(chromium, 120000, ["--disable-webgl", "--disable-3d-apis"]);

const run = namedChecks();
const { log, check } = run;

// What the canvas holds: its drawing size, how much of it the game drew
// (the box of the pixels it made opaque) and how many colours each quarter
// shows, so that a drawing in one corner shows as three blank quarters.
const canvasPixels = (page) => page.evaluate(() => {
  const c = document.getElementById("canvas");
  const ctx = c.getContext("2d");
  if (!ctx) return { context: "not 2d" };
  const { width: w, height: h } = c;
  const data = ctx.getImageData(0, 0, w, h).data;
  let minX = w, minY = h, maxX = -1, maxY = -1;
  const colours = [new Set(), new Set(), new Set(), new Set()];
  for (let y = 0; y < h; y += 2)
    for (let x = 0; x < w; x += 2) {
      const i = (y * w + x) * 4;
      if (data[i + 3] === 0) continue;
      minX = Math.min(minX, x); maxX = Math.max(maxX, x); minY = Math.min(minY, y); maxY = Math.max(maxY, y);
      colours[(y < h / 2 ? 0 : 2) + (x < w / 2 ? 0 : 1)].add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    }
  return { context: "2d", w, h, drawn: [minX, minY, maxX + 2, maxY + 2], colours: colours.map((s) => s.size) };
});

try {
  for (const scale of [2, 3]) {
    const page = await browser.newPage();
    const lines = [];
    page.on("console", (m) => lines.push(m.text()));
    await page.setViewport({ width: 1024, height: 768, deviceScaleFactor: scale });
    await check(`at ${scale}x without WebGL the home screen fills the canvas`, async () => {
      await page.goto(url, { waitUntil: "domcontentloaded" });
      await waitFor(page, "home", ready("HelloWorld"), 60000);
      await sleep(500);
      await page.screenshot({ path: path.join(out, `home-${scale}x.png`) });
      const renderer = lines.find((l) => /renderer: /.test(l));
      expect(renderer && /renderer: software/.test(renderer), `not SDL's software renderer: ${renderer}`);
      const p = await canvasPixels(page);
      log(`${scale}x: ${renderer}; canvas ${p.w}x${p.h}, drawn ${JSON.stringify(p.drawn)}, colours by quarter ${p.colours}`);
      expect(p.context === "2d", `the canvas's context is ${p.context}`);
      const [x0, y0, x1, y1] = p.drawn;
      expect(x0 === 0 && y0 === 0 && x1 >= p.w && y1 >= p.h, `drawn ${JSON.stringify(p.drawn)} of ${p.w}x${p.h}`);
      expect(p.colours.every((n) => n > 20), `colours by quarter: ${p.colours}`);
    });
    await check(`at ${scale}x without WebGL a tap on the play button opens the level select`, async () => {
      const g = await waitFor(page, "home", ready("HelloWorld"));
      const button = lastNamed(g, "playButton");
      await press(page, middle(button.box));
      await waitFor(page, "the level select", ready("Levels"), 10000);
      await sleep(1200);
      await page.screenshot({ path: path.join(out, `levels-${scale}x.png`) });
    });
    await page.close();
  }
} catch (e) {
  if (!run.failures) { run.failures++; log(`FAIL ${e && e.stack ? e.stack : e}`); }
} finally {
  await closeBrowser();
  server.close();
}
log(run.failures ? "browser tests failed" : "browser tests passed");
process.exit(run.failures ? 1 : 0);
