"""The pictures of the front screens, the evidence screen and the line-up."""

import os

from PIL import Image, ImageChops, ImageDraw

from gen_catalogue import CASES
from gen_common import (
    BRASS,
    CAPTION,
    CREAM,
    LAMP,
    SANS_BOLD,
    SERIF_BOLD,
    VIEW_H,
    VIEW_W,
    emoji,
    fit_font,
    font,
    rain_streaks,
    rng,
    rounded_panel,
    save_png,
    soft_shadow,
    vgradient,
)
from gen_evidence import evidence_art, evidence_picture
from gen_figures import bullet, figure, gun, magnifier
from gen_board import pin_board
from gen_scene_kit import K as SCENE_K, Painter, finish_scene, shade
from gen_ui import LEVEL_CARD, popup_frame, star, title_plate, veil

MOON = (150, 172, 214)

TITLE_SIZE, TITLE_CLEAR = (600, 120), 14
GANGSTER, GANGSTER_SIZE = (211, 203), (260, 520)

# Where the popup frames of the evidence screen and the line-up stand.
# Clear of the next button at (927, 97), and large enough to hold the glass
# where it waits at (713, 204).
EVIDENCE_FRAME = (670, 590)
# The level-complete board and its tab, design boxes (x0, y0, x1, y1).
COMPLETE_BOARD = ((196, 212, 844, 582), (322, 560, 702, 664))
STAR_PLACES = ((393, 430), (505, 495), (617, 426))
# While dragging, the game puts the glass's centre on the finger and tests
# the grip there against the evidence, so the lens is centred on the
# picture: the player sees the lens where the drag is tested. At rest the
# glass stands at (713, 204) and the invisible grip at (759, 164): the
# handle runs to the lower right and ends 46 units right of and 40 below the
# centre, where the player picks the glass up. The picture is as wide and
# as high as its handle's end reaches, on both sides of the lens.
MAGNI_SIZE = (112, 100)
MAGNI_LENS = (MAGNI_SIZE[0] // 2, MAGNI_SIZE[1] // 2)
MAGNI_HANDLE_END = (MAGNI_LENS[0] + 46, MAGNI_LENS[1] + 40)
# Small enough for a handle as long as the lens is wide.
MAGNI_RADIUS, MAGNI_RIM, MAGNI_HANDLE = 24, 5, 14


def street(seed):
    """A rainy street at night: the home and loading screens' background."""
    p = Painter(seed, sky=((10, 14, 30), (44, 56, 88)))
    r = rng("skyline", seed)
    p.ellipse(880, 660, 36, 36, fill=(226, 222, 200))
    p.light(880, 660, 160, MOON, 0.35)
    x = -20
    while x < VIEW_W:
        w, h = r.uniform(70, 150), r.uniform(260, 520)
        p.rect(x, 140, x + w, 140 + h, fill=shade((26, 30, 46), r.uniform(0.8, 1.2)))
        for wy in range(170, int(120 + h), 34):
            for wx in range(int(x + 10), int(x + w - 16), 26):
                if r.random() < 0.22:
                    p.rect(wx, wy, wx + 10, wy + 14, fill=(190, 150, 84))
        x += w + r.uniform(-10, 20)
    p.grad(0, 0, VIEW_W, 150, (40, 44, 58), (14, 16, 24))
    for i in range(0, VIEW_W, 60):
        p.line([(i, 150), (i - 80, 0)], (30, 34, 46), 2)
    p.rect(0, 140, VIEW_W, 150, fill=(70, 70, 76))
    for lx in (640, 960):
        p.rect(lx - 5, 150, lx + 5, 440, fill=(24, 24, 28))
        p.poly([(lx - 22, 440), (lx + 22, 440), (lx + 12, 470), (lx - 12, 470)], fill=(40, 38, 34))
        p.light(lx, 430, 200, LAMP, 0.55)
        p.light(lx, 70, (40, 90), LAMP, 0.3)
    img = p.finish()
    rain_streaks(img, (0, 0, VIEW_W, VIEW_H), seed, count=500, alpha=60)
    return finish_scene(img, seed, 0.5)


def loading_overlay():
    """The loading picture over the street: a band for the bar and its label."""
    img = Image.new("RGBA", (VIEW_W, VIEW_H), (0, 0, 0, 0))
    band = vgradient((VIEW_W, 260), (10, 12, 24), (20, 22, 36))
    band.putalpha(190)
    img.alpha_composite(band, (0, VIEW_H - 480))
    d = ImageDraw.Draw(img)
    for y in (480, 220):
        d.line([(0, VIEW_H - y), (VIEW_W, VIEW_H - y)], fill=BRASS + (255,), width=3)
    face = font(SERIF_BOLD, 46)
    d.text((662, VIEW_H - 440), "LOADING", font=face, fill=CREAM, anchor="rm")
    d.text((512, VIEW_H - 248), "The next case is on its way", font=font(SANS_BOLD, CAPTION), fill=(200, 180, 140), anchor="mm")
    glass = magnifier((110, 103))
    img.alpha_composite(glass.rotate(-15, expand=True), (150, VIEW_H - 470))
    return img


def home_title():
    """The title plate over a clear strip at the bottom of its picture: the
    picture's bottom is at y 515 (centre 575, 120 high), and the bullet flies
    at y 511 to 512, 16 high, so the plate ends 14 rows up, at y 529."""
    w, h = TITLE_SIZE
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    img.alpha_composite(title_plate("BRAMBLEWICK", (w, h - TITLE_CLEAR), sub="DETECTIVE CASE FILES"))
    return img


def write_home(out):
    save_png(street(1).convert("RGB").convert("RGBA"), os.path.join(out, "mainscreen_bg.png"))
    save_png(loading_overlay(), os.path.join(out, "loading_landscape.png"))
    save_png(home_title(), os.path.join(out, "main_screen_label.png"))
    # The gangster stands at (211, 203) and holds the gun up over his hat: the
    # gun's fist (its x 222, so design x 296, or 287 while the gun is shrunk
    # to 0.96) closes over his raised hand at about (292, 448). The figure
    # keeps its 390 rows, feet at y 8; the picture is taller so the arm fits.
    hand_x = 292 - (GANGSTER[0] - GANGSTER_SIZE[0] / 2)
    hand_y = GANGSTER[1] + GANGSTER_SIZE[1] / 2 - 448
    save_png(
        figure(GANGSTER_SIZE, (84, 74, 60), body=(260, 390), raised_hand=(hand_x, hand_y)),
        os.path.join(out, "Gangster.png"),
    )
    # Anchored at the middle of its left edge at x 74, y 487: 430 wide puts the
    # muzzle at x 504, and row 37 of 110 puts it at y 505, where the flash is.
    save_png(gun((430, 110), muzzle_row=37, fist=True), os.path.join(out, "Gun.png"))
    save_png(bullet((60, 16)), os.path.join(out, "Bullet.png"))


def corkboard(seed):
    p = Painter(seed, sky=((20, 24, 40), (30, 34, 52)))
    p.stripes(0, 0, VIEW_W, VIEW_H, (30, 34, 52), (34, 38, 58), 48)
    p.rect(30, 40, 994, 620, fill=(60, 44, 30))
    p.rect(44, 54, 980, 606, fill=(112, 86, 58))
    r = rng("cork", seed)
    for _ in range(900):
        x, y = r.uniform(50, 975), r.uniform(60, 600)
        p.ellipse(x, y, 2, 1.5, fill=shade((112, 86, 58), r.uniform(0.7, 1.2)))
    pin_board(p.img, SCENE_K, seed)
    p.window(60, 640, 964, 760, panes=(6, 1))
    p.light(512, 600, (520, 200), LAMP, 0.35)
    return finish_scene(p.finish(), seed, 0.55)


def level_card(n):
    w, h = LEVEL_CARD
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    tab = rounded_panel((64, 24), 8, (200, 168, 112), (184, 150, 98))
    img.alpha_composite(tab, (10, 0))
    body = rounded_panel((w, h - 14), 10, (206, 174, 118), (168, 134, 84), outline=(96, 70, 40), width=3)
    img.alpha_composite(body, (0, 14))
    d = ImageDraw.Draw(img)
    d.text((14, 28), "CASE", font=font(SANS_BOLD, CAPTION), fill=(70, 44, 24))
    number = f"{n:02d}"
    d.text((14, 52), number, font=fit_font(SERIF_BOLD, number, 70, 56, 54), fill=(50, 30, 18))
    case = CASES[n - 1]
    art = emoji(case.badge, 54) if case.badge else evidence_art(case.evidence, 54)
    badge = soft_shadow(art, (2, 3), 2, 110)
    img.alpha_composite(badge, (w - badge.width - 4, 34))
    d.line([(12, h - 12), (w - 12, h - 12)], fill=(120, 40, 36), width=3)
    return img


def write_level_select(out):
    save_png(corkboard(3).convert("RGB").convert("RGBA"), os.path.join(out, "bg level.png"))
    for n in range(1, len(CASES) + 1):
        save_png(level_card(n), os.path.join(out, f"level_{n:02d}.png"))


def desk(seed):
    p = Painter(seed, sky=((18, 22, 36), (34, 40, 58)))
    p.stripes(0, 300, VIEW_W, VIEW_H, (34, 38, 56), (38, 42, 62), 40)
    p.window(620, 470, 980, 740, panes=(2, 2), moon=True)
    p.planks(0, 300, (96, 64, 40), gap=34, seed=1)
    r = rng("papers", seed)
    for _ in range(9):
        x, y = r.uniform(20, 980), r.uniform(20, 270)
        p.poly([(x, y), (x + 110, y + 10), (x + 100, y + 80), (x - 10, y + 70)], fill=(170, 160, 136))
    p.rect(60, 300, 160, 320, fill=(40, 36, 30))
    p.line([(110, 320), (140, 520)], (40, 36, 30), 8)
    p.poly([(90, 500), (200, 560), (230, 520), (150, 470)], fill=(60, 80, 56))
    p.light(190, 480, 380, LAMP, 0.6)
    return finish_scene(p.finish(), seed, 0.55)


def evidence_frame():
    w, h = EVIDENCE_FRAME
    img = popup_frame((w, h))
    plaque = title_plate("EVIDENCE", (300, 66))
    img.alpha_composite(plaque, ((w - plaque.width) // 2, 18))
    d = ImageDraw.Draw(img)
    # The item stands at (537, 394) and the frame's centre at (512, 384).
    cx, cy = w / 2 + 25, h / 2 - 10
    d.ellipse((cx - 110, cy - 100, cx + 110, cy + 100), fill=(54, 48, 52), outline=(110, 86, 50), width=3)
    hint = "Drag the magnifying glass onto the clue"
    d.text((40, h - 40), hint, font=font(SANS_BOLD, CAPTION), fill=(214, 196, 150), anchor="lm")
    return img


def write_evidence(out):
    save_png(desk(4).convert("RGB").convert("RGBA"), os.path.join(out, "level_bg.png"))
    save_png(evidence_frame(), os.path.join(out, "level1pop_up.png"))
    for case in CASES:
        save_png(evidence_picture(case.evidence), os.path.join(out, case.evidence))
    glass = magnifier(MAGNI_SIZE, MAGNI_LENS, MAGNI_RADIUS, MAGNI_HANDLE_END, MAGNI_RIM, MAGNI_HANDLE)
    save_png(glass, os.path.join(out, "Magni.png"))


def cell(seed):
    """The line-up cell: a height chart behind the suspect's spot."""
    p = Painter(seed, sky=((30, 34, 44), (46, 50, 62)))
    p.blocks(0, 100, VIEW_W, VIEW_H, (56, 60, 70), 120, 60)
    p.rect(0, 0, VIEW_W, 100, fill=(34, 34, 38))
    foot = 400 / 6  # the suspect, 400 units tall, stands six feet
    for k in range(3, 8):
        y = 100 + foot * k
        p.line([(300, y), (780, y)], (200, 196, 180), 3)
        p.rect(300, y - 2, 330, y + 2, fill=(200, 196, 180))
    # The window stands right of x 844, where the level-complete board ends,
    # so that it does not show cut off while the popup is up.
    p.window(872, 560, 1000, 680, panes=(3, 1))
    p.light(936, 610, 200, MOON, 0.35)
    p.light(540, 520, (360, 300), LAMP, 0.35)
    img = p.finish()
    d = ImageDraw.Draw(img)
    for k in range(3, 8):
        y = 100 + foot * k
        d.text((290, VIEW_H - y), f"{k} FT", font=font(SANS_BOLD, CAPTION), fill=(210, 204, 186), anchor="rm")
    return finish_scene(img, seed, 0.5)


def bars():
    """Cell bars that descend over the suspect: mostly see-through."""
    k = 2
    img = Image.new("RGBA", (VIEW_W * k, VIEW_H * k), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    bar = vgradient((18 * k, VIEW_H * k), (110, 114, 124), (60, 62, 70))
    for x in range(40, VIEW_W, 86):
        img.alpha_composite(bar, (x * k, 0))
        d.line([((x + 4) * k, 0), ((x + 4) * k, VIEW_H * k)], fill=(170, 174, 184), width=2 * k)
    for y in (60, 330, 700):
        d.rectangle((0, (VIEW_H - y - 12) * k, VIEW_W * k, (VIEW_H - y + 12) * k), fill=(70, 72, 80))
        d.line([(0, (VIEW_H - y - 10) * k), (VIEW_W * k, (VIEW_H - y - 10) * k)], fill=(150, 154, 164), width=2 * k)
    d.rectangle((0, 0, VIEW_W * k, 40 * k), fill=(44, 44, 50))
    # The station's sign hangs from the middle bar, right of x 844 where the
    # level-complete board ends, so it shows whole under the popup too.
    x0, x1, y0, y1 = 858, 1008, 236, 300
    for wx in (x0 + 16, x1 - 16):
        d.line([(wx * k, (VIEW_H - 318) * k), (wx * k, (VIEW_H - y1) * k)], fill=(40, 40, 46), width=2 * k)
    d.rectangle((x0 * k, (VIEW_H - y1) * k, x1 * k, (VIEW_H - y0) * k), fill=BRASS)
    d.rectangle(((x0 + 3) * k, (VIEW_H - y1 + 3) * k, (x1 - 3) * k, (VIEW_H - y0 - 3) * k), fill=(28, 30, 38))
    for y, line in ((y1 - 20, "POLICE"), (y1 - 45, "LINE-UP")):
        face = font(SERIF_BOLD, (CAPTION + 1) * k)
        d.text(((x0 + x1) / 2 * k, (VIEW_H - y) * k), line, font=face, fill=(226, 214, 180), anchor="mm")
    return img.resize((VIEW_W, VIEW_H), Image.LANCZOS)


def tabbed_board(body, tab, radius=28, rim=6):
    """A full-screen picture of a dark board with a brass rim: the rectangle
    `body` with a narrower `tab` rising from it (design boxes x0, y0, x1, y1),
    one outline round both."""
    k = 3
    size = (VIEW_W * k, VIEW_H * k)

    def shape(inset, extra=0):
        mask = Image.new("L", size, 0)
        d = ImageDraw.Draw(mask)
        for (x0, y0, x1, y1), r in ((body, radius), (tab, radius * 0.6)):
            box = ((x0 + inset) * k, (VIEW_H - y1 + inset) * k, (x1 - inset) * k, (VIEW_H - y0 - inset) * k)
            d.rounded_rectangle(box, max(1, (r - inset)) * k, fill=255)
        return mask

    img = Image.new("RGBA", size, BRASS + (0,))
    img.putalpha(shape(0))
    top, bottom = VIEW_H - max(body[3], tab[3]), VIEW_H - min(body[1], tab[1])
    face = Image.new("RGBA", size, (20, 18, 24, 255))
    face.paste(vgradient((size[0], (bottom - top) * k), (44, 38, 40), (20, 18, 24)), (0, top * k))
    img.paste(face, (0, 0), shape(rim))
    line = Image.new("RGBA", size, (150, 116, 64, 255))
    ring = ImageChops.subtract(shape(rim + 2), shape(rim + 3))
    img.paste(line, (0, 0), ring)
    return img.resize((VIEW_W, VIEW_H), Image.LANCZOS)


def complete_board():
    """The level-complete popup: a board that just holds the three stars
    (design y 378..543) and the buttons (x 220..820, y 236..336), with a tab
    rising to the title at (512, 700), whose bottom edge is at y 650. Its top
    edge, y 582, covers the cell's height chart whole (its 7 FT mark ends
    at y 575)."""
    img = veil(140)
    img.alpha_composite(tabbed_board(*COMPLETE_BOARD))
    empty = star((100, 96), fill=(40, 36, 40), rim=(110, 86, 50))
    for x, y in STAR_PLACES:
        img.alpha_composite(empty, (x - 50, VIEW_H - y - 48))
    d = ImageDraw.Draw(img)
    d.text((512, VIEW_H - 360), "The suspect is behind bars.", font=font(SANS_BOLD, 22), fill=(214, 196, 150), anchor="mm")
    return img


def write_lineup(out):
    save_png(cell(5).convert("RGB").convert("RGBA"), os.path.join(out, "jail00.png"))
    save_png(figure((220, 400), (170, 166, 150), hat="cap", stripes=True, placard="No. 1313"), os.path.join(out, "Criminal-0.png"))
    save_png(bars(), os.path.join(out, "Jail_Bg.png"))
    save_png(complete_board(), os.path.join(out, "complete_bg.png"))


def write_pause(out):
    save_png(veil(150), os.path.join(out, "pause screen bg.png"))
    save_png(popup_frame((660, 440)), os.path.join(out, "pause screen_frame.png"))
