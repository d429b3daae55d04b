// How sharp the page's drawing is: the mean absolute difference of each
// device pixel's brightness from its right-hand neighbour's, over a node's
// box (a case's folder on the level select: its label's text and its
// picture) in a screenshot. Over the whole screen the rain and the textures
// hide what the text shows. Resolves to { mean, size } (the screenshot's
// size in device pixels).
import { game, lastNamed } from "./drive.mjs";

export async function sharpness(page, name = "levelButtons[1]") {
  const box = lastNamed(await game(page), name).box;
  const { css: [x, y, w, h], view } = await page.evaluate(() => {
    const b = document.getElementById("canvas").getBoundingClientRect();
    return { css: [b.left, b.top, b.width, b.height], view: window.Module.bramblewickView };
  });
  const clip = { x: x + (box[0] / view.width) * w, y: y + (1 - (box[1] + box[3]) / view.height) * h,
    width: (box[2] / view.width) * w, height: (box[3] / view.height) * h };
  await page.bringToFront(); // a page behind another draws no frame to take
  const png = await page.screenshot({ clip, encoding: "base64" });
  return page.evaluate(async (data) => {
    const blob = await (await fetch(`data:image/png;base64,${data}`)).blob();
    const bitmap = await createImageBitmap(blob);
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const ctx = canvas.getContext("2d");
    ctx.drawImage(bitmap, 0, 0);
    const px = ctx.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let sum = 0, n = 0;
    for (let row = 0; row < bitmap.height; row++)
      for (let col = 0; col + 1 < bitmap.width; col++) {
        const i = (row * bitmap.width + col) * 4;
        const a = 0.299 * px[i] + 0.587 * px[i + 1] + 0.114 * px[i + 2];
        const b = 0.299 * px[i + 4] + 0.587 * px[i + 5] + 0.114 * px[i + 6];
        sum += Math.abs(a - b);
        n++;
      }
    return { mean: sum / n, size: [bitmap.width, bitmap.height] };
  }, png);
}
