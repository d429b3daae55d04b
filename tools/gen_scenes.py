"""The ten case scenes, one painter per case, all at night.

Each painter lays out walls, furniture, windows and lamps in muted blues and
sepia; the hidden objects and the clutter come later, in full colour, so
that they read as the things of the room.
"""

import math

from gen_common import LAMP, rng
from gen_scene_kit import Painter, mix, shade

WARM = LAMP
MOON = (150, 172, 214)


def chapel(p):
    p.blocks(0, 170, 1024, 768, (58, 62, 78))
    p.planks(0, 170, (62, 46, 34))
    for x0 in (60, 804):
        p.arc_top(x0 - 10, 310, x0 + 170, 620, fill=(30, 30, 40))
        p.arc_top(x0, 320, x0 + 160, 610, fill=(36, 46, 82))
        r = rng("glass", x0)
        for j in range(6):
            for i in range(4):
                colour = r.choice([(70, 40, 60), (40, 60, 96), (96, 80, 40), (40, 74, 60), (60, 50, 96)])
                p.rect(x0 + 8 + i * 37, 330 + j * 40, x0 + 40 + i * 37, 364 + j * 40, fill=colour)
        p.light(x0 + 80, 460, 170, MOON, 0.25)
    p.ellipse(512, 540, 82, 82, fill=(34, 34, 44))
    p.ellipse(512, 540, 70, 70, fill=(66, 52, 80))
    for a in range(8):
        t = a * math.pi / 4
        p.line([(512, 540), (512 + 70 * math.cos(t), 540 + 70 * math.sin(t))], (34, 34, 44), 5)
    p.rect(320, 170, 704, 300, fill=(70, 54, 42))
    p.rect(310, 290, 714, 306, fill=(150, 138, 112))
    p.rect(420, 180, 604, 290, fill=(128, 112, 88))
    p.rect(420, 180, 604, 190, fill=(150, 120, 60))
    for x in (380, 644):
        p.rect(x - 6, 306, x + 6, 370, fill=(150, 120, 64))
        p.rect(x - 4, 370, x + 4, 396, fill=(226, 214, 180))
        p.light(x, 400, 120, WARM, 0.7)
    for y in (96, 150):
        for x0, x1 in ((10, 300), (724, 1014)):
            p.rect(x0, y, x1, y + 22, fill=(52, 36, 26))
            p.rect(x0, y - 10, x0 + 14, y + 40, fill=(44, 30, 22))
            p.rect(x1 - 14, y - 10, x1, y + 40, fill=(44, 30, 22))


def cafe(p):
    p.stripes(0, 260, 1024, 768, (62, 48, 42), (70, 54, 46), 40)
    p.window(380, 360, 990, 610, frame=(36, 30, 28), panes=(3, 1), moon=True)
    p.rect(0, 90, 1024, 250, fill=(64, 44, 32))
    for x in range(0, 1024, 128):
        p.rect(x + 10, 110, x + 118, 230, outline=(48, 32, 24), width=4)
    p.rect(0, 250, 1024, 272, fill=(120, 110, 100))
    p.rect(0, 0, 1024, 90, fill=(40, 30, 24))
    p.rect(50, 272, 200, 400, fill=(88, 80, 76))
    p.rect(70, 330, 180, 380, fill=(60, 56, 54))
    p.rect(110, 290, 140, 330, fill=(120, 110, 100))
    p.shelf(30, 330, 470)
    p.shelf(30, 330, 580)
    for i, x in enumerate(range(50, 320, 46)):
        p.rrect(x, 470, x + 30, 520 + (i % 2) * 10, 6, fill=(70 + i * 6, 62, 52))
    for x in (210, 530, 850):
        p.line([(x, 768), (x, 640)], (30, 26, 24), 2)
        p.poly([(x - 34, 610), (x + 34, 610), (x + 14, 640), (x - 14, 640)], fill=(90, 70, 40))
        p.light(x, 590, 220, WARM, 0.5)


def tailor(p):
    p.stripes(0, 90, 1024, 768, (74, 60, 46), (66, 52, 40), 30)
    for y in (380, 540):
        p.shelf(420, 1004, y)
        r = rng("rolls", y)
        x = 430
        while x < 990:
            w = r.randint(26, 40)
            c = r.choice([(90, 70, 60), (60, 70, 90), (80, 80, 60), (96, 60, 60), (60, 80, 76)])
            p.rrect(x, y, x + w, y + r.randint(70, 110), 8, fill=c)
            x += w + 4
    p.ellipse(180, 470, 64, 90, fill=(120, 104, 84))
    p.poly([(120, 400), (240, 400), (210, 260), (150, 260)], fill=(120, 104, 84))
    p.rect(174, 140, 186, 260, fill=(40, 30, 24))
    p.rect(130, 130, 230, 142, fill=(40, 30, 24))
    p.rect(280, 90, 1024, 240, fill=(66, 46, 32))
    p.rect(270, 240, 1024, 262, fill=(96, 72, 48))
    p.rect(0, 0, 1024, 90, fill=(44, 32, 24))
    p.line([(300, 250), (700, 252)], (200, 180, 120), 2)
    p.ellipse(80, 600, 50, 60, fill=(60, 70, 90), outline=(130, 100, 60), width=6)
    p.light(600, 640, 300, WARM, 0.5)
    p.light(180, 520, 160, WARM, 0.3)


def garden(p):
    r = rng("stars")
    for _ in range(60):
        x, y = r.uniform(380, 1020), r.uniform(420, 760)
        p.ellipse(x, y, 1.2, 1.2, fill=(200, 206, 230))
    p.ellipse(830, 560, 34, 34, fill=(226, 222, 200))
    p.light(830, 560, 140, MOON, 0.4)
    for i, x in enumerate(range(360, 1060, 90)):
        p.ellipse(x, 330, 80, 60 + (i % 3) * 12, fill=(26, 42, 46))
    for x in range(380, 1024, 28):
        p.poly([(x, 300), (x + 20, 300), (x + 20, 380), (x + 10, 392), (x, 380)], fill=(84, 80, 74))
    p.rect(0, 120, 360, 768, fill=(70, 62, 56))
    for y in range(130, 768, 22):
        p.line([(0, y), (360, y)], (50, 44, 40), 2)
    p.rect(70, 360, 290, 570, fill=(40, 32, 26))
    p.rect(80, 370, 280, 560, fill=(160, 118, 64))
    p.line([(180, 370), (180, 560)], (40, 32, 26), 6)
    p.line([(80, 465), (280, 465)], (40, 32, 26), 6)
    p.light(180, 460, 220, WARM, 0.55)
    p.planks(90, 220, (84, 64, 44), gap=22)
    p.rect(0, 0, 1024, 90, fill=(48, 36, 26))
    p.rect(360, 220, 1024, 236, fill=(92, 74, 54))
    p.rect(360, 310, 1024, 322, fill=(92, 74, 54))
    for x in range(372, 1024, 36):
        p.rect(x, 236, x + 9, 310, fill=(82, 66, 48))
    p.rect(360, 220, 384, 620, fill=(96, 78, 58))
    p.line([(470, 768), (470, 640)], (30, 26, 22), 2)
    p.rrect(452, 580, 488, 640, 6, fill=(80, 64, 40), outline=(40, 30, 20), width=3)
    p.light(470, 610, 200, WARM, 0.6)


def toyshop(p):
    p.rect(0, 90, 1024, 768, fill=(64, 50, 60))
    for y in range(100, 768, 60):
        p.line([(0, y), (1024, y)], (58, 44, 54), 2)
    for y in (190, 340, 480):
        p.shelf(20, 1004, y, colour=(96, 70, 48), depth=14)
    for x in (20, 270, 520, 770, 1004):
        p.rect(x - 7, 90, x + 7, 600, fill=(86, 62, 42))
    p.rect(0, 0, 1024, 90, fill=(46, 34, 30))
    p.rect(0, 90, 1024, 110, fill=(86, 62, 42))
    p.window(860, 520, 990, 610, panes=(2, 1))
    for x in (150, 640):
        p.line([(x, 768), (x, 650)], (30, 26, 24), 2)
        p.ellipse(x, 640, 26, 14, fill=(110, 86, 50))
        p.light(x, 600, 260, WARM, 0.45)


def kitchen(p):
    p.tiles(0, 260, 1024, 768, (70, 84, 98), 42)
    p.window(380, 390, 640, 600, panes=(2, 2), moon=True)
    p.rect(20, 470, 320, 640, fill=(74, 58, 44))
    for x in (20, 170):
        p.rect(x + 8, 480, x + 142, 630, outline=(54, 40, 30), width=4)
    p.shelf(690, 1004, 440)
    for i, x in enumerate(range(710, 990, 70)):
        p.rrect(x, 440, x + 50, 480 + (i % 2) * 14, 8, fill=(100, 90, 84))
    p.rect(0, 90, 1024, 240, fill=(70, 56, 44))
    for x in range(0, 1024, 170):
        p.rect(x + 10, 104, x + 160, 228, outline=(50, 40, 30), width=4)
        p.rect(x + 78, 200, x + 92, 210, fill=(150, 130, 90))
    p.rect(0, 240, 1024, 262, fill=(124, 118, 108))
    p.rect(0, 0, 1024, 90, fill=(50, 46, 44))
    p.rect(700, 262, 900, 276, fill=(40, 40, 44))
    p.line([(520, 768), (520, 660)], (30, 26, 24), 2)
    p.poly([(480, 630), (560, 630), (540, 660), (500, 660)], fill=(100, 90, 70))
    p.light(520, 600, 280, WARM, 0.5)


def theatre(p):
    p.rect(0, 0, 1024, 768, fill=(30, 26, 40))
    p.planks(90, 300, (92, 70, 50), gap=30)
    p.rect(0, 0, 1024, 90, fill=(36, 26, 22))
    p.poly([(420, 768), (604, 768), (800, 300), (220, 300)], fill=(44, 40, 56))
    for side in (0, 1):
        x0 = 0 if side == 0 else 844
        for i in range(6):
            x = x0 + i * 30
            p.rect(x, 90, x + 30, 768, fill=(100 - (i % 2) * 20, 30, 38))
    p.rect(0, 640, 1024, 768, fill=(96, 28, 36))
    for x in range(0, 1024, 64):
        p.ellipse(x + 32, 640, 32, 18, fill=(80, 22, 30))
    p.rrect(560, 100, 720, 200, 10, fill=(70, 50, 34), outline=(130, 100, 50), width=4)
    p.rect(250, 100, 330, 170, fill=(60, 44, 30))
    p.rect(250, 170, 262, 250, fill=(60, 44, 30))
    for x in range(200, 840, 80):
        p.ellipse(x, 96, 14, 6, fill=(180, 150, 90))
        p.light(x, 110, 90, WARM, 0.45)
    p.light(512, 300, (300, 140), (230, 210, 170), 0.35)


def sewing(p):
    p.rect(0, 260, 1024, 768, fill=(60, 58, 74))
    r = rng("flowers")
    for y in range(280, 768, 48):
        for x in range(0 + (y // 48 % 2) * 24, 1024, 48):
            p.ellipse(x, y, 5, 5, fill=(74, 70, 88))
            p.ellipse(x, y, 2, 2, fill=(92, 80, 70))
    p.window(600, 380, 820, 600, panes=(2, 2))
    p.shelf(30, 300, 480)
    for i, x in enumerate(range(44, 290, 34)):
        c = r.choice([(110, 70, 70), (70, 90, 110), (100, 100, 70), (80, 100, 80)])
        p.rect(x, 480, x + 22, 520, fill=c)
        p.rect(x - 3, 516, x + 25, 522, fill=(120, 100, 70))
        p.rect(x - 3, 478, x + 25, 484, fill=(120, 100, 70))
    p.rect(0, 0, 1024, 260, fill=(62, 48, 40))
    p.planks(0, 90, (62, 48, 40))
    p.rect(300, 90, 860, 270, fill=(76, 56, 40))
    p.rect(290, 270, 870, 290, fill=(104, 80, 56))
    p.poly([(380, 290), (560, 290), (560, 340), (520, 400), (400, 400), (380, 380)], fill=(40, 40, 46))
    p.ellipse(910, 440, 60, 80, fill=(120, 100, 96))
    p.poly([(860, 380), (960, 380), (940, 240), (880, 240)], fill=(120, 100, 96))
    p.rect(904, 110, 916, 240, fill=(40, 30, 24))
    p.light(460, 500, 260, WARM, 0.5)


def locksmith(p):
    p.rect(0, 260, 1024, 768, fill=(88, 68, 48))
    for y in range(280, 768, 26):
        for x in range(14, 1024, 26):
            p.ellipse(x, y, 2.5, 2.5, fill=(58, 44, 32))
    p.rect(640, 380, 1004, 610, fill=(66, 50, 36), outline=(40, 30, 22), width=6)
    for j, y in enumerate(range(410, 600, 46)):
        for x in range(664, 990, 40):
            p.ellipse(x, y + 24, 4, 4, fill=(160, 140, 100))
            if (x + j) % 3:
                p.line([(x, y + 22), (x, y)], (150, 130, 90), 3)
                p.ellipse(x, y + 2, 7, 7, outline=(150, 130, 90), width=2)
    p.rect(0, 90, 1024, 260, fill=(60, 44, 32))
    p.rect(0, 250, 1024, 276, fill=(96, 74, 52))
    p.rect(0, 0, 1024, 90, fill=(40, 32, 26))
    p.rect(40, 276, 150, 330, fill=(70, 76, 84))
    p.rect(70, 330, 120, 352, fill=(70, 76, 84))
    p.line([(30, 300), (160, 300)], (120, 126, 130), 4)
    p.line([(520, 768), (520, 640)], (30, 26, 24), 2)
    p.poly([(480, 620), (560, 620), (540, 650), (500, 650)], fill=(86, 96, 70))
    p.light(520, 560, 300, WARM, 0.5)


def lockers(p):
    p.tiles(0, 0, 1024, 200, (84, 92, 100), 48)
    p.rect(0, 200, 1024, 768, fill=(50, 58, 70))
    for i, x in enumerate(range(0, 1024, 102)):
        c = shade((58, 76, 98), 0.9 + (i % 2) * 0.08)
        p.rect(x + 3, 210, x + 99, 640, fill=c, outline=(34, 44, 58), width=3)
        for y in range(560, 620, 10):
            p.line([(x + 26, y), (x + 76, y)], (36, 46, 60), 3)
        p.rect(x + 80, 380, x + 88, 430, fill=(150, 150, 140))
    p.rect(90, 150, 934, 176, fill=(110, 84, 56))
    for x in (120, 500, 900):
        p.rect(x - 8, 90, x + 8, 150, fill=(60, 60, 64))
    p.rect(0, 0, 1024, 90, fill=mix((84, 92, 100), (20, 24, 30), 0.5))
    p.rect(300, 740, 724, 760, fill=(200, 200, 190))
    p.light(512, 700, (420, 200), (210, 220, 230), 0.35)
    p.light(200, 400, 180, WARM, 0.25)


PAINTERS = {
    "chapel": chapel,
    "cafe": cafe,
    "tailor": tailor,
    "garden": garden,
    "toyshop": toyshop,
    "kitchen": kitchen,
    "theatre": theatre,
    "sewing": sewing,
    "locksmith": locksmith,
    "lockers": lockers,
}


def paint(scene, seed):
    p = Painter(seed)
    PAINTERS[scene](p)
    return p.finish()
