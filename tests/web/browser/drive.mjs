// Driving the game in a page as a player would: its state from the page's
// "nodes" record, taps and drags at the CSS pixels of its nodes, and a case
// played from the play screen to the line-up's stars.
export function expect(ok, what) { if (!ok) throw new Error(what); }

// A script's named checks: each says PASS or FAIL with its name and the
// seconds since the run began; a failing one throws on, so that the run
// stops there. run.failures counts them for the exit status.
export function namedChecks() {
  const started = Date.now();
  const run = { failures: 0 };
  run.log = (text) => console.log(`[${((Date.now() - started) / 1000).toFixed(1)} s] ${text}`);
  run.check = async (name, body) => {
    try {
      await body();
      run.log(`PASS ${name}`);
    } catch (e) {
      run.failures++;
      run.log(`FAIL ${name}: ${e && e.stack ? e.stack : e}`);
      throw e;
    }
  };
  return run;
}
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export const game = (page) => page.evaluate(() => (window.bramblewickNodes ? window.bramblewickNodes() : null));
export async function waitFor(page, what, test, timeout = 30000) {
  const until = Date.now() + timeout;
  for (;;) {
    const g = await game(page);
    if (g && test(g)) return g;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}; last: ${g ? g.screen : "no game"}`);
    await sleep(50);
  }
}
export const ready = (screen) => (g) => g.screen === screen && !g.state.fading;
export const lastNamed = (g, name) => [...g.nodes].reverse().find((n) => n.name === name);
export const middle = (box) => ({ x: box[0] + box[2] / 2, y: box[1] + box[3] / 2 });

// The game's screen point (y up) as the page's CSS pixels.
export async function toPage(page, p) {
  const r = await page.evaluate(() => {
    const b = document.getElementById("canvas").getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height, view: window.Module.bramblewickView };
  });
  return { x: r.left + (p.x / r.view.width) * r.width, y: r.top + (1 - p.y / r.view.height) * r.height };
}
export async function press(page, p, touch) {
  const at = await toPage(page, p);
  if (touch) {
    await page.touchscreen.touchStart(at.x, at.y);
    await sleep(60);
    await page.touchscreen.touchEnd();
  } else {
    await page.mouse.click(at.x, at.y, { delay: 60 });
  }
}
export async function tapNode(page, name, touch) {
  const g = await game(page);
  const n = lastNamed(g, name);
  expect(n && n.visible, `no ${name} on ${g.screen}`);
  await press(page, middle(n.box), touch);
}

// A point inside the object's box and outside every other unfound object's
// and every button's, as far from their edges as a coarse grid finds.
export function pointFor(target, others) {
  let best = null, bestScore = -1;
  for (let i = 1; i < 12; i++)
    for (let j = 1; j < 12; j++) {
      const p = { x: target[0] + (target[2] * i) / 12, y: target[1] + (target[3] * j) / 12 };
      let score = Math.min(p.x - target[0], target[0] + target[2] - p.x, p.y - target[1], target[1] + target[3] - p.y);
      let inside = false;
      for (const b of others) {
        if (p.x >= b[0] && p.x <= b[0] + b[2] && p.y >= b[1] && p.y <= b[1] + b[3]) inside = true;
        const dx = Math.max(b[0] - p.x, 0, p.x - b[0] - b[2]), dy = Math.max(b[1] - p.y, 0, p.y - b[1] - b[3]);
        score = Math.min(score, Math.max(dx, dy));
      }
      if (!inside && score > bestScore) { best = p; bestScore = score; }
    }
  return best;
}
export async function findObject(page, touch) {
  const g = await game(page);
  const found = g.state.members.foundFlags;
  const boxes = [];
  // What shows of each: below the panel, where taps reach the picture.
  const panel = lastNamed(g, "panel");
  const below = panel ? panel.box[1] : Infinity;
  for (let k = 1; k <= found.length; k++) {
    if (found[k - 1]) continue;
    const [x, y, w, h] = lastNamed(g, `objects[${k}]`).box;
    if (Math.min(y + h, below) - y > 0) boxes.push([k, [x, y, w, Math.min(y + h, below) - y]]);
  }
  expect(boxes.length > 0, "no object left to find");
  const buttons = ["pauseButton", "soundButton", "hintButton"].map((n) => lastNamed(g, n)).filter(Boolean).map((n) => n.box);
  for (const [k, box] of boxes) {
    const p = pointFor(box, [...boxes.filter(([j]) => j !== k).map(([, b]) => b), ...buttons]);
    if (!p) continue;
    const before = found.filter(Boolean).length;
    await press(page, p, touch);
    await waitFor(page, `object ${k} found`, (h) => h.screen !== "LevelsPlay" || h.state.members.foundFlags.filter(Boolean).length > before, 5000);
    return k;
  }
  throw new Error("no free point on any unfound object");
}

// Every object of the running case found by a tap inside its box; each(i)
// after the i-th find. Ends on the evidence screen.
export async function findAll(page, touch, each) {
  for (let i = 0; i < 10; i++) {
    const g = await game(page);
    if (g.screen !== "LevelsPlay" || g.state.members.foundFlags.every(Boolean)) break;
    await findObject(page, touch);
    if (each) await each(i);
  }
  await waitFor(page, "the evidence", ready("Avidance"), 20000);
}

// The glass picked up by its grip and dragged onto the evidence.
export async function dragGlass(page) {
  const g = await game(page);
  const grip = lastNamed(g, "magnifierSpot"), target = lastNamed(g, "evidenceSpot");
  expect(grip && target && !g.state.members.evidenceFound, "no glass to drag");
  const from = await toPage(page, middle(grip.box)), to = await toPage(page, middle(target.box));
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  const steps = 30;
  for (let i = 1; i <= steps; i++) {
    await page.mouse.move(from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps);
    await sleep(16);
    if (i === steps / 2) {
      const held = await game(page);
      expect(held.state.members.magnifierHeld, "the glass was not picked up by its grip");
    }
  }
  await page.mouse.up();
  await waitFor(page, "the evidence found", (h) => h.state.members.evidenceFound, 5000);
}

// From the evidence screen's shown next button to the line-up's popup; the
// stars shown must be those the case's score earns. Resolves to both.
export async function lineUp(page) {
  await waitFor(page, "the next button", (h) => (lastNamed(h, "nextButton") || {}).opacity === 255, 15000);
  await tapNode(page, "nextButton");
  await waitFor(page, "the line-up", ready("Level1_2"), 10000);
  const g = await waitFor(page, "the case's popup", (h) => lastNamed(h, "buttonMenu"), 10000);
  const score = g.state.score;
  const earned = score >= 80 && score <= 100 ? 3 : score >= 40 && score < 80 ? 2 : score >= 10 && score < 40 ? 1 : 0;
  const stars = ["star1", "star2", "star3"].filter((n) => { const s = lastNamed(g, n); return s && s.visible; });
  expect(earned > 0, `score ${score} earns no star`);
  expect(stars.length === earned && stars.every((n, i) => n === `star${i + 1}`), `score ${score}: stars ${stars}`);
  return { score, stars: stars.length };
}

// A case played from the level select: its button, every object, the
// glass, the line-up's stars.
export async function playCase(page, level, touch) {
  await tapNode(page, `levelButtons[${level}]`, touch);
  await waitFor(page, "the play screen", ready("LevelsPlay"), 60000);
  await findAll(page, touch);
  await dragGlass(page);
  return lineUp(page);
}

// Every call of the frame's function timed by the browser's main-loop hooks
// (the same call the page hands to the animation frame): when it started and
// how long it ran, in a ring the figures read. The hooks are set on the
// page's Module as it is made, before game.js sees it.
export function timeFrames() {
  const ring = { starts: [], spans: [], first: null };
  window.bramblewickFrames = ring;
  let held;
  let began = 0;
  Object.defineProperty(window, "Module", {
    configurable: true,
    get: () => held,
    set: (m) => {
      held = m;
      m.preMainLoop = () => { began = performance.now(); };
      m.postMainLoop = () => {
        const now = performance.now();
        if (ring.first === null) ring.first = now;
        if (ring.starts.length >= 20000) { ring.starts.length = 0; ring.spans.length = 0; }
        ring.starts.push(began);
        ring.spans.push(now - began);
      };
    },
  });
}
