"""The game's icon: a magnifying glass held over a detective's fedora, on a
night-blue tile. One drawing, made large and reduced to each size the
desktop's icon theme asks for, so every size shows the same picture.

The files go to icons/NxN/bramblewick.png in the asset folder: the window
takes its icon from there, and the install copies them into the icon theme.
"""

import math
import os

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


def icon_art():
    img = _tile()
    d = ImageDraw.Draw(img)
    side = ART
    # The hat stands in the lamp's light; the glass lies over its brim.
    _fedora(d, side * 0.42, side * 0.5, side * 0.7)
    _glass(img, (side * 0.58, side * 0.58), side * 0.17, 45)
    return img


def write_icon(out):
    art = icon_art()
    for side in SIZES:
        path = os.path.join(out, icon_path(side))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        save_png(art.resize((side, side), Image.LANCZOS), path)
