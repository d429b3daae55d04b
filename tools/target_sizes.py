#!/usr/bin/python3
"""How big the hidden objects are on a phone, from a generated asset folder.

    /usr/bin/python3 tools/target_sizes.py DIR [BEFORE_DIR]

The page shows the game in the largest 4:3 box of whole CSS pixels that fits
it (520 x 390 on an 844 x 390 page), so a design unit is view_height / 768
CSS pixels at zoom 1. An object's target is its hit box (its picture's
size) where taps are tested against objects: inside the view, between the
bottom band and the panel. For each phone page the table counts the objects
whose target is under 30 and under 44 CSS pixels on its smaller side; with
BEFORE_DIR it shows that folder's counts beside DIR's. Below the table: the
smallest target in design units and the zoom at which it reaches 44 CSS
pixels on each page.
"""

import os
import sys

from PIL import Image

TOOLS = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, TOOLS)
import gen_level_table  # noqa: E402

PAGES = ((667, 375), (740, 360), (844, 390), (915, 412))
VIEW_W, VIEW_H = 1024, 768
PLAY_AREA = (0, 90, 1024, 630)  # taps outside it never test the objects
BOUNDS = (30, 44)  # CSS pixels: about 5 mm, and the usual touch target


def view(page):
    """The largest 4:3 box of whole CSS pixels on the page."""
    k = min(page[0] // 4, page[1] // 3)
    return 4 * k, 3 * k


def targets(assets):
    """The smaller side, in design units, of every object's tappable box."""
    sides = []
    for level, row in enumerate(gen_level_table.parse()[0], 1):
        for k, (x, y) in enumerate(row, 1):
            with Image.open(os.path.join(assets, f"level_{level}_big_obj_{k}.png")) as im:
                w, h = im.size
            x0, x1 = max(x - w / 2, PLAY_AREA[0]), min(x + w / 2, PLAY_AREA[2])
            y0, y1 = max(y - h / 2, PLAY_AREA[1]), min(y + h / 2, PLAY_AREA[3])
            sides.append(max(0.0, min(x1 - x0, y1 - y0)))
    return sides


def counts(sides, page):
    scale = view(page)[1] / VIEW_H
    return [sum(1 for s in sides if s * scale < bound) for bound in BOUNDS]


def main(argv):
    if len(argv) not in (1, 2):
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    folders = [argv[1], argv[0]] if len(argv) == 2 else [argv[0]]
    try:
        measured = [targets(f) for f in folders]
    except (OSError, ValueError) as e:
        print(f"target_sizes: {e}", file=sys.stderr)
        return 1
    names = ["before", "after"] if len(folders) == 2 else [""]
    head = " | ".join(f"{n} under {b}".strip() for n in names for b in BOUNDS)
    print(f"| page | view | {head} | smallest, CSS px |")
    print("|---|---|" + "---|" * (len(names) * len(BOUNDS) + 1))
    for page in PAGES:
        w, h = view(page)
        cells = " | ".join(str(c) for sides in measured for c in counts(sides, page))
        smallest = " / ".join(f"{min(sides) * h / VIEW_H:.1f}" for sides in measured)
        print(f"| {page[0]} x {page[1]} | {w} x {h} | {cells} | {smallest} |")
    smallest = min(measured[-1])
    zooms = ", ".join(f"{p[0]} x {p[1]}: {44 / (view(p)[1] / VIEW_H) / smallest:.2f}" for p in PAGES)
    print(f"\nsmallest target: {smallest:g} design units; zoom for 44 CSS px: {zooms}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
