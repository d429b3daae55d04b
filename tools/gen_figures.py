"""The people and props drawn by hand: the gangster, the suspect, the gun, the glass."""

import math

from PIL import Image, ImageChops, ImageDraw

from gen_common import CREAM, INK, LAMP, SANS_BOLD, font, hgradient, radial_mask

K = 3  # supersampling factor

SKIN = (196, 150, 112)
SHADOWED_SKIN = (120, 88, 66)


def _canvas(size):
    return Image.new("RGBA", (size[0] * K, size[1] * K), (0, 0, 0, 0))


def _light_from_right(img, dark=150):
    """Shades the figure darker on the left, as if a street lamp stood to its right."""
    grad = hgradient(img.size, (dark, dark, dark), (255, 255, 255)).convert("RGB")
    rgb = ImageChops.multiply(img.convert("RGB"), grad)
    out = Image.merge("RGBA", (*rgb.split(), img.getchannel("A")))
    return out


def figure(size, coat, hat="fedora", stripes=False, placard=None, body=None, raised_hand=None):
    """A standing figure in a long coat (or a striped suit), feet at the bottom.

    With `body` the figure is drawn that size, centred in a larger picture of
    `size`; with `raised_hand` (pixels of the picture) the arm on the
    picture's right reaches up through an elbow to a hand at that point.
    """
    own = body or size
    img = _canvas(own)
    d = ImageDraw.Draw(img)
    W, H = img.size

    def P(x, y):
        return (x * W, y * H)

    trousers = (34, 32, 36)
    d.rectangle((*P(0.33, 0.76), *P(0.47, 0.96)), fill=trousers)
    d.rectangle((*P(0.53, 0.76), *P(0.67, 0.96)), fill=trousers)
    d.ellipse((*P(0.27, 0.94), *P(0.49, 0.995)), fill=(20, 18, 18))
    d.ellipse((*P(0.51, 0.94), *P(0.73, 0.995)), fill=(20, 18, 18))
    dark = tuple(int(c * 0.6) for c in coat)
    body = [P(0.24, 0.29), P(0.76, 0.29), P(0.84, 0.62), P(0.88, 0.82), P(0.12, 0.82), P(0.16, 0.62)]
    d.polygon(body, fill=coat)
    d.ellipse((*P(0.16, 0.28), *P(0.34, 0.36)), fill=coat)
    d.ellipse((*P(0.66, 0.28), *P(0.84, 0.36)), fill=coat)
    if stripes:
        y = 0.31
        while y < 0.8:
            d.rectangle((*P(0.12, y), *P(0.88, y + 0.018)), fill=(40, 40, 44))
            y += 0.045
    else:
        d.polygon([P(0.38, 0.29), P(0.5, 0.47), P(0.62, 0.29)], fill=(210, 204, 190))
        d.polygon([P(0.48, 0.31), P(0.52, 0.31), P(0.54, 0.42), P(0.5, 0.47), P(0.46, 0.42)], fill=(120, 34, 38))
        d.polygon([P(0.34, 0.24), P(0.44, 0.3), P(0.5, 0.5), P(0.36, 0.36)], fill=dark)
        d.polygon([P(0.66, 0.24), P(0.56, 0.3), P(0.5, 0.5), P(0.64, 0.36)], fill=dark)
        d.rectangle((*P(0.16, 0.54), *P(0.84, 0.575)), fill=dark)
        d.line([P(0.5, 0.5), P(0.5, 0.82)], fill=tuple(int(c * 0.7) for c in coat), width=2 * K)
        for x in (0.3, 0.62):
            d.line([P(x, 0.64), P(x + 0.08, 0.64)], fill=dark, width=2 * K)
    for side in (0,) if raised_hand else (0, 1):
        sx = 0.2 if side == 0 else 0.8
        hx = 0.17 if side == 0 else 0.83
        d.line([P(sx, 0.32), P(hx, 0.64)], fill=dark, width=int(0.11 * W))
        d.line([P(sx, 0.32), P(hx, 0.64)], fill=coat, width=int(0.09 * W))
        if not placard and stripes:
            d.ellipse((*P(hx - 0.05, 0.63), *P(hx + 0.05, 0.69)), fill=SHADOWED_SKIN)
    d.rectangle((*P(0.44, 0.22), *P(0.56, 0.3)), fill=SHADOWED_SKIN)
    d.ellipse((*P(0.37, 0.1), *P(0.63, 0.26)), fill=SKIN)
    if hat == "fedora":  # the brim keeps the eyes in shadow
        d.chord((*P(0.37, 0.1), *P(0.63, 0.26)), 180, 360, fill=SHADOWED_SKIN)
    d.ellipse((*P(0.43, 0.17), *P(0.47, 0.185)), fill=INK)
    d.ellipse((*P(0.54, 0.17), *P(0.58, 0.185)), fill=INK)
    d.line([P(0.45, 0.225), P(0.56, 0.222)], fill=(90, 50, 40), width=2 * K)
    if hat == "fedora":
        d.polygon([P(0.35, 0.125), P(0.65, 0.125), P(0.61, 0.02), P(0.5, 0.045), P(0.39, 0.02)], fill=(38, 34, 36))
        d.rectangle((*P(0.36, 0.1), *P(0.64, 0.125)), fill=(110, 40, 40))
        d.ellipse((*P(0.22, 0.11), *P(0.78, 0.15)), fill=(30, 28, 30))
    else:  # a flat cap
        d.chord((*P(0.35, 0.07), *P(0.65, 0.19)), 180, 360, fill=(70, 66, 60))
        d.polygon([P(0.55, 0.13), P(0.72, 0.135), P(0.7, 0.15), P(0.55, 0.145)], fill=(56, 52, 48))
    if placard:
        d.rectangle((*P(0.22, 0.5), *P(0.78, 0.66)), fill=(30, 30, 34))
        d.rectangle((*P(0.24, 0.515), *P(0.76, 0.645)), outline=(200, 196, 180), width=K)
        face = font(SANS_BOLD, int(H * 0.06))
        d.text(P(0.5, 0.58), placard, font=face, fill=CREAM, anchor="mm")
        d.ellipse((*P(0.16, 0.55), *P(0.26, 0.61)), fill=SHADOWED_SKIN)
        d.ellipse((*P(0.74, 0.55), *P(0.84, 0.61)), fill=SHADOWED_SKIN)
    left, top = (size[0] - own[0]) // 2 * K, (size[1] - own[1]) // 2 * K
    if own != size:
        whole = _canvas(size)
        whole.alpha_composite(img, (left, top))
        img = whole
    if raised_hand:
        _raised_arm(img, (left + 0.8 * W, top + 0.31 * H), [v * K for v in raised_hand], coat, 0.09 * W)
    img = _light_from_right(img)
    return img.resize(size, Image.LANCZOS)


def _raised_arm(img, shoulder, hand, coat, width):
    """A sleeve from the shoulder out to an elbow and up to the cuff, then the
    bare wrist and a hand at `hand` (all in canvas pixels)."""
    d = ImageDraw.Draw(img)
    dark = tuple(int(c * 0.6) for c in coat)
    (sx, sy), (hx, hy) = shoulder, hand
    elbow = (max(sx, hx) + width * 1.1, sy - (sy - hy) * 0.42)
    cuff = (hx, hy + width * 1.5)
    for colour, w in ((dark, width * 1.25), (coat, width)):
        d.line([shoulder, elbow, cuff], fill=colour, width=int(w), joint="curve")
        for x, y in (shoulder, elbow):
            d.ellipse((x - w / 2, y - w / 2, x + w / 2, y + w / 2), fill=colour)
    d.line([(cuff[0] - width * 0.55, cuff[1]), (cuff[0] + width * 0.55, cuff[1])], fill=dark, width=int(width * 0.3))
    d.line([(hx, cuff[1] - width * 0.1), (hx, hy)], fill=SHADOWED_SKIN, width=int(width * 0.62))
    r = width * 0.45
    d.ellipse((hx - r, hy - r, hx + r, hy + r), fill=SKIN)


GUN_FIST = (222, 80)  # where the hand closes round the grip, in the gun's pixels


def gun(size=(430, 110), muzzle_row=37, fist=False):
    """A drum-fed gun pointing right; the bore ends at `muzzle_row` of the right edge.
    With `fist`, a hand grips it round the grip at GUN_FIST."""
    img = _canvas(size)
    d = ImageDraw.Draw(img)
    metal, wood, light = (46, 48, 56), (100, 62, 38), (120, 124, 136)
    m = muzzle_row * K
    W = img.width

    def X(x):
        return x * K

    d.polygon([(X(0), X(42)), (X(112), m - X(8)), (X(112), m + X(26)), (X(8), X(96)), (X(0), X(90))], fill=wood)
    d.rounded_rectangle((X(100), m - X(14), X(272), m + X(18)), X(6), fill=metal)
    d.line([(X(104), m - X(11)), (X(268), m - X(11))], fill=light, width=2 * K)
    d.rectangle((X(262), m - X(7), W, m + X(7)), fill=metal)
    for x in range(270, 390, 12):
        d.rectangle((X(x), m - X(10), X(x + 5), m + X(10)), fill=(34, 36, 42))
    d.line([(X(262), m - X(5)), (W, m - X(5))], fill=light, width=K)
    d.rectangle((W - X(10), m - X(9), W, m + X(9)), fill=(30, 30, 34))
    d.ellipse((X(132), m + X(2), X(200), m + X(70)), fill=(70, 72, 82), outline=light, width=2 * K)
    d.ellipse((X(156), m + X(26), X(176), m + X(46)), fill=(40, 42, 48))
    d.polygon([(X(214), m + X(16)), (X(240), m + X(16)), (X(232), X(106)), (X(206), X(106))], fill=wood)
    d.polygon([(X(296), m + X(6)), (X(316), m + X(6)), (X(312), X(92)), (X(292), X(92))], fill=wood)
    if fist:
        _fist(d, X(GUN_FIST[0]), X(GUN_FIST[1]), K)
    return _light_from_right(img, 170).resize(size, Image.LANCZOS)


def _fist(d, cx, cy, k):
    """A right hand closed round an upright grip: the back of the hand over
    the grip, four curled fingers at its front and the thumb over the top."""
    d.rounded_rectangle((cx - 17 * k, cy - 17 * k, cx + 13 * k, cy + 19 * k), 8 * k, fill=SHADOWED_SKIN)
    d.rounded_rectangle((cx - 15 * k, cy - 15 * k, cx + 10 * k, cy + 17 * k), 7 * k, fill=SKIN)
    for i in range(4):  # finger tips curled round the front of the grip
        y = cy - 13 * k + i * 8 * k
        d.rounded_rectangle((cx + 4 * k, y, cx + 19 * k, y + 8 * k), 4 * k, fill=SKIN, outline=SHADOWED_SKIN, width=k)
    d.rounded_rectangle((cx - 16 * k, cy - 21 * k, cx + 8 * k, cy - 12 * k), 4 * k, fill=SKIN, outline=SHADOWED_SKIN, width=k)
    d.line([(cx - 8 * k, cy + 2 * k), (cx - 2 * k, cy + 10 * k)], fill=SHADOWED_SKIN, width=k)


def bullet(size=(60, 16)):
    img = _canvas(size)
    d = ImageDraw.Draw(img)
    W, H = img.size
    trail = hgradient((W // 2, H // 3), (0, 0, 0), (255, 220, 160)).convert("L")
    streak = Image.new("RGBA", trail.size, (255, 230, 190, 0))
    streak.putalpha(trail.point(lambda v: v // 2))
    img.alpha_composite(streak, (0, H // 3))
    d.rectangle((W * 0.45, H * 0.2, W * 0.78, H * 0.8), fill=(184, 140, 70))
    d.pieslice((W * 0.6, H * 0.2, W, H * 0.8), -90, 90, fill=(160, 110, 70))
    d.line([(W * 0.47, H * 0.32), (W * 0.9, H * 0.32)], fill=(250, 220, 160), width=K)
    return img.resize(size, Image.LANCZOS)


def magnifier(size=(150, 140), lens=(52, 46), radius=36, handle_end=(121, 110), rim=8, handle=22):
    """A magnifying glass whose handle ends at `handle_end` (pixels of the
    picture): a lens of `radius` in a brass rim `rim` wide, and a wooden
    handle `handle` thick with a knob at its end."""
    img = _canvas(size)
    d = ImageDraw.Draw(img)
    cx, cy, r = lens[0] * K, lens[1] * K, radius * K
    a = math.atan2(handle_end[1] - lens[1], handle_end[0] - lens[0])
    start = (cx + (r + rim // 2 * K) * math.cos(a), cy + (r + rim // 2 * K) * math.sin(a))
    end = (handle_end[0] * K, handle_end[1] * K)
    d.line([start, end], fill=(60, 34, 22), width=handle * K)
    d.line([start, end], fill=(110, 66, 40), width=handle * 16 // 22 * K)
    ring = handle * 9 / 22 * K
    for t in (0.25, 0.5, 0.75):
        x = start[0] + (end[0] - start[0]) * t
        y = start[1] + (end[1] - start[1]) * t
        d.ellipse((x - ring, y - ring, x + ring, y + ring), outline=(80, 48, 30), width=2 * K)
    knob = handle / 2 * K
    d.ellipse((end[0] - knob, end[1] - knob, end[0] + knob, end[1] + knob), fill=(110, 66, 40))
    outer = r + rim * K
    d.ellipse((cx - outer, cy - outer, cx + outer, cy + outer), fill=(150, 112, 52))
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=(170, 200, 230, 110))
    d.arc((cx - r * 0.7, cy - r * 0.7, cx + r * 0.7, cy + r * 0.7), 200, 250, fill=(255, 255, 255, 200), width=5 * K)
    d.ellipse((cx - outer, cy - outer, cx + outer, cy + outer), outline=(230, 190, 110), width=2 * K)
    return img.resize(size, Image.LANCZOS)


def lamp_glow_dot(side, colour=LAMP):
    img = Image.new("RGBA", (side, side), colour + (0,))
    img.putalpha(radial_mask((side, side), 1.5))
    return img
