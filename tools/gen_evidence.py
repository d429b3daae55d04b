"""The evidence item of each case, as large as the glass's sweep over it.

The glass sweeps its centre over x 441..612, y 329..450 around the item at
(537, 394), so the item is about 170 x 150 units. Most items are emoji; the
cross, the coat button and the bat are drawn, since their emoji read as a
sign, a radio button and a cricket set.
"""

from PIL import Image, ImageDraw

from gen_common import emoji, soft_shadow

SIZE = (170, 150)
K = 3

EMOJI_ITEMS = {
    "Layer-2-copy-2_0008_Cup.png": "☕",
    "Layer-2-copy-2_0007_Tie.png": "👔",
    "Layer-2-copy-2_0006_Wind-chime.png": "🎐",
    "Layer-2-copy-2_0005_Dool.png": "🪆",
    "Layer-2-copy-2_0004_Knife.png": "🔪",
    "Layer-2-copy-2_0003_Mask_.png": "🎭",
    "Layer-2-copy-2_0001_Key.png": "🔑",
}


def _cross():
    img = Image.new("RGBA", (SIZE[0] * K, SIZE[1] * K), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    W, H = img.size
    gold, dark, shine = (214, 170, 82), (120, 84, 30), (255, 230, 160)
    for fill, grow in ((dark, 3 * K), (gold, 0)):
        d.rounded_rectangle((W * 0.43 - grow, H * 0.04 - grow, W * 0.57 + grow, H * 0.96 + grow), 4 * K, fill=fill)
        d.rounded_rectangle((W * 0.24 - grow, H * 0.24 - grow, W * 0.76 + grow, H * 0.37 + grow), 4 * K, fill=fill)
    d.line([(W * 0.46, H * 0.07), (W * 0.46, H * 0.93)], fill=shine, width=2 * K)
    d.ellipse((W * 0.46, H * 0.27, W * 0.54, H * 0.34), fill=(150, 40, 50))
    return img


def _button():
    img = Image.new("RGBA", (SIZE[0] * K, SIZE[1] * K), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    W, H = img.size
    cx, cy, r = W / 2, H / 2, H * 0.46
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=(96, 56, 40))
    d.ellipse((cx - r * 0.8, cy - r * 0.8, cx + r * 0.8, cy + r * 0.8), fill=(140, 86, 58), outline=(80, 46, 32), width=3 * K)
    for dx, dy in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
        hx, hy, hr = cx + dx * r * 0.24, cy + dy * r * 0.24, r * 0.11
        d.ellipse((hx - hr, hy - hr, hx + hr, hy + hr), fill=(40, 22, 16))
    d.line([(cx - r * 0.24, cy - r * 0.24), (cx + r * 0.24, cy + r * 0.24)], fill=(220, 210, 190), width=3 * K)
    d.line([(cx + r * 0.24, cy - r * 0.24), (cx - r * 0.24, cy + r * 0.24)], fill=(220, 210, 190), width=3 * K)
    d.arc((cx - r * 0.9, cy - r * 0.9, cx + r * 0.9, cy + r * 0.9), 200, 260, fill=(200, 150, 110), width=3 * K)
    return img


def _bat():
    img = Image.new("RGBA", (SIZE[0] * K, SIZE[1] * K), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    W, H = img.size
    # A baseball bat lying from lower left (knob) to upper right (barrel).
    knob, barrel = (W * 0.1, H * 0.86), (W * 0.88, H * 0.16)
    steps = 24
    for i in range(steps + 1):
        t = i / steps
        x = knob[0] + (barrel[0] - knob[0]) * t
        y = knob[1] + (barrel[1] - knob[1]) * t
        r = (0.035 + 0.075 * t**1.6) * H
        d.ellipse((x - r, y - r, x + r, y + r), fill=(150, 94, 50))  # dark enough to show on the tan case card
    d.ellipse((knob[0] - H * 0.06, knob[1] - H * 0.06, knob[0] + H * 0.06, knob[1] + H * 0.06), fill=(118, 72, 38))
    d.line([(W * 0.16, H * 0.8), (W * 0.34, H * 0.64)], fill=(40, 40, 44), width=int(H * 0.075))
    d.line([(W * 0.5, H * 0.46), (W * 0.84, H * 0.17)], fill=(214, 164, 110), width=2 * K)
    return img


DRAWN_ITEMS = {
    "Layer-2-copy-2_0009_Cross.png": _cross,
    "Layer-2-copy-2_0002_Button.png": _button,
    "Layer-2-copy-2_0000_Bat.png": _bat,
}


def evidence_art(name, longest):
    """The item's art alone, cropped and resized so its longer side is `longest`."""
    if name in EMOJI_ITEMS:
        return emoji(EMOJI_ITEMS[name], longest)
    art = DRAWN_ITEMS[name]()
    art = art.crop(art.getbbox())
    k = longest / max(art.size)
    return art.resize((max(1, round(art.width * k)), max(1, round(art.height * k))), Image.LANCZOS)


def evidence_picture(name):
    if name in EMOJI_ITEMS:
        art = emoji(EMOJI_ITEMS[name], min(SIZE) - 8)
    else:
        art = DRAWN_ITEMS[name]().resize((SIZE[0] - 12, SIZE[1] - 12), Image.LANCZOS)
    canvas = Image.new("RGBA", SIZE, (0, 0, 0, 0))
    shadowed = soft_shadow(art, (3, 4), 3, 140)
    shadowed = shadowed.crop(((shadowed.width - SIZE[0]) // 2, (shadowed.height - SIZE[1]) // 2,
                              (shadowed.width + SIZE[0]) // 2, (shadowed.height + SIZE[1]) // 2))
    canvas.alpha_composite(shadowed)
    return canvas
