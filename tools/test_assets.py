#!/usr/bin/python3
"""Checks a generated asset folder against what the game needs of it.

    /usr/bin/python3 tools/test_assets.py DIR [--repro]

Every rule is checked on the files themselves (their pixel sizes are the
game's hit areas) and on the level table in game/LevelTable.h. The layout
numbers below are the game's own, written out here on purpose rather than
taken from the generator, so that a wrong size in the generator shows.
--repro also generates the folder twice and compares the bytes (slow).
"""

import math
import os
import plistlib
import subprocess
import sys
import tempfile
import unittest
import wave

from PIL import Image, ImageFont

TOOLS = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, TOOLS)
import gen_level_table  # noqa: E402

ASSETS = None  # set from the command line
LEVELS, ICONS = gen_level_table.parse()
LEVEL_COUNT, OBJECT_COUNT = gen_level_table.counts()
LEVEL_NUMBERS = range(1, LEVEL_COUNT + 1)
OBJECT_NUMBERS = range(1, OBJECT_COUNT + 1)
VIEW = (1024, 768)
PLAY_AREA = (0, 90, 1024, 630)

FULL_SCREEN = ["mainscreen_bg.png", "loading_landscape.png", "bg level.png", "level_bg.png",
               "pause screen bg.png"] + [f"Bg_{n}.jpg" for n in LEVEL_NUMBERS]
EVIDENCE = ["Layer-2-copy-2_0009_Cross.png", "Layer-2-copy-2_0008_Cup.png", "Layer-2-copy-2_0007_Tie.png",
            "Layer-2-copy-2_0006_Wind-chime.png", "Layer-2-copy-2_0005_Dool.png", "Layer-2-copy-2_0004_Knife.png",
            "Layer-2-copy-2_0003_Mask_.png", "Layer-2-copy-2_0002_Button.png", "Layer-2-copy-2_0001_Key.png",
            "Layer-2-copy-2_0000_Bat.png"]
PARTICLES = ["Smoke.plist", "smoke2.plist", "Rain.plist", "small_light.plist", "Right_click.plist",
             "hideen_obj_hint_partical.plist"]
EFFECTS = ["Button Tap.wav", "Correct_tap.wav", "Wrong_tap.wav", "Hints.wav", "level_end.wav"]
LOOPS = ["Lunch_Music.wav", "Start.mp3"]
IMAGES = FULL_SCREEN + EVIDENCE + [
    "Loadinddot.png", "Loadindbar_1.png", "Loadindbar_2.png", "main_screen_label.png", "main_screen_play.png",
    "main_screen_more.png", "sound_on.png", "sound_off.png", "Gangster.png", "Gun.png", "Bullet.png",
    "level_label.png", "level_home.png", "pannel.png", "hint_btn.png", "pause_btn.png", "soundON.png",
    "soundOff.png", "star_lbl.png", "pause screen_frame.png", "pause screen_label.png", "pause screen_play.png",
    "pause screen_restart.png", "pause screen_home.png", "level1pop_up.png", "Magni.png", "complete_next.png",
    "jail00.png", "Criminal-0.png", "Jail_Bg.png", "complete_bg.png", "complete_label.png", "complete_star.png",
    "complete_home.png", "complete_restart.png",
] + [f"level_{n:02d}.png" for n in LEVEL_NUMBERS] + [
    f"level_{n}_{kind}_obj_{k}.png" for n in LEVEL_NUMBERS for kind in ("big", "small") for k in OBJECT_NUMBERS
]
# The icon at every size the desktop's icon theme looks for.
GAME_ICON_SIZES = (16, 32, 48, 64, 128, 256)
GAME_ICONS = [f"icons/{n}x{n}/bramblewick.png" for n in GAME_ICON_SIZES]
EVERY_FILE = IMAGES + PARTICLES + EFFECTS + LOOPS + GAME_ICONS + ["fonts/arial.ttf"]

# Buttons by screen: (file, design centre). Boxes of one screen are tested
# independently by the game, so they must not overlap.
BUTTON_SCREENS = {
    "home": [("main_screen_play.png", (510, 305)), ("main_screen_more.png", (510, 190)),
             ("sound_on.png", (825, 190))],
    "level select": [(f"level_{n:02d}.png", (x, y)) for n, (x, y) in enumerate(
        [(190, 520), (400, 520), (615, 520), (830, 520), (400, 350), (615, 350),
         (190, 185), (400, 185), (615, 185), (830, 185)], 1)]
    + [("level_home.png", (141, 335)), ("main_screen_more.png", (830, 335))],
    "play panel": [("hint_btn.png", (795, 725)), ("pause_btn.png", (885, 725)), ("soundON.png", (974, 725))],
    "pause popup": [("pause screen_play.png", (520, 380)), ("pause screen_restart.png", (290, 265)),
                    ("pause screen_home.png", (745, 265))],
    "level complete": [("complete_home.png", (300, 300)), ("complete_restart.png", (520, 272)),
                       ("complete_next.png", (740, 300))],
    "evidence": [("complete_next.png", (927, 97))],
}


def path(name):
    return os.path.join(ASSETS, name)


def size(name):
    with Image.open(path(name)) as im:
        return im.size


def box(name, centre, scale=(1.0, 1.0)):
    w, h = size(name)
    x, y = centre
    return (x - w * scale[0] / 2, y - h * scale[1] / 2, x + w * scale[0] / 2, y + h * scale[1] / 2)


def overlaps(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def inside(inner, outer):
    return outer[0] <= inner[0] and inner[2] <= outer[2] and outer[1] <= inner[1] and inner[3] <= outer[3]


def has_free_square(own, others, side=24):
    """Is there a side x side square in own and the play area that meets no other box?"""
    x0, y0 = max(own[0], PLAY_AREA[0]), max(own[1], PLAY_AREA[1])
    x1, y1 = min(own[2], PLAY_AREA[2]), min(own[3], PLAY_AREA[3])
    xs = [x0] + [o[2] for o in others if x0 < o[2] < x1]
    ys = [y0] + [o[3] for o in others if y0 < o[3] < y1]
    return any(
        x + side <= x1 and y + side <= y1 and not any(overlaps((x, y, x + side, y + side), o) for o in others)
        for x in xs for y in ys
    )


def object_boxes(level):
    return [box(f"level_{level}_big_obj_{k}.png", p) for k, p in enumerate(LEVELS[level - 1], 1)]


def opaque_points(name, centre, scale=(1.0, 1.0)):
    """The whole design points that the picture's opaque pixels cover, when
    it is drawn centred at `centre` with `scale`."""
    w, h = size(name)
    sw, sh = max(1, round(w * scale[0])), max(1, round(h * scale[1]))
    with Image.open(path(name)) as im:
        alpha = im.convert("RGBA").getchannel("A").resize((sw, sh), Image.NEAREST)
    left, top = round(centre[0] - sw / 2), round(centre[1] + sh / 2)
    return {(left + x, top - y) for y in range(sh) for x in range(sw) if alpha.getpixel((x, y)) > 128}


def magnifier_lens():
    """The glass's see-through lens in Magni.png: its centre (pixels), its
    radius, and the radius of its rim's outer edge."""
    w, h = size("Magni.png")
    with Image.open(path("Magni.png")) as im:
        rgba = im.convert("RGBA")
    alpha = rgba.getchannel("A")
    # The lens is its only see-through part that is not warm: the rim is
    # brass and the handle wood, also where their edges are soft.
    glass = [(x + 0.5, y + 0.5) for y in range(h) for x in range(w)
             for r, _, b, a in [rgba.getpixel((x, y))] if 60 <= a <= 230 and b >= r]
    cx = sum(x for x, _ in glass) / len(glass)
    cy = sum(y for _, y in glass) / len(glass)
    # The rim's edge, away from the handle (which leaves at the lower right).
    rim = max(math.dist((x + 0.5, y + 0.5), (cx, cy)) for y in range(h) for x in range(w)
              if alpha.getpixel((x, y)) > 0 and x + 0.5 <= cx and y + 0.5 <= cy)
    return (cx, cy), math.sqrt(len(glass) / math.pi), rim


def samples(name):
    """The file's first channel as 16-bit integers (any format sox reads)."""
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "s.wav")
        subprocess.run(["sox", path(name), "-b", "16", "-c", "1", wav], check=True, capture_output=True)
        with wave.open(wav) as w:
            data = w.readframes(w.getnframes())
    return [int.from_bytes(data[i : i + 2], "little", signed=True) for i in range(0, len(data), 2)]


def seconds(name):
    out = subprocess.run(["soxi", "-D", path(name)], check=True, capture_output=True, text=True)
    return float(out.stdout)


class Files(unittest.TestCase):
    def test_every_named_file_exists(self):
        missing = [n for n in EVERY_FILE if not os.path.isfile(path(n))]
        self.assertEqual(missing, [])

    def test_images_decode(self):
        for name in IMAGES:
            with self.subTest(name), Image.open(path(name)) as im:
                im.load()
                self.assertEqual(im.format, "JPEG" if name.endswith(".jpg") else "PNG")

    def test_icons_are_square_tiles_of_their_size(self):
        for side, name in zip(GAME_ICON_SIZES, GAME_ICONS):
            with self.subTest(name), Image.open(path(name)) as im:
                self.assertEqual((im.format, im.mode, im.size), ("PNG", "RGBA", (side, side)))
                alpha = im.getchannel("A")
                # Rounded corners show the desktop through; the tile itself is opaque.
                self.assertLess(alpha.getpixel((0, 0)), 8)
                self.assertEqual(alpha.getpixel((side // 2, side // 2)), 255)

    def test_font_is_liberation_sans(self):
        face = ImageFont.truetype(path("fonts/arial.ttf"), 30)
        self.assertEqual(face.getname(), ("Liberation Sans", "Regular"))

    def test_licences_name_every_source(self):
        with open(path("THIRD_PARTY.txt"), encoding="utf-8") as f:
            text = f.read()
        for needle in ("Noto Color Emoji", "Liberation", "SIL Open Font License"):
            self.assertIn(needle, text)


class Screens(unittest.TestCase):
    def test_full_screen_pictures(self):
        for name in FULL_SCREEN:
            with self.subTest(name):
                self.assertEqual(size(name), VIEW)

    def test_buttons_are_finger_sized_apart_and_in_view(self):
        view = (0, 0) + VIEW
        for screen, buttons in BUTTON_SCREENS.items():
            boxes = [(name, box(name, c)) for name, c in buttons]
            for name, b in boxes:
                with self.subTest(screen=screen, button=name):
                    w, h = size(name)
                    self.assertGreaterEqual(min(w, h), 60)
                    self.assertTrue(inside(b, view), b)
            for i, (a, ba) in enumerate(boxes):
                for b, bb in boxes[i + 1 :]:
                    with self.subTest(screen=screen, pair=(a, b)):
                        self.assertFalse(overlaps(ba, bb))

    def test_panel_buttons_fit_their_spacing(self):
        for name, _ in BUTTON_SCREENS["play panel"]:
            with self.subTest(name):
                self.assertLessEqual(size(name)[0], 86)
                self.assertGreaterEqual(box(name, (0, 725))[1], 630)

    def test_pause_buttons_and_title_inside_the_frame(self):
        frame = box("pause screen_frame.png", (512, 384))
        for name, centre in BUTTON_SCREENS["pause popup"] + [("pause screen_label.png", (512, 545))]:
            with self.subTest(name):
                self.assertTrue(inside(box(name, centre), frame))

    def test_complete_buttons_and_stars_on_the_board(self):
        with Image.open(path("complete_bg.png")) as bg:
            self.assertEqual(bg.size, VIEW)
            alpha = bg.convert("RGBA").getchannel("A")
            stars = [("complete_star.png", c) for c in ((393, 430), (505, 495), (617, 426))]
            star_boxes = [box(n, c) for n, c in stars]
            for i, a in enumerate(star_boxes):
                self.assertFalse(any(overlaps(a, b) for b in star_boxes[i + 1 :]))
            for name, (x, y) in BUTTON_SCREENS["level complete"] + stars:
                with self.subTest(name):
                    b = box(name, (x, y))
                    corners = [(b[0] + 2, b[1] + 2), (b[2] - 2, b[3] - 2), (b[0] + 2, b[3] - 2), (b[2] - 2, b[1] + 2)]
                    self.assertTrue(all(alpha.getpixel((int(cx), 768 - int(cy))) > 200 for cx, cy in corners))

    def test_papers_on_the_case_board_are_written_on(self):
        # Pale, unsaturated 12 x 12 blocks of the cork (design x 44..980,
        # y 54..606) are pinned papers; few of them may be blank.
        from PIL import ImageStat

        with Image.open(path("bg level.png")) as im:
            hsv = im.convert("HSV")
        papers = blank = 0
        for top in range(768 - 606, 768 - 54 - 12, 12):
            for left in range(44, 980 - 12, 12):
                stat = ImageStat.Stat(hsv.crop((left, top, left + 12, top + 12)))
                if stat.mean[1] < 70 and stat.mean[2] > 125:
                    papers += 1
                    blank += stat.stddev[2] < 8
        self.assertGreater(papers, 60)
        self.assertLess(blank, papers * 0.2, (blank, papers))

    def test_complete_board_frames_stars_and_buttons_snugly(self):
        stars = [box("complete_star.png", c) for c in ((393, 430), (505, 495), (617, 426))]
        buttons = [box(n, c) for n, c in BUTTON_SCREENS["level complete"]]
        things = stars + buttons
        x0, y0 = min(b[0] for b in things), min(b[1] for b in things)
        x1, y1 = max(b[2] for b in things), max(b[3] for b in things)
        label = box("complete_label.png", (512, 700))
        with Image.open(path("complete_bg.png")) as im:
            alpha = im.convert("RGBA").getchannel("A")
        board = alpha.point(lambda v: 255 if v > 200 else 0)

        def extent(lo, hi):  # design box of the board between heights lo and hi
            top = 768 - int(hi)
            b = board.crop((0, top, 1024, 768 - int(lo))).getbbox()
            return (b[0], 768 - top - b[3], b[2], 768 - top - b[1])

        body = extent(0, y1 + 30)
        margins = (x0 - body[0], body[2] - x1, y0 - body[1])  # left, right, bottom
        self.assertTrue(all(0 < m <= 40 for m in margins), margins)
        # Above the stars only a tab rises, no wider than the title, up under it.
        tab = extent(y1 + 40, 768)
        self.assertLessEqual(tab[2] - tab[0], label[2] - label[0], tab)
        self.assertTrue(all(alpha.getpixel((512, 768 - y)) > 200 for y in range(int(y1), int(label[1]) + 3)))

    def test_loading_bar_fits_its_frame_and_dots_their_spacing(self):
        frame = box("Loadindbar_1.png", (513, 300))
        fill = box("Loadindbar_2.png", (518, 300))
        self.assertTrue(inside(fill, frame), (fill, frame))
        self.assertLess(size("Loadinddot.png")[0], 20)

    def test_gun_muzzle_at_the_flash(self):
        w, h = size("Gun.png")
        self.assertAlmostEqual(74 + w, 504, delta=20)  # anchored at the middle of its left edge
        with Image.open(path("Gun.png")) as im:
            col = im.convert("RGBA").getchannel("A").crop((w - 3, 0, w, h))
            rows = [y for y in range(h) if max(col.getpixel((x, y)) for x in range(3)) > 128]
        self.assertTrue(rows)
        muzzle_y = 487 + h / 2 - (rows[0] + rows[-1]) / 2
        self.assertAlmostEqual(muzzle_y, 505, delta=10)

    def test_gangster_holds_the_gun_while_it_pulses(self):
        # The gun is anchored at the middle of its left edge at (74, 487) and
        # shrinks to 0.96 of its width and back; the gangster stands at
        # (211, 203). At both ends of the pulse his picture and the gun's
        # must share opaque pixels, or the gun hangs in the air.
        figure = opaque_points("Gangster.png", (211, 203))
        gw, gh = size("Gun.png")
        for scale in (1.0, 0.96):
            with self.subTest(scale=scale):
                held = opaque_points("Gun.png", (74 + gw * scale / 2, 487), (scale, 1.0)) & figure
                self.assertGreater(len(held), 80)

    def test_bullet_flies_clear_of_the_title(self):
        # The bullet starts at (522, 512), then flies from x 522 to 1050 at y 511.
        bw, bh = size("Bullet.png")
        title = opaque_points("main_screen_label.png", (495, 575))
        for y in (511, 512):
            flight = (522 - bw / 2, y - bh / 2, 1050 + bw / 2, y + bh / 2)
            with self.subTest(y=y):
                hit = [p for p in title if flight[0] <= p[0] <= flight[2] and flight[1] <= p[1] <= flight[3]]
                self.assertEqual(len(hit), 0, f"title pixels in the flight, e.g. {sorted(hit)[:3]}")

    def test_star_spot_size(self):
        w, h = size("star_lbl.png")
        self.assertTrue(40 <= w <= 64 and 40 <= h <= 64, (w, h))

    def test_magnifier_handle_ends_at_the_grip(self):
        # At rest the glass stands at (713, 204) and the invisible grip at
        # (759, 164): the player presses the handle's end.
        w, h = size("Magni.png")
        with Image.open(path("Magni.png")) as im:
            alpha = im.convert("RGBA").getchannel("A")
        opaque = [(x, y) for y in range(h) for x in range(w) if alpha.getpixel((x, y)) > 128]
        tip = max(opaque, key=lambda p: p[0] + p[1])  # the far end of the handle, lower right
        tip_design = (713 - w / 2 + tip[0], 204 + h / 2 - tip[1])
        self.assertLess(math.dist(tip_design, (759, 164)), 16, tip_design)
        at_grip = (round(759 - 713 + w / 2), round(204 + h / 2 - 164))
        self.assertGreater(alpha.getpixel(at_grip), 200, "the grip's centre is off the handle")
        grip = box("star_lbl.png", (759, 164), (1, 1.5))
        in_grip = [p for p in opaque if grip[0] <= 713 - w / 2 + p[0] <= grip[2] and grip[1] <= 204 + h / 2 - p[1] <= grip[3]]
        self.assertGreater(len(in_grip), 200)

    def test_magnifier_lens_is_on_the_finger(self):
        # While dragging, the game puts the glass's centre on the finger, so
        # the see-through lens must be centred on the picture.
        centre, radius, _ = magnifier_lens()
        w, h = size("Magni.png")
        self.assertLess(math.dist(centre, (w / 2, h / 2)), 1, (centre, (w / 2, h / 2)))
        self.assertGreater(radius, 18)  # a lens to look through, not a rim's soft edge

    def test_magnifier_lens_on_the_clue_finds_it(self):
        # The drag finds the evidence when the grip, centred on the finger
        # and scaled 1.5 high, meets the target at (549, 421). Over a grid of
        # lens places: a lens near the clue's middle must find it, one wholly
        # off the clue's box must not.
        centre, _, outer = magnifier_lens()
        w, h = size("Magni.png")
        dx, dy = centre[0] - w / 2, h / 2 - centre[1]
        gw, gh = size("star_lbl.png")
        target = box("star_lbl.png", (549, 421))
        for name in EVIDENCE:
            clue = box(name, (537, 394))
            middle = ((clue[0] + clue[2]) / 2, (clue[1] + clue[3]) / 2)
            off_finds, middle_misses = [], []
            for x in range(int(clue[0] - 2 * outer), int(clue[2] + 2 * outer) + 1, 6):
                for y in range(int(clue[1] - 2 * outer), int(clue[3] + 2 * outer) + 1, 6):
                    finger = (x - dx, y - dy)
                    probe = (finger[0] - gw / 2, finger[1] - gh * 0.75, finger[0] + gw / 2, finger[1] + gh * 0.75)
                    nearest = (min(max(x, clue[0]), clue[2]), min(max(y, clue[1]), clue[3]))
                    if math.dist((x, y), nearest) > outer and overlaps(probe, target):
                        off_finds.append((x, y))
                    if abs(x - middle[0]) <= 20 and abs(y - middle[1]) <= 20 and not overlaps(probe, target):
                        middle_misses.append((x, y))
            with self.subTest(name):
                self.assertTrue(not off_finds and not middle_misses,
                                f"{len(off_finds)} lens places wholly off the clue find it, e.g. {off_finds[:3]}; "
                                f"{len(middle_misses)} on its middle miss it, e.g. {middle_misses[:3]}")

    def test_magnifier_rests_in_the_popup(self):
        # The sweep leaves the glass's centre at (493, 329), the lens beside
        # the clue.
        self.assertTrue(inside(box("Magni.png", (493, 329)), box("level1pop_up.png", (512, 384))))

    def test_evidence_items_lie_under_the_target(self):
        target = box("star_lbl.png", (549, 421))
        frame = box("level1pop_up.png", (512, 384))
        for name in EVIDENCE:
            with self.subTest(name):
                item = box(name, (537, 394))
                self.assertTrue(overlaps(item, target))
                self.assertTrue(inside(item, frame))
        self.assertTrue(inside(box("Magni.png", (713, 204)), frame))

    def test_bars_cover_the_suspect_and_let_it_show(self):
        self.assertTrue(inside(box("Criminal-0.png", (541, 299)), box("Jail_Bg.png", (512, 384))))
        with Image.open(path("Jail_Bg.png")) as im:
            alpha = im.convert("RGBA").getchannel("A").resize((64, 48))
        self.assertLess(sum(alpha.getdata()) / (64 * 48), 255 * 0.5)


# The level-select cards that show their case's evidence item (case 1 shows
# the chapel, case 8 a spool of thread).
CARDS_SHOWING_EVIDENCE = [2, 3, 4, 5, 6, 7, 9, 10]


def standing_out(img, ground, side=10):
    """The part of an RGB picture that differs from `ground` (a picture of the
    same size), cropped to it, on grey, as a side x side thumbnail."""
    mask = Image.new("L", img.size)
    mask.putdata([255 if sum(abs(p - q) for p, q in zip(a, b)) > 90 else 0
                  for a, b in zip(img.getdata(), ground.getdata())])
    crop = mask.getbbox()
    art = Image.new("RGB", (crop[2] - crop[0], crop[3] - crop[1]), (128, 128, 128))
    art.paste(img.crop(crop), (0, 0), mask.crop(crop))
    return list(art.resize((side, side), Image.BOX).getdata())


def card_badge(level):
    """The art on the right half of a level-select card, against the card's
    colour (its column 6, inside the rim, at each row)."""
    with Image.open(path(f"level_{level:02d}.png")) as im:
        card = im.convert("RGB")
    w, h = card.size
    area = (w // 2, 26, w - 5, h - 18)
    ground = card.crop((6, 0, 7, h)).resize((w, h))
    return standing_out(card.crop(area), ground.crop(area))


def evidence_badge(name, ground):
    with Image.open(path(name)) as im:
        item = im.convert("RGBA")
    base = Image.new("RGBA", item.size, ground + (255,))
    base.alpha_composite(item)
    return standing_out(base.convert("RGB"), Image.new("RGB", item.size, ground))


class Cards(unittest.TestCase):
    def test_cards_show_their_evidence_item(self):
        with Image.open(path("level_01.png")) as im:
            ground = im.convert("RGB").getpixel((6, im.height * 2 // 3))
        items = [evidence_badge(name, ground) for name in EVIDENCE]
        for level in CARDS_SHOWING_EVIDENCE:
            with self.subTest(level=level):
                badge = card_badge(level)
                own = difference(badge, items[level - 1])
                nearest_other = min(difference(badge, item) for k, item in enumerate(items, 1) if k != level)
                self.assertLess(own, 0.75 * nearest_other, (own, nearest_other))


class Levels(unittest.TestCase):
    def test_level_table_is_whole(self):
        self.assertEqual((len(LEVELS), {len(r) for r in LEVELS}, len(ICONS)), (LEVEL_COUNT, {OBJECT_COUNT}, OBJECT_COUNT))
        self.assertEqual(LEVELS[6][8], (40.0, 724.0))  # the coat under the panel

    def test_every_object_has_a_free_square_in_the_play_area(self):
        for level in LEVEL_NUMBERS:
            boxes = object_boxes(level)
            for k, own in enumerate(boxes, 1):
                with self.subTest(level=level, object=k):
                    self.assertTrue(has_free_square(own, boxes[: k - 1] + boxes[k:]), own)

    def test_no_object_is_mostly_hidden_by_the_ones_drawn_after_it(self):
        for level in LEVEL_NUMBERS:
            boxes = object_boxes(level)
            for k, own in enumerate(boxes, 1):
                with self.subTest(level=level, object=k):
                    later = boxes[k:]
                    pts = [(own[0] + (own[2] - own[0]) * (i + 0.5) / 20, own[1] + (own[3] - own[1]) * (j + 0.5) / 20)
                           for i in range(20) for j in range(20)]
                    seen = sum(1 for x, y in pts if not any(b[0] <= x <= b[2] and b[1] <= y <= b[3] for b in later))
                    self.assertGreaterEqual(seen / len(pts), 0.6)

    def test_objects_fill_their_pictures(self):
        for level in LEVEL_NUMBERS:
            for k, (x, y) in enumerate(LEVELS[level - 1], 1):
                name = f"level_{level}_big_obj_{k}.png"
                with self.subTest(name), Image.open(path(name)) as im:
                    alpha = im.convert("RGBA").getchannel("A")
                    if y + im.height / 2 > PLAY_AREA[3]:  # only the part below the panel counts
                        cut = int(y + im.height / 2 - PLAY_AREA[3])
                        alpha = alpha.crop((0, cut, im.width, im.height))
                    covered = sum(1 for v in alpha.getdata() if v > 128) / (alpha.width * alpha.height)
                    self.assertGreater(covered, 0.3)

    def test_icons_fit_their_slots_in_the_panel(self):
        xs = [x for x, _ in ICONS]
        gaps = [b - a for a, b in zip(xs, xs[1:])]
        for level in LEVEL_NUMBERS:
            boxes = [box(f"level_{level}_small_obj_{k}.png", p, (0.9, 0.9)) for k, p in enumerate(ICONS, 1)]
            for k, b in enumerate(boxes):
                with self.subTest(level=level, icon=k + 1):
                    room = min(gaps[max(0, k - 1)], gaps[min(len(gaps) - 1, k)])
                    self.assertLessEqual(b[2] - b[0], room - 6)
                    self.assertTrue(inside(b, (0, 630, 1024, 768)), b)
                    self.assertLess(b[2], box("hint_btn.png", (795, 725))[0])

    def test_panel_spans_the_top_band_only(self):
        w, h = size("pannel.png")
        self.assertTrue(513 - w / 2 <= 0 and 513 + w / 2 >= 1024 and 689 + h / 2 >= 768, (w, h))
        with Image.open(path("pannel.png")) as im:
            alpha = im.convert("RGBA").getchannel("A")

        def row_alpha(y):
            r = int(689 + h / 2 - y)
            return min(alpha.getpixel((x, r)) for x in range(0, w, 8)) if 0 <= r < h else 0

        self.assertEqual(row_alpha(632), 255)
        self.assertLess(max(row_alpha(y) for y in range(560, 626)), 100)

    def test_icon_shows_its_object(self):
        for level in LEVEL_NUMBERS:
            objects = [thumb(f"level_{level}_big_obj_{k}.png", hangs=y >= PLAY_AREA[3])
                       for k, (_, y) in enumerate(LEVELS[level - 1], 1)]
            for k in OBJECT_NUMBERS:
                icon = thumb(f"level_{level}_small_obj_{k}.png")
                with self.subTest(level=level, icon=k):
                    distances = [difference(icon, o) for o in objects]
                    self.assertEqual(distances.index(min(distances)), k - 1)

    def test_clutter_surrounds_every_object(self):
        for level in LEVEL_NUMBERS:
            with Image.open(path(f"Bg_{level}.jpg")) as im:
                hsv = im.convert("HSV")
            for k, b in enumerate(object_boxes(level), 1):
                with self.subTest(level=level, object=k):
                    ring = (max(0, b[0] - 40), max(PLAY_AREA[1], b[1] - 40), min(1024, b[2] + 40), min(PLAY_AREA[3], b[3] + 40))
                    px = [hsv.getpixel((x, 768 - y)) for x in range(int(ring[0]), int(ring[2]), 3)
                          for y in range(int(ring[1]) + 1, int(ring[3]), 3)
                          if not (b[0] <= x <= b[2] and b[1] <= y <= b[3])]
                    vivid = sum(1 for _, s, v in px if s > 110 and v > 90) / max(1, len(px))
                    self.assertGreater(vivid, 0.04)


# What a finger and an eye need of the play screen's objects, in design
# units: the drawn part of an object at least this on its smaller side, its
# picture close around it (a soft edge of a pixel or two), and at least this
# share of it in sight, not under the panel nor under an object drawn after it.
FINGER = 40
SOFT_EDGE = 2
SEEN = 2 / 3
PANEL_EDGE = PLAY_AREA[3]  # the panel's opaque band starts here


def drawn_box(name):
    """The box of the picture's opaque pixels, in image pixels."""
    with Image.open(path(name)) as im:
        return im.convert("RGBA").getchannel("A").point(lambda v: 255 if v > 128 else 0).getbbox()


def level_points(level):
    """The design points each object of `level` covers, in drawing order."""
    return [opaque_points(f"level_{level}_big_obj_{k}.png", p) for k, p in enumerate(LEVELS[level - 1], 1)]


def panel_points():
    return opaque_points("pannel.png", (513, 689))


def outside_view(points):
    return {p for p in points if not (0 <= p[0] < VIEW[0] and 0 <= p[1] < VIEW[1])}


def fits_below_panel(centre):
    """Can an object FINGER high stand at `centre` clear of the panel?"""
    return centre[1] + FINGER / 2 <= PANEL_EDGE


class Targets(unittest.TestCase):
    def test_objects_are_drawn_finger_sized(self):
        small = []
        for level in LEVEL_NUMBERS:
            for k in OBJECT_NUMBERS:
                b = drawn_box(f"level_{level}_big_obj_{k}.png")
                side = min(b[2] - b[0], b[3] - b[1])
                if side < FINGER:
                    small.append((level, k, side))
        self.assertEqual(small, [], f"{len(small)} objects (case, object, side) under {FINGER} units")

    def test_object_pictures_are_close_around_their_drawing(self):
        padded = []
        for level in LEVEL_NUMBERS:
            for k in OBJECT_NUMBERS:
                name = f"level_{level}_big_obj_{k}.png"
                w, h = size(name)
                b = drawn_box(name)
                if max(b[0], b[1], w - b[2], h - b[3]) > SOFT_EDGE:
                    padded.append((level, k, (w, h), b))
        self.assertEqual(padded, [], f"{len(padded)} pictures padded (case, object, size, drawn box)")

    def test_objects_are_two_thirds_in_sight_and_whole_clear_of_the_panel(self):
        panel = panel_points()
        for level in LEVEL_NUMBERS:
            points = level_points(level)
            for k, centre in enumerate(LEVELS[level - 1], 1):
                if centre[1] >= PANEL_EDGE:
                    continue  # placed under the panel: see the test below
                own = points[k - 1]
                later = set().union(*points[k:])
                with self.subTest(level=level, object=k):
                    seen = len(own - later - panel - outside_view(own)) / len(own)
                    self.assertGreaterEqual(seen, SEEN, f"{seen:.2f} of it in sight")
                    if 2 * min(centre[0], VIEW[0] - centre[0]) >= FINGER:
                        self.assertFalse(outside_view(own), "it could stand whole in the view")
                    if fits_below_panel(centre):
                        under = len(own & panel)
                        self.assertEqual(under, 0, f"{under} of its points under the panel, which it could clear")

    def test_objects_placed_under_the_panel_show_enough_below_it(self):
        # Case 7 hangs two objects from the panel: what shows below it is
        # what a tap can find, so that part must be finger sized and in sight.
        panel = panel_points()
        placed_under = 0
        for level in LEVEL_NUMBERS:
            points = level_points(level)
            for k, centre in enumerate(LEVELS[level - 1], 1):
                if centre[1] < PANEL_EDGE:
                    continue
                placed_under += 1
                own = {p for p in points[k - 1] if p[1] < PANEL_EDGE}
                shown = own - set().union(*points[k:]) - panel
                with self.subTest(level=level, object=k):
                    self.assertTrue(shown, "nothing of it shows below the panel")
                    xs, ys = [x for x, _ in shown], [y for _, y in shown]
                    side = min(max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)
                    self.assertGreaterEqual(side, FINGER, "its part below the panel")
                    self.assertGreaterEqual(len(shown) / len(own), SEEN)
                    b = box(f"level_{level}_big_obj_{k}.png", centre)
                    self.assertGreaterEqual(PANEL_EDGE - b[1], FINGER, "its hit box below the panel")
        self.assertEqual(placed_under, 2)  # case 7's coat and bulb


# The captions and labels drawn into the pictures: (file, the text's colour,
# a region of the picture in image pixels, x0, y0, x1, y1, whose every line
# of that colour begins with a capital or a digit). A glyph's cap height as
# drawn must be at least CAPS, so that it reads on a phone.
CAPS = 14
CREAM_TEXT = (238, 222, 188)
PLATE_TEXT = (246, 222, 160)


def _round_button_label(name, side):
    return (name, CREAM_TEXT, (0, side // 2, side, side))


CAPTIONS = [
    ("pannel.png", (200, 170, 110), (150, 88, 305, 132)),  # SCORE
    ("pannel.png", (200, 170, 110), (395, 88, 476, 132)),  # HINTS
    ("pannel.png", (200, 170, 110), (552, 88, 620, 132)),  # TIME
    *(_round_button_label(n, 80) for n in ("hint_btn.png", "pause_btn.png", "soundON.png", "soundOff.png")),
    *(_round_button_label(n, 84) for n in ("sound_on.png", "sound_off.png")),
    *((n, CREAM_TEXT, (0, 0, 240, 88)) for n in (
        "main_screen_play.png", "main_screen_more.png", "level_home.png", "pause screen_play.png",
        "pause screen_restart.png", "pause screen_home.png", "complete_home.png", "complete_restart.png",
        "complete_next.png")),
    ("pause screen_label.png", PLATE_TEXT, (0, 0, 340, 84)),
    ("complete_label.png", PLATE_TEXT, (0, 0, 480, 100)),
    ("level_label.png", PLATE_TEXT, (0, 0, 520, 96)),
    ("main_screen_label.png", PLATE_TEXT, (0, 0, 600, 66)),  # the title
    ("main_screen_label.png", CREAM_TEXT, (0, 70, 600, 104)),  # the line under it
    ("level1pop_up.png", PLATE_TEXT, (185, 18, 485, 84)),  # EVIDENCE
    ("level1pop_up.png", (214, 196, 150), (30, 526, 56, 572)),  # Drag the glass ...
    ("loading_landscape.png", CREAM_TEXT, (330, 298, 670, 358)),  # LOADING
    ("loading_landscape.png", (200, 180, 140), (330, 504, 420, 536)),  # the line under the bar
    *((f"level_{n:02d}.png", (70, 44, 24), (8, 28, 75, 58)) for n in LEVEL_NUMBERS),  # CASE
    ("jail00.png", (210, 204, 186), (200, 410, 295, 510)),  # 4 FT, 5 FT
    ("complete_bg.png", (214, 196, 150), (300, 394, 420, 422)),  # The suspect is ...
    ("Jail_Bg.png", (226, 214, 180), (861, 468, 1005, 532)),  # the station's sign
    ("Criminal-0.png", (214, 200, 170), (50, 215, 170, 250)),  # the placard, lit from the right
]


def cap_heights(name, colour, region, tolerance=70):
    """The height of the first glyph of each line of `colour` in `region`."""
    with Image.open(path(name)) as im:
        rgba = im.convert("RGBA").crop(region)
    w, h = rgba.size
    ink = [[False] * w for _ in range(h)]
    px = rgba.load()
    for y in range(h):
        for x in range(w):
            r, g, b, a = px[x, y]
            ink[y][x] = a > 128 and math.dist((r, g, b), colour) < tolerance

    def runs(flags):
        out, start = [], None
        for i, f in enumerate(flags + [False]):
            if f and start is None:
                start = i
            elif not f and start is not None:
                out.append((start, i))
                start = None
        return out

    heights = []
    for top, bottom in runs([any(r) for r in ink]):
        cols = runs([any(ink[y][x] for y in range(top, bottom)) for x in range(w)])
        if not cols:
            continue
        x0, x1 = cols[0]
        rows = [y for y in range(top, bottom) if any(ink[y][x0:x1])]
        if sum(ink[y][x] for y in range(top, bottom) for x in range(x0, x1)) >= 6:  # not a speck
            heights.append(rows[-1] - rows[0] + 1)
    return heights


class Captions(unittest.TestCase):
    def test_captions_are_drawn_big_enough_to_read(self):
        for name, colour, region in CAPTIONS:
            with self.subTest(name, region=region):
                heights = cap_heights(name, colour, region)
                self.assertTrue(heights, "no text found")
                self.assertGreaterEqual(min(heights), CAPS, heights)


def thumb(name, hangs=False):
    """A 12 x 12 colour thumbnail on black; a hanging object's art is at its bottom."""
    with Image.open(path(name)) as im:
        im = im.convert("RGBA")
    if hangs:
        im = im.crop((0, im.height - im.width, im.width, im.height))
    bg = Image.new("RGBA", im.size, (0, 0, 0, 255))
    bg.alpha_composite(im)
    return list(bg.convert("RGB").resize((12, 12), Image.BOX).getdata())


def difference(a, b):
    return sum(abs(p - q) for pa, pb in zip(a, b) for p, q in zip(pa, pb))


class Effects(unittest.TestCase):
    def test_particle_files(self):
        textures = set()
        for name in PARTICLES:
            with self.subTest(name):
                with open(path(name), "rb") as f:
                    data = plistlib.load(f, fmt=plistlib.FMT_XML)
                for key in ("maxParticles", "particleLifespan", "duration", "emitterType", "startParticleSize",
                            "startColorAlpha", "finishColorAlpha", "blendFuncSource", "blendFuncDestination",
                            "textureFileName"):
                    self.assertIn(key, data)
                self.assertNotIn("textureImageData", data)
                with Image.open(path(data["textureFileName"])) as tex:
                    tex.load()
                textures.add(data["textureFileName"])
                self.assertGreater(data["maxParticles"], 0)
                self.assertGreater(data["particleLifespan"], 0)
                if name == "Right_click.plist":
                    self.assertTrue(0 < data["duration"] <= 1)
                elif name == "hideen_obj_hint_partical.plist":
                    # It burns about as long as the hinted object swells (1 s),
                    # then its particles fade out as they die.
                    self.assertTrue(0.8 <= data["duration"] <= 1.2, data["duration"])
                    self.assertEqual(data["finishColorAlpha"], 0)
                else:
                    self.assertEqual(data["duration"], -1)
        self.assertEqual(len(textures), len(PARTICLES))  # each effect has its own texture
        with open(path("Rain.plist"), "rb") as f:
            self.assertGreaterEqual(plistlib.load(f)["sourcePositionVariancex"], 400)

    def test_effects_are_short_wavs(self):
        for name in EFFECTS:
            with self.subTest(name):
                with wave.open(path(name)) as w:
                    self.assertGreater(w.getnframes(), 0)
                self.assertLessEqual(seconds(name), 2.0)

    def test_music_loops_without_a_click(self):
        for name in LOOPS:
            with self.subTest(name):
                self.assertTrue(20 <= seconds(name) <= 40, seconds(name))
                s = samples(name)
                self.assertLess(max(abs(v) for v in s[:8] + s[-8:]), 600)
                self.assertGreater(max(abs(v) for v in s), 8000)

    def test_start_is_a_real_mp3(self):
        out = subprocess.run(["soxi", "-t", path("Start.mp3")], check=True, capture_output=True, text=True)
        self.assertEqual(out.stdout.strip(), "mp3")
        with open(path("Start.mp3"), "rb") as f:
            head = f.read(4)
        self.assertTrue(head[:3] == b"ID3" or (head[0] == 0xFF and head[1] & 0xE0 == 0xE0))


class Reproducible(unittest.TestCase):
    def test_two_generations_are_byte_identical_and_the_stamp_skips_a_third(self):
        make = os.path.join(TOOLS, "make_assets.py")
        with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
            for d in (a, b):
                subprocess.run([sys.executable, make, "--out", d, "--force"], check=True)
            for name in EVERY_FILE + ["THIRD_PARTY.txt"]:
                with self.subTest(name), open(os.path.join(a, name), "rb") as fa, open(os.path.join(b, name), "rb") as fb:
                    self.assertEqual(fa.read(), fb.read())
            before = {n: os.stat(os.path.join(a, n)).st_mtime_ns for n in EVERY_FILE}
            subprocess.run([sys.executable, make, "--out", a], check=True)
            self.assertEqual(before, {n: os.stat(os.path.join(a, n)).st_mtime_ns for n in EVERY_FILE})
            os.remove(os.path.join(a, "Bg_4.jpg"))  # a lost file is made again
            subprocess.run([sys.executable, make, "--out", a], check=True)
            with open(os.path.join(a, "Bg_4.jpg"), "rb") as fa, open(os.path.join(b, "Bg_4.jpg"), "rb") as fb:
                self.assertEqual(fa.read(), fb.read())


def main():
    global ASSETS
    args = sys.argv[1:]
    repro = "--repro" in args
    args = [a for a in args if a != "--repro"]
    if len(args) != 1:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    ASSETS = os.path.abspath(args[0])
    loader = unittest.TestLoader()
    suite = unittest.TestSuite()
    for case in (Files, Screens, Cards, Levels, Targets, Captions, Effects) + ((Reproducible,) if repro else ()):
        suite.addTests(loader.loadTestsFromTestCase(case))
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
