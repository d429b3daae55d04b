"""Sizes of the hidden objects and places of the background clutter.

A tap finds the first unfound object whose box contains it, and only taps in
the play area count. So every object keeps a free square of its own there,
outside every other box of its level, and can be found in any order. The
sizes start from the catalogue and the neighbours of an object that has no
free square are shrunk until each one has.
"""

import math
from dataclasses import dataclass

from gen_catalogue import CASES
from gen_common import emoji_aspect, rng
from gen_level_table import parse

PLAY_AREA = (0, 90, 1024, 630)  # x0, y0, x1, y1 in design units, y up
VIEW_W = 1024
FREE_SIDE = 24
MARGIN = 1  # kept clear on top of the rule, so rounding never breaks it
# The shorter side of an object: about 20 CSS pixels on a phone held
# sideways, and a finger's width when the player zooms in.
MIN_SHORT = 40
MAX_LONG = 110
MAX_STRETCH = 1.2  # how much wider than its own shape a thin thing may be drawn
PANEL_EDGE = PLAY_AREA[3]  # the panel is opaque from here up and drawn over the objects
HANG_GAP = 2  # between the panel's edge and the top of a hanging object's art
MIN_VISIBLE = 0.7  # of an object's box, not covered by objects drawn after it


@dataclass
class Placed:
    level: int
    index: int  # 1..10
    thing: object
    centre: tuple  # design units
    width: int
    height: int
    art_height: int  # the art itself; smaller than height for a hanging object

    @property
    def box(self):
        x, y = self.centre
        return (x - self.width / 2, y - self.height / 2, x + self.width / 2, y + self.height / 2)


def overlaps(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def free_square(box, others, area=PLAY_AREA, side=FREE_SIDE, margin=0):
    """A side x side square in box and area that meets no other box, or None.

    If such a square exists, one exists whose left edge lies on the left edge
    of the allowed region or on the right edge of another box, and likewise
    for its bottom edge, so those candidates are enough.
    """
    x0 = max(box[0], area[0] + margin)
    y0 = max(box[1], area[1] + margin)
    x1 = min(box[2], area[2] - margin)
    y1 = min(box[3], area[3] - margin)
    grown = [(o[0] - margin, o[1] - margin, o[2] + margin, o[3] + margin) for o in others]
    xs = sorted({x0} | {o[2] for o in grown if x0 < o[2] <= x1 - side})
    ys = sorted({y0} | {o[3] for o in grown if y0 < o[3] <= y1 - side})
    for x in xs:
        for y in ys:
            square = (x, y, x + side, y + side)
            if square[2] <= x1 and square[3] <= y1 and not any(overlaps(square, o) for o in grown):
                return square
    return None


def visible_share(box, later, step=2):
    """The share of `box` that no later-drawn box covers, sampled every `step` units."""
    xs = [box[0] + step * (i + 0.5) for i in range(max(1, int((box[2] - box[0]) / step)))]
    ys = [box[1] + step * (j + 0.5) for j in range(max(1, int((box[3] - box[1]) / step)))]
    later = [b for b in later if overlaps(b, box)]
    free = sum(1 for x in xs for y in ys if not any(b[0] <= x <= b[2] and b[1] <= y <= b[3] for b in later))
    return free / (len(xs) * len(ys))


def _short_side(thing, longest):
    aspect = emoji_aspect(thing.char, upright=True)
    return longest * min(aspect, 1 / aspect)


def _size(thing, longest, centre):
    """(width, height, art height) of the object's picture.

    Its shorter side is at least MIN_SHORT; a thin thing is drawn up to
    MAX_STRETCH wider than its shape rather than ever longer. Where its place allows, it stands whole in the view
    and below the panel: a side it cannot keep there gives way, down to
    MIN_SHORT. A hanging object's art hangs whole below the panel's edge on
    a cord from its place under the panel.
    """
    aspect = emoji_aspect(thing.char, upright=True)
    stretch = min(aspect, 1 / aspect)
    longest = min(MAX_LONG, max(longest, MIN_SHORT / min(1.0, stretch * MAX_STRETCH)))
    short = max(longest * stretch, MIN_SHORT)
    w, h = (longest, short) if aspect >= 1 else (short, longest)
    x, y = centre
    tall = h if thing.hangs else max(1.0, 2 * (PANEL_EDGE - y))
    wide = max(1.0, 2 * min(x, VIEW_W - x))
    k = min(1.0, tall / h, wide / w)  # keeps its shape, then neither side under the bound
    w, h = round(max(MIN_SHORT, w * k)), round(max(MIN_SHORT, h * k))
    if thing.hangs:
        bottom = PANEL_EDGE - HANG_GAP - h
        return w, round(2 * (y - bottom)), h
    return w, h, h


def plan_level(level):
    """The ten placed objects of `level` (1-based), sized so each can be found."""
    positions = parse()[0][level - 1]
    things = CASES[level - 1].things
    longest = [float(t.size) for t in things]
    for _ in range(80):
        placed = []
        for k, (thing, centre) in enumerate(zip(things, positions), 1):
            w, h, art = _size(thing, longest[k - 1], centre)
            placed.append(Placed(level, k, thing, centre, w, h, art))
        boxes = [p.box for p in placed]
        failing = [
            i for i, b in enumerate(boxes)
            if free_square(b, boxes[:i] + boxes[i + 1 :], margin=MARGIN) is None
        ]

        def shrinkable(j):
            return not things[j].hangs and _short_side(things[j], longest[j]) > MIN_SHORT + 0.5

        # Objects are drawn in order, so a later one may hide an earlier one;
        # the later ones shrink while they can.
        covering = {
            i: [j for j in range(i + 1, len(boxes)) if overlaps(boxes[j], b) and shrinkable(j)]
            for i, b in enumerate(boxes)
            if visible_share(b, boxes[i + 1 :]) < MIN_VISIBLE
        }
        covering = {i: js for i, js in covering.items() if js}
        if not failing and not covering:
            return placed
        for i in failing:
            crowd = [j for j, b in enumerate(boxes) if j != i and overlaps(b, boxes[i]) and shrinkable(j)]
            if not crowd:
                raise ValueError(f"level {level}: object {i + 1} cannot be given a free square")
            for j in crowd:
                longest[j] *= 0.94
        for js in covering.values():
            for j in js:
                longest[j] *= 0.96
    raise ValueError(f"level {level}: object sizes did not settle")


@dataclass
class Clutter:
    char: str
    centre: tuple  # design units
    size: int


def plan_clutter(level, placed, extra=14):
    """Background things around every object, so none stands alone on its spot."""
    r = rng("clutter", level)
    chars = CASES[level - 1].clutter
    boxes = [p.box for p in placed]
    out = []

    def fits(c, s, spacing):
        x, y = c
        if not (10 < x < 1014 and 100 < y < 616):
            return False
        if any(b[0] + 6 < x < b[2] - 6 and b[1] + 6 < y < b[3] - 6 for b in boxes):
            return False
        return all(math.dist(c, o.centre) > spacing * (s + o.size) for o in out)

    def add(c, s):
        out.append(Clutter(chars[len(out) % len(chars)], c, s))

    for p in placed:
        x, y = p.centre
        if p.thing.hangs:  # only its art shows, below the panel
            y = PANEL_EDGE - HANG_GAP - p.art_height / 2
        size = max(p.width, p.art_height)
        half_diagonal = math.hypot(p.width, p.art_height) / 2
        wanted = 3
        got = 0
        for attempt in range(150):
            if got == wanted:
                break
            s = round(size * r.uniform(0.72, 1.05))
            a = r.uniform(0, 2 * math.pi)
            d = (half_diagonal + s / 2) * r.uniform(0.6, 0.9)
            c = (x + d * math.cos(a), y + d * math.sin(a))
            if fits(c, s, 0.62 if attempt < 60 else 0.45):
                add(c, s)
                got += 1
    for _ in range(extra * 30):
        if len(out) >= len(placed) * 2 + extra:
            break
        s = r.randint(44, 66)
        c = (r.uniform(30, 994), r.uniform(110, 600))
        if fits(c, s, 0.62):
            add(c, s)
    return out
