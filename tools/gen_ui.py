"""Buttons, panels, frames and the small marks every screen shares.

A button's picture is its touch area, so each size below is a layout
decision: finger-sized (60 x 60 at least), and clear of its neighbours.
"""

import math

from PIL import Image, ImageDraw

from gen_level_table import parse
from gen_common import (
    BRASS,
    CAPTION,
    CREAM,
    INK,
    LAMP,
    NAVY,
    SANS_BOLD,
    SERIF_BOLD,
    draw_text,
    fit_font,
    font,
    rounded_panel,
    save_png,
    supersampled,
)

RIM = BRASS
FACE_TOP, FACE_BOTTOM = (62, 78, 116), (22, 28, 50)

# Pixel sizes of the button pictures (width, height): their touch areas.
BUTTONS = {
    "main_screen_play.png": ("PLAY", (240, 88)),
    "main_screen_more.png": ("MORE", (200, 72)),
    "level_home.png": ("HOME", (136, 72)),
    "pause screen_play.png": ("RESUME", (220, 84)),
    "pause screen_restart.png": ("RESTART", (170, 72)),
    "pause screen_home.png": ("HOME", (150, 72)),
    "complete_home.png": ("HOME", (160, 72)),
    "complete_restart.png": ("RESTART", (190, 72)),
    "complete_next.png": ("NEXT", (160, 72)),
}
ROUND_BUTTONS = {
    "hint_btn.png": ("hint", 80),
    "pause_btn.png": ("pause", 80),
    "soundON.png": ("sound on", 80),
    "soundOff.png": ("sound off", 80),
    "sound_on.png": ("sound on", 84),
    "sound_off.png": ("sound off", 84),
}
LEVEL_CARD = (150, 124)
PLAQUES = ((350, 84, "SCORE"), (514, 72, "HINTS"), (672, 100, "TIME"))  # centre x, width, caption
STAR_SPOT = (48, 48)


def pill(text, size):
    w, h = size
    img = rounded_panel(size, h // 2 - 2, FACE_TOP, FACE_BOTTOM, outline=RIM, width=4, inner=(120, 96, 60))
    face = fit_font(SANS_BOLD, text, w - 40, h - 30, int(h * 0.42))
    draw_text(img, (w / 2, h / 2 + 1), text, face, CREAM, shadow=(0, 2, INK))
    return img


def _speaker(d, cx, cy, s, on):
    d.polygon(
        [(cx - s, cy - s * 0.4), (cx - s * 0.4, cy - s * 0.4), (cx + s * 0.2, cy - s),
         (cx + s * 0.2, cy + s), (cx - s * 0.4, cy + s * 0.4), (cx - s, cy + s * 0.4)],
        fill=CREAM,
    )
    if on:
        for r in (0.6, 1.0):
            box = (cx + s * 0.2 - s * r, cy - s * r, cx + s * 0.2 + s * r * 1.4, cy + s * r)
            d.arc(box, -45, 45, fill=CREAM, width=max(2, int(s * 0.18)))
    else:
        x = cx + s * 0.85
        w = max(2, int(s * 0.2))
        d.line([(x - s * 0.4, cy - s * 0.4), (x + s * 0.4, cy + s * 0.4)], fill=(230, 90, 80), width=w)
        d.line([(x - s * 0.4, cy + s * 0.4), (x + s * 0.4, cy - s * 0.4)], fill=(230, 90, 80), width=w)


def _bulb(d, cx, cy, s):
    d.ellipse((cx - s * 0.6, cy - s, cx + s * 0.6, cy + s * 0.2), fill=LAMP)
    d.rectangle((cx - s * 0.3, cy + s * 0.1, cx + s * 0.3, cy + s * 0.55), fill=(200, 200, 200))
    for i in range(3):
        y = cy + s * 0.2 + i * s * 0.14
        d.line([(cx - s * 0.3, y), (cx + s * 0.3, y)], fill=(120, 120, 120), width=max(1, int(s * 0.06)))


def round_button(kind, side):
    k = 3
    big = supersampled((side, side), k)
    d = ImageDraw.Draw(big)
    S = side * k
    d.ellipse((0, 0, S - 1, S - 1), fill=RIM)
    face = rounded_panel((S - 8 * k, S - 8 * k), (S - 8 * k) // 2, FACE_TOP, FACE_BOTTOM)
    big.alpha_composite(face, (4 * k, 4 * k))
    d.ellipse((6 * k, 6 * k, S - 6 * k, S - 6 * k), outline=(120, 96, 60), width=k)
    # The sign in the upper half, the word under it where the face is still
    # wide enough for it.
    cx, cy, s = S / 2, S * 0.31, S * 0.18
    if kind == "hint":
        _bulb(d, cx, cy, s)
        label = "HINT"
    elif kind == "pause":
        d.rectangle((cx - s * 0.7, cy - s, cx - s * 0.2, cy + s), fill=CREAM)
        d.rectangle((cx + s * 0.2, cy - s, cx + s * 0.7, cy + s), fill=CREAM)
        label = "PAUSE"
    else:
        on = kind == "sound on"
        _speaker(d, cx - s * 0.4, cy, s * 0.9, on)
        label = "ON" if on else "OFF"
    img = big.resize((side, side), Image.LANCZOS)
    img.alpha_composite(_label(label, side * 0.72), (0, round(side * 0.65 - 10)))
    return img


def _label(text, room):
    """A round button's word in caption type, narrowed to `room` if wider,
    on a transparent strip as wide as `room`, 20 high, the text centred."""
    face = font(SANS_BOLD, CAPTION)
    box = face.getbbox(text, anchor="mm")
    w = box[2] - box[0] + 2
    strip = Image.new("RGBA", (w, 20), (0, 0, 0, 0))
    draw_text(strip, (w / 2, 10), text, face, CREAM, shadow=(0, 1, INK))
    if w > room:
        strip = strip.resize((int(room), 20), Image.LANCZOS)
    out = Image.new("RGBA", (round(room / 0.72), 20), (0, 0, 0, 0))
    out.alpha_composite(strip, ((out.width - strip.width) // 2, 0))
    return out


def star(size, fill=(246, 200, 80), rim=(140, 90, 30), points=5, inner=0.45):
    k = 3
    w, h = size
    big = supersampled(size, k)
    d = ImageDraw.Draw(big)
    cx, cy, R = w * k / 2, h * k * 0.53, min(w, h) * k * 0.5
    pts = []
    for i in range(points * 2):
        r = R if i % 2 == 0 else R * inner
        a = -math.pi / 2 + i * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    d.polygon(pts, fill=fill)
    d.line(pts + pts[:1], fill=rim, width=3 * k, joint="curve")
    return big.resize(size, Image.LANCZOS)


def title_plate(text, size, sub=None):
    """A brass-rimmed name plate with a serif title: screen and popup titles."""
    w, h = size
    img = rounded_panel(size, 18, (70, 52, 34), (34, 24, 18), outline=RIM, width=5, inner=(150, 116, 64))
    face = fit_font(SERIF_BOLD, text, w - 60, (h - 26) * (0.62 if sub else 0.9), int(h * 0.6))
    ty = h * (0.4 if sub else 0.5)
    draw_text(img, (w / 2, ty), text, face, (246, 222, 160), shadow=(2, 3, INK))
    if sub:
        draw_text(img, (w / 2, h * 0.76), sub, fit_font(SANS_BOLD, sub, w - 80, h * 0.2, CAPTION), CREAM)
    return img


def panel(icon_xs, width=1026, height=158, band=138):
    """The play screen's top band; icon slots at the given x positions."""
    img = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    body = rounded_panel((width + 40, band + 30), 22, (40, 32, 30), (22, 18, 20), outline=RIM, width=4)
    img.alpha_composite(body, (-20, -30))
    shadow = Image.new("RGBA", (width, height - band), INK + (0,))
    shadow.putalpha(Image.linear_gradient("L").resize((width, height - band)).point(lambda v: 90 - v * 90 // 255))
    img.alpha_composite(shadow, (0, band))
    d = ImageDraw.Draw(img)
    for x in icon_xs:
        slot = rounded_panel((68, 68), 12, (16, 14, 18), (34, 28, 28), outline=(110, 86, 50), width=2)
        img.alpha_composite(slot, (round(x - 34), 768 - 724 - 34))
    # Plaques behind the score, the hint count and the clock, each with its
    # caption on its left: wide enough for "-100", "99" and "00:00" in the
    # game's type, narrow enough that the captions fit between them.
    for cx, w, caption in PLAQUES:
        plaque = rounded_panel((w, 40), 10, (18, 16, 22), (30, 26, 30), outline=(110, 86, 50), width=2)
        img.alpha_composite(plaque, (cx - w // 2, 768 - 658 - 20))
        d.text((cx - w // 2 - 6, 768 - 658), caption, font=font(SANS_BOLD, CAPTION), fill=(200, 170, 110), anchor="rm")
    d.line([(0, band - 2), (width, band - 2)], fill=RIM, width=3)
    return img


def loading_dot(side=14):
    big = supersampled((side, side), 4)
    d = ImageDraw.Draw(big)
    d.ellipse((0, 0, side * 4 - 1, side * 4 - 1), fill=LAMP)
    d.ellipse((side, side, side * 2, side * 2), fill=(255, 240, 210))
    return big.resize((side, side), Image.LANCZOS)


def bar_frame(size=(420, 36), border=6):
    return rounded_panel(size, size[1] // 2, (16, 16, 24), (34, 34, 46), outline=RIM, width=border - 2)


def bar_fill(size=(396, 24)):
    fill = rounded_panel(size, size[1] // 2, (255, 214, 140), (196, 120, 40))
    d = ImageDraw.Draw(fill)
    d.line([(12, 5), (size[0] - 12, 5)], fill=(255, 240, 200, 160), width=2)
    return fill


def write_ui(out):
    save_png(panel([x for x, _ in parse()[1]]), f"{out}/pannel.png")
    for name, (text, size) in BUTTONS.items():
        save_png(pill(text, size), f"{out}/{name}")
    for name, (kind, side) in ROUND_BUTTONS.items():
        save_png(round_button(kind, side), f"{out}/{name}")
    spot = star(STAR_SPOT, fill=(250, 214, 110), rim=(150, 100, 40))
    save_png(spot, f"{out}/star_lbl.png")
    save_png(star((100, 96)), f"{out}/complete_star.png")
    save_png(loading_dot(), f"{out}/Loadinddot.png")
    save_png(bar_frame(), f"{out}/Loadindbar_1.png")
    save_png(bar_fill(), f"{out}/Loadindbar_2.png")
    save_png(title_plate("PAUSED", (340, 84)), f"{out}/pause screen_label.png")
    save_png(title_plate("CASE CLOSED", (480, 100)), f"{out}/complete_label.png")
    save_png(title_plate("CHOOSE A CASE", (520, 96)), f"{out}/level_label.png")


def popup_frame(size):
    """A dark board with a brass rim: the popups' frames."""
    return rounded_panel(size, 28, (44, 38, 40), (20, 18, 24), outline=RIM, width=6, inner=(150, 116, 64))


def veil(alpha=150):
    """The dim layer a popup lays over the whole screen."""
    return Image.new("RGBA", (1024, 768), NAVY + (alpha,))
