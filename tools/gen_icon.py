"""The game's icon: a magnifying glass held over a detective's fedora, on a
night-blue tile. One drawing, made large and reduced to each size the
desktop's icon theme asks for, so every size shows the same picture.

The files go to icons/NxN/bramblewick.png in the asset folder: the window
takes its icon from there, and the install copies them into the icon theme.

The page's icons come from the same drawing, beside the page itself rather
than in the asset folder (the game never loads them):

    /usr/bin/python3 tools/gen_icon.py --page DIR

writes PAGE_ICONS into DIR: the tile at 192 and 512 px, a maskable 512 px
(the hat and glass within the middle 80 % that every mask keeps, on sky to
every edge), the 32 px favicon and the 180 px home-screen icon of phones
that want an opaque one.
"""

import argparse
import math
import os
import sys

from PIL import Image, ImageDraw

from gen_common import BRASS, CREAM, INK, LAMP, NAVY, RAIN, SEPIA, SLATE, UMBER, glow, save_png, vgradient

SIZES = (16, 32, 48, 64, 128, 256)
NAME = "bramblewick.png"
ART = 1024  # the side the drawing is made at


def icon_path(side):
    return f"icons/{side}x{side}/{NAME}"


def _tile():
    """A rounded tile of the night sky with a brass rim, a lamp glowing low."""
    side = ART
    inset = side // 32
    radius = side // 5
    base = Image.new("RGBA", (side, side), (0, 0, 0, 0))
    mask = Image.new("L", (side, side), 0)
    ImageDraw.Draw(mask).rounded_rectangle((inset, inset, side - inset, side - inset), radius, fill=255)
    sky = vgradient((side, side), SLATE, NAVY).convert("RGBA")
    glow(sky, (side * 0.42, side * 0.4), side * 0.5, LAMP, strength=0.55)
    base.paste(sky, (0, 0), mask)
    d = ImageDraw.Draw(base)
    rim = side // 40
    d.rounded_rectangle((inset, inset, side - inset, side - inset), radius, outline=BRASS, width=rim)
    return base


def _fedora(d, cx, cy, w):
    """A fedora seen from the front, brim at cy, `w` wide."""
    crown_w, crown_h = w * 0.58, w * 0.44
    d.ellipse((cx - w / 2, cy - w * 0.1, cx + w / 2, cy + w * 0.1), fill=UMBER, outline=INK, width=int(w * 0.02))
    d.rounded_rectangle(
        (cx - crown_w / 2, cy - crown_h, cx + crown_w / 2, cy + w * 0.02), radius=w * 0.14, fill=SEPIA,
        outline=INK, width=int(w * 0.02)
    )
    # The pinch in the crown's top, and the band.
    d.polygon([(cx - w * 0.11, cy - crown_h + w * 0.01), (cx, cy - crown_h + w * 0.09),
               (cx + w * 0.11, cy - crown_h + w * 0.01)], fill=INK)
    d.rectangle((cx - crown_w / 2 + w * 0.01, cy - w * 0.14, cx + crown_w / 2 - w * 0.01, cy - w * 0.05), fill=INK)


def _glass(img, lens, radius, angle):
    """A magnifying glass: brass ring, rain-blue lens, dark wooden handle."""
    d = ImageDraw.Draw(img)
    cx, cy = lens
    a = math.radians(angle)
    start = (cx + radius * 1.05 * math.cos(a), cy + radius * 1.05 * math.sin(a))
    end = (cx + radius * 2.25 * math.cos(a), cy + radius * 2.25 * math.sin(a))
    d.line([start, end], fill=INK, width=int(radius * 0.42))
    d.line([start, end], fill=(110, 66, 40), width=int(radius * 0.3))
    d.ellipse((end[0] - radius * 0.15, end[1] - radius * 0.15, end[0] + radius * 0.15, end[1] + radius * 0.15),
              fill=(110, 66, 40))
    lens_layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ImageDraw.Draw(lens_layer).ellipse((cx - radius, cy - radius, cx + radius, cy + radius), fill=RAIN + (90,))
    img.alpha_composite(lens_layer)
    ring = radius * 0.16
    d.ellipse((cx - radius - ring, cy - radius - ring, cx + radius + ring, cy + radius + ring),
              outline=BRASS, width=int(ring * 1.4))
    d.ellipse((cx - radius - ring, cy - radius - ring, cx + radius + ring, cy + radius + ring),
              outline=INK, width=max(1, int(ring * 0.3)))
    shine = radius * 0.68
    d.arc((cx - shine, cy - shine, cx + shine, cy + shine), 200, 255, fill=CREAM, width=int(radius * 0.1))


def _figures(img):
    d = ImageDraw.Draw(img)
    side = ART
    # The hat stands in the lamp's light; the glass lies over its brim.
    _fedora(d, side * 0.42, side * 0.5, side * 0.7)
    _glass(img, (side * 0.58, side * 0.58), side * 0.17, 45)


def icon_art():
    img = _tile()
    _figures(img)
    return img


# The page's icons: file name, side, kind ("tile" keeps the rounded tile and
# its see-through corners; "bleed" is opaque sky to the edges).
PAGE_ICONS = (
    ("icon-192.png", 192, "tile"),
    ("icon-512.png", 512, "tile"),
    ("icon-maskable-512.png", 512, "bleed"),
    ("apple-touch-icon.png", 180, "bleed"),
    ("favicon.png", 32, "tile"),
)
# A mask may cut anything outside the circle of 80 % of the side; the
# picture keeps a little inside it.
SAFE_RADIUS = 0.4
PICTURE_RADIUS = 0.37


def bleed_sky():
    """The tile's sky and lamp to every edge, at ART."""
    sky = vgradient((ART, ART), SLATE, NAVY).convert("RGBA")
    glow(sky, (ART * 0.5, ART * 0.45), ART * 0.55, LAMP, strength=0.55)
    return sky


def bleed_art():
    """The hat and glass centred on bleed_sky(), every drawn pixel within
    PICTURE_RADIUS of the side from the middle."""
    layer = Image.new("RGBA", (ART, ART), (0, 0, 0, 0))
    _figures(layer)
    layer = layer.crop(layer.getchannel("A").getbbox())
    w, h = layer.size
    # The drawn pixel farthest from the picture's middle, on a quarter-size
    # copy (one pixel of it is four of the drawing: added to the distance).
    step = 4
    alpha = layer.getchannel("A").resize((max(1, w // step), max(1, h // step)), Image.BOX)
    aw, ah = alpha.size
    far = 0.0
    for i, a in enumerate(alpha.getdata()):
        if a:
            x, y = (i % aw + 0.5) * step - w / 2, (i // aw + 0.5) * step - h / 2
            far = max(far, math.hypot(x, y))
    far += step
    scale = PICTURE_RADIUS * ART / far
    small = layer.resize((max(1, round(w * scale)), max(1, round(h * scale))), Image.LANCZOS)
    art = bleed_sky()
    art.alpha_composite(small, ((ART - small.width) // 2, (ART - small.height) // 2))
    return art


def write_icon(out):
    art = icon_art()
    for side in SIZES:
        path = os.path.join(out, icon_path(side))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        save_png(art.resize((side, side), Image.LANCZOS), path)


def write_page_icons(out):
    os.makedirs(out, exist_ok=True)
    drawn = {"tile": icon_art(), "bleed": bleed_art()}
    for name, side, kind in PAGE_ICONS:
        img = drawn[kind].resize((side, side), Image.LANCZOS)
        save_png(img.convert("RGB") if kind == "bleed" else img, os.path.join(out, name))


def main(argv=None):
    ap = argparse.ArgumentParser(description="Draws the page's icons.")
    ap.add_argument("--page", required=True, metavar="DIR", help="the folder to write the page's icons into")
    args = ap.parse_args(argv)
    write_page_icons(args.page)
    return 0


if __name__ == "__main__":
    sys.exit(main())
