"""A small kit for painting the full-screen scenes.

Shapes are given in design units with y pointing up and drawn at twice the
size, then reduced, so edges come out smooth. Lights, rain and clutter are
added afterwards at full size.
"""

from PIL import Image, ImageDraw

from gen_common import (
    NAVY,
    SLATE,
    VIEW_H,
    VIEW_W,
    apply_grain,
    glow,
    rain_streaks,
    rng,
    vgradient,
    vignette,
)

K = 2  # supersampling factor


def shade(colour, f):
    return tuple(max(0, min(255, int(c * f))) for c in colour)


def mix(a, b, t):
    return tuple(int(x + (y - x) * t) for x, y in zip(a, b))


class Painter:
    """Draws in design units on a supersampled full-screen canvas."""

    def __init__(self, seed, sky=(NAVY, SLATE)):
        self.seed = seed
        self.img = vgradient((VIEW_W * K, VIEW_H * K), *sky)
        self.d = ImageDraw.Draw(self.img)
        self.lights = []  # (x, y, radius, colour, strength) in design units
        self.windows = []  # design boxes that get rain

    def _pt(self, x, y):
        return (x * K, (VIEW_H - y) * K)

    def _box(self, x0, y0, x1, y1):
        return (min(x0, x1) * K, (VIEW_H - max(y0, y1)) * K, max(x0, x1) * K, (VIEW_H - min(y0, y1)) * K)

    def rect(self, x0, y0, x1, y1, fill=None, outline=None, width=0):
        self.d.rectangle(self._box(x0, y0, x1, y1), fill=fill, outline=outline, width=width * K)

    def rrect(self, x0, y0, x1, y1, radius, fill=None, outline=None, width=0):
        self.d.rounded_rectangle(
            self._box(x0, y0, x1, y1), radius * K, fill=fill, outline=outline, width=width * K
        )

    def grad(self, x0, y0, x1, y1, top, bottom):
        box = [int(v) for v in self._box(x0, y0, x1, y1)]
        w, h = box[2] - box[0], box[3] - box[1]
        if w > 0 and h > 0:
            self.img.paste(vgradient((w, h), top, bottom), box[:2])

    def poly(self, points, fill=None, outline=None, width=0):
        pts = [self._pt(x, y) for x, y in points]
        self.d.polygon(pts, fill=fill)
        if outline and width:
            self.d.line(pts + pts[:1], fill=outline, width=width * K)

    def line(self, points, fill, width=1):
        self.d.line([self._pt(x, y) for x, y in points], fill=fill, width=max(1, int(width * K)))

    def ellipse(self, cx, cy, rx, ry, fill=None, outline=None, width=0):
        self.d.ellipse(self._box(cx - rx, cy - ry, cx + rx, cy + ry), fill=fill, outline=outline, width=width * K)

    def arc_top(self, x0, y0, x1, y1, fill, outline=None, width=0):
        """A round-topped opening: a rectangle capped with a half circle."""
        r = (x1 - x0) / 2
        self.rect(x0, y0, x1, y1 - r, fill=fill)
        self.d.pieslice(self._box(x0, y1 - 2 * r, x1, y1), 180, 360, fill=fill)
        if outline and width:
            self.d.arc(self._box(x0, y1 - 2 * r, x1, y1), 180, 360, fill=outline, width=width * K)
            self.line([(x0, y0), (x0, y1 - r)], outline, width)
            self.line([(x1, y0), (x1, y1 - r)], outline, width)

    def light(self, x, y, radius, colour, strength=0.6):
        self.lights.append((x, y, radius, colour, strength))

    # Furniture that several scenes share.

    def planks(self, y0, y1, colour, gap=26, seed=0):
        """A wooden floor or table front of horizontal boards."""
        r = rng("planks", self.seed, seed)
        self.grad(0, y0, VIEW_W, y1, shade(colour, 1.1), shade(colour, 0.7))
        y = y0
        while y < y1:
            self.line([(0, y), (VIEW_W, y)], shade(colour, 0.55), 1.5)
            x = r.uniform(0, 200)
            while x < VIEW_W:
                self.line([(x, y), (x, min(y1, y + gap))], shade(colour, 0.6), 1)
                x += r.uniform(160, 320)
            y += gap

    def window(self, x0, y0, x1, y1, frame=(40, 34, 30), panes=(2, 2), moon=False):
        """A night window: sky, rooftops with a few lit panes, frame and bars."""
        r = rng("window", self.seed, x0, y0)
        self.grad(x0, y0, x1, y1, (20, 30, 58), (44, 58, 90))
        if moon:
            mx, my = x0 + (x1 - x0) * 0.72, y1 - (y1 - y0) * 0.25
            self.ellipse(mx, my, 20, 20, fill=(222, 218, 196))
            self.light(mx, my, 70, (150, 170, 210), 0.35)
        x = x0
        while x < x1:
            w = r.uniform(30, 70)
            h = r.uniform(0.15, 0.45) * (y1 - y0)
            self.rect(x, y0, min(x1, x + w), y0 + h, fill=(16, 20, 34))
            for _ in range(2):
                wx = x + r.uniform(4, max(5, w - 10))
                wy = y0 + r.uniform(6, max(7, h - 10))
                if wx + 6 < x1 and r.random() < 0.7:
                    self.rect(wx, wy, wx + 6, wy + 8, fill=(180, 140, 80))
            x += w
        self.rect(x0, y0, x1, y1, outline=frame, width=8)
        for i in range(1, panes[0]):
            xi = x0 + (x1 - x0) * i / panes[0]
            self.line([(xi, y0), (xi, y1)], frame, 5)
        for j in range(1, panes[1]):
            yj = y0 + (y1 - y0) * j / panes[1]
            self.line([(x0, yj), (x1, yj)], frame, 5)
        self.rect(x0 - 10, y0 - 12, x1 + 10, y0, fill=shade(frame, 1.3))
        self.windows.append((x0, y0, x1, y1))

    def shelf(self, x0, x1, y, colour=(78, 58, 40), depth=12):
        self.rect(x0, y - depth, x1, y, fill=colour)
        self.rect(x0, y - depth - 5, x1, y - depth, fill=shade(colour, 0.5))

    def stripes(self, x0, y0, x1, y1, a, b, width=34):
        self.rect(x0, y0, x1, y1, fill=a)
        x = x0
        while x < x1:
            self.rect(x, y0, min(x1, x + width / 2), y1, fill=b)
            x += width

    def blocks(self, x0, y0, x1, y1, colour, bw=90, bh=44):
        """Stone or brick courses, each course offset by half a block."""
        r = rng("blocks", self.seed, x0, y0)
        y, odd = y0, False
        while y < y1:
            x = x0 - (bw / 2 if odd else 0)
            while x < x1:
                f = r.uniform(0.85, 1.12)
                self.rect(max(x0, x + 2), y + 2, min(x1, x + bw - 2), min(y1, y + bh - 2), fill=shade(colour, f))
                x += bw
            y += bh
            odd = not odd

    def tiles(self, x0, y0, x1, y1, colour, size=40):
        self.rect(x0, y0, x1, y1, fill=shade(colour, 0.6))
        r = rng("tiles", self.seed, x0, y0)
        y = y0
        while y < y1:
            x = x0
            while x < x1:
                self.rect(x + 2, y + 2, min(x1, x + size - 2), min(y1, y + size - 2), fill=shade(colour, r.uniform(0.9, 1.08)))
                x += size
            y += size

    def finish(self):
        """The full-size picture with its lights, rain, vignette and grain."""
        img = self.img.resize((VIEW_W, VIEW_H), Image.LANCZOS)
        for i, (x0, y0, x1, y1) in enumerate(self.windows):
            rain_streaks(img, (x0, VIEW_H - y1, x1, VIEW_H - y0), (self.seed, i), count=int((x1 - x0) * (y1 - y0) / 300))
        for x, y, radius, colour, strength in self.lights:
            glow(img, (x, VIEW_H - y), radius, colour, strength)
        return img


def finish_scene(img, seed, vignette_strength=0.6):
    vignette(img, vignette_strength)
    apply_grain(img, seed, 3)
    return img
