"""The papers pinned to the level select's case board: notes in pencil and
ink, photographs of suspects, newspaper clippings and index cards, joined
by red string from pin to pin.

A paper is drawn at the painter's supersampling, turned a little and pasted
with its shadow; its pin is where the strings meet.
"""

import math

from PIL import Image, ImageDraw, ImageFilter

from gen_common import INK, VIEW_H, rng

INK_BLUE = (36, 42, 74)
PENCIL = (70, 66, 60)
RED_INK = (150, 36, 34)
STRING = (156, 34, 36)
PIN = (190, 50, 50)

# (kind, centre x, centre y, width, height, turn in degrees), design units.
# Most stand in the margins and gaps between the case cards, where they show
# whole; a few reach under the cards, as papers on a busy board do.
PAPERS = (
    ("note", 80, 528, 62, 76, -4),
    ("photo", 946, 522, 58, 72, 5),
    ("card", 80, 418, 62, 48, 3),
    ("clipping", 944, 414, 62, 74, -3),
    ("photo", 80, 196, 56, 70, -6),
    ("note", 944, 196, 60, 78, 4),
    ("photo", 296, 430, 52, 64, 6),
    ("note", 724, 424, 58, 58, -5),
    ("clipping", 508, 268, 74, 62, 2),
    ("card", 296, 96, 70, 50, -3),
    ("note", 508, 92, 66, 56, 4),
    ("photo", 724, 96, 56, 64, -4),
    ("clipping", 190, 272, 84, 40, -2),
    ("note", 830, 268, 80, 44, 3),
)

# Two red strings, each from pin to pin in this order of the papers; the
# cards lie over them.
STRINGS = ((0, 2, 6, 8, 7, 3, 1), (4, 12, 9, 10, 11, 13, 5))


def _scribble(d, x0, x1, y, k, r, colour, width):
    """One line of handwriting: words of joined loops, with gaps between them."""
    x = x0
    while x < x1 - 6 * k:
        word = min(x1, x + r.uniform(8, 22) * k)
        pts = []
        t = 0.0
        while x < word:
            pts.append((x, y - abs(math.sin(t)) * r.uniform(2.0, 4.0) * k))
            x += 1.6 * k
            t += r.uniform(0.7, 1.3)
        if len(pts) > 1:
            d.line(pts, fill=colour, width=width)
        if r.random() < 0.25:  # a letter that rises above the line
            d.line([(pts[0][0], y), (pts[0][0] + 1.5 * k, y - 6 * k)], fill=colour, width=width)
        x += r.uniform(3, 6) * k


def _note(size, k, r):
    w, h = size
    img = Image.new("RGBA", size, (226, 214, 170, 255))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, w - 1, 5 * k), fill=(210, 196, 150))  # torn from a pad
    for y in range(int(14 * k), int(h - 6 * k), int(9 * k)):
        _scribble(d, 6 * k, w - 6 * k - r.uniform(0, w * 0.3), y, k, r, INK_BLUE, max(1, k))
    if r.random() < 0.6:  # a word ringed in red
        cx, cy = r.uniform(0.3, 0.7) * w, r.uniform(0.35, 0.7) * h
        d.ellipse((cx - 12 * k, cy - 7 * k, cx + 12 * k, cy + 5 * k), outline=RED_INK, width=max(1, k))
    return img


def _photo(size, k, r):
    w, h = size
    img = Image.new("RGBA", size, (228, 224, 212, 255))
    d = ImageDraw.Draw(img)
    m = 4 * k
    inner = (m, m, w - m, h - 12 * k)
    d.rectangle(inner, fill=(92, 82, 66))
    d.rectangle((inner[0], inner[1], inner[2], (inner[1] + inner[3]) // 2), fill=(110, 98, 80))
    # A suspect in a hat, head and shoulders.
    cx, base = (inner[0] + inner[2]) / 2 + r.uniform(-3, 3) * k, inner[3]
    sw = (inner[2] - inner[0]) * 0.42
    d.chord((cx - sw, base - sw * 1.1, cx + sw, base + sw * 0.9), 180, 360, fill=(34, 30, 28))
    hr = sw * 0.42
    hy = base - sw * 1.05
    d.ellipse((cx - hr, hy - hr * 1.2, cx + hr, hy + hr * 1.0), fill=(150, 120, 94))
    d.rectangle((cx - hr * 0.9, hy - hr * 1.6, cx + hr * 0.9, hy - hr * 0.7), fill=(30, 28, 28))
    d.rectangle((cx - hr * 1.7, hy - hr * 0.9, cx + hr * 1.7, hy - hr * 0.6), fill=(30, 28, 28))
    if r.random() < 0.5:  # crossed out
        d.line([(inner[0], inner[1]), (inner[2], inner[3])], fill=RED_INK, width=2 * k)
        d.line([(inner[2], inner[1]), (inner[0], inner[3])], fill=RED_INK, width=2 * k)
    _scribble(d, 6 * k, w * 0.7, h - 4 * k, k, r, PENCIL, max(1, k))
    return img


def _clipping(size, k, r):
    w, h = size
    img = Image.new("RGBA", size, (200, 194, 176, 255))
    d = ImageDraw.Draw(img)
    d.rectangle((4 * k, 4 * k, w - 4 * k, 10 * k), fill=(44, 42, 40))  # the headline
    cols = 2 if w < 80 * k else 3
    cw = (w - 8 * k - (cols - 1) * 3 * k) / cols
    for c in range(cols):
        x0 = 4 * k + c * (cw + 3 * k)
        y = 15 * k
        if c == cols - 1 and h > 50 * k:  # a small picture in the last column
            d.rectangle((x0, y, x0 + cw, y + 18 * k), fill=(120, 116, 106))
            y += 22 * k
        while y < h - 4 * k:
            end = x0 + cw * (r.uniform(0.5, 0.8) if r.random() < 0.15 else 1)
            d.line([(x0, y), (end, y)], fill=(110, 106, 98), width=max(1, k))
            y += 3 * k
    # cut out with scissors: a ragged edge at the bottom
    edge = [(0, h)] + [(x, h - r.uniform(0, 2.5) * k) for x in range(0, w, 3 * k)] + [(w, h)]
    d.polygon(edge, fill=(0, 0, 0, 0))
    return img


def _card(size, k, r):
    w, h = size
    img = Image.new("RGBA", size, (234, 230, 218, 255))
    d = ImageDraw.Draw(img)
    d.line([(0, 9 * k), (w, 9 * k)], fill=(196, 70, 70), width=max(1, k))
    for y in range(int(17 * k), h - 2 * k, int(7 * k)):
        d.line([(0, y), (w, y)], fill=(150, 170, 200), width=1)
    _scribble(d, 5 * k, w * 0.75, 7 * k, k, r, RED_INK, max(1, k))
    for y in range(int(16 * k), h - 4 * k, int(7 * k)):
        _scribble(d, 5 * k, w - 5 * k - r.uniform(0, w * 0.4), y, k, r, PENCIL, max(1, k))
    return img


DRAW = {"note": _note, "photo": _photo, "clipping": _clipping, "card": _card}


def pin_board(canvas, k, seed):
    """Pins the papers and strings to a painter's canvas (supersampled by k)."""
    pins = []
    for i, (kind, x, y, w, h, turn) in enumerate(PAPERS):
        r = rng("paper", seed, i)
        paper = DRAW[kind]((w * k, h * k), k, r)
        shadow = Image.new("RGBA", paper.size, INK + (0,))
        shadow.putalpha(paper.getchannel("A").point(lambda v: v * 120 // 255))
        paper = paper.rotate(turn, Image.BICUBIC, expand=True)
        shadow = shadow.rotate(turn, Image.BICUBIC, expand=True).filter(ImageFilter.GaussianBlur(2 * k))
        left, top = round(x * k - paper.width / 2), round((VIEW_H - y) * k - paper.height / 2)
        canvas.alpha_composite(shadow, (left + 2 * k, top + 3 * k))
        canvas.alpha_composite(paper, (left, top))
        # The pin near the top edge, turned with the paper.
        a = math.radians(turn)
        px, py = x + (h / 2 - 6) * math.sin(a), y + (h / 2 - 6) * math.cos(a)
        pins.append((px, py))
    d = ImageDraw.Draw(canvas)

    def pt(p):
        return (p[0] * k, (VIEW_H - p[1]) * k)

    for order in STRINGS:
        route = [pt(pins[i]) for i in order]
        d.line(route, fill=STRING, width=2 * k)
    for px, py in pins:
        cx, cy = pt((px, py))
        d.ellipse((cx - 5 * k, cy - 4 * k, cx + 6 * k, cy + 7 * k), fill=(40, 24, 20))  # its shadow
        d.ellipse((cx - 6 * k, cy - 6 * k, cx + 6 * k, cy + 6 * k), fill=PIN)
        d.ellipse((cx - 3 * k, cy - 4 * k, cx, cy - 1 * k), fill=(236, 140, 130))
