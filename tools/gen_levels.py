"""One case's play-screen files: its scene, ten objects, ten icons, contact sheet."""

import os

from PIL import Image, ImageDraw

from gen_catalogue import CASES
from gen_common import (
    SANS,
    VIEW_H,
    emoji,
    emoji_sized,
    font,
    grade,
    paste_centred,
    save_jpg,
    save_png,
    soft_shadow,
)
from gen_level_table import parse
from gen_placement import FREE_SIDE, PLAY_AREA, free_square, plan_clutter, plan_level
from gen_scene_kit import finish_scene
from gen_scenes import paint
from gen_ui import panel, round_button

ICON_LONGEST = 62  # 0.9 x 62 = 56 units in a slot at least 70 wide
OBJECT_GRADE = (0.88, 0.89, 0.98)  # the night light falls on objects and clutter alike
CLUTTER_GRADE = OBJECT_GRADE
PANEL_CENTRE = (513, 689)
PANEL_BUTTONS = (("hint_btn.png", (795, 725)), ("pause_btn.png", (885, 725)), ("soundON.png", (974, 725)))


def object_picture(p):
    """The object's art filling its picture; a hanging one on a cord from the top."""
    art = emoji_sized(p.thing.char, (p.width, p.art_height), upright=True)
    if p.thing.flip:
        art = art.rotate(180)
    art = grade(art, OBJECT_GRADE)
    if not p.thing.hangs:
        return art
    img = Image.new("RGBA", (p.width, p.height), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    cx = p.width // 2
    top = p.height - p.art_height
    d.line([(cx, 0), (cx, top + 6)], fill=(28, 24, 22, 255), width=3)
    d.line([(cx - 1, 0), (cx - 1, top + 6)], fill=(90, 80, 70, 255), width=1)
    if not p.thing.flip:  # a coat hangs from a hook, a lamp from its flex
        d.arc((cx - 7, top - 4, cx + 7, top + 10), 0, 200, fill=(150, 130, 90, 255), width=3)
    img.alpha_composite(art, (0, top))
    return img


def icon_picture(thing):
    art = emoji(thing.char, ICON_LONGEST, upright=True)
    return art.rotate(180) if thing.flip else art


def background(level, placed):
    case = CASES[level - 1]
    # The room darkens towards its edges, but the clutter is lit like the
    # objects the game draws over it, so it goes on after the vignette.
    img = finish_scene(paint(case.scene, level), level)
    for c in plan_clutter(level, placed):
        thing = grade(emoji(c.char, c.size), CLUTTER_GRADE)
        shadowed = soft_shadow(thing, (2, 3), 3, 120)
        paste_centred(img, shadowed, (c.centre[0] + 0.5, VIEW_H - c.centre[1] + 0.5))
    return img


def write_level(level, out, contact_dir=None):
    placed = plan_level(level)
    bg = background(level, placed)
    save_jpg(bg, os.path.join(out, f"Bg_{level}.jpg"))
    objects, icons = [], []
    for p in placed:
        obj = object_picture(p)
        icon = icon_picture(p.thing)
        save_png(obj, os.path.join(out, f"level_{level}_big_obj_{p.index}.png"))
        save_png(icon, os.path.join(out, f"level_{level}_small_obj_{p.index}.png"))
        objects.append(obj)
        icons.append(icon)
    if contact_dir:
        sheet = contact_sheet(Image.open(os.path.join(out, f"Bg_{level}.jpg")), placed, objects, icons)
        save_png(sheet, os.path.join(contact_dir, f"level_{level}.png"), compress_level=1)
        save_png(hit_boxes(sheet, placed), os.path.join(contact_dir, f"level_{level}_boxes.png"), compress_level=1)


def contact_sheet(bg, placed, objects, icons):
    """The play screen as the game lays it out at the design size."""
    sheet = bg.convert("RGBA")
    icon_positions = parse()[1]
    for p, obj in zip(placed, objects):
        paste_centred(sheet, obj, (p.centre[0], VIEW_H - p.centre[1]))
    paste_centred(sheet, panel([x for x, _ in icon_positions]), (PANEL_CENTRE[0], VIEW_H - PANEL_CENTRE[1]))
    for name, (x, y) in PANEL_BUTTONS:
        kind = {"hint_btn.png": "hint", "pause_btn.png": "pause"}.get(name, "sound on")
        paste_centred(sheet, round_button(kind, 80), (x, VIEW_H - y))
    d = ImageDraw.Draw(sheet)
    for text, (x, y), size in (("00:00", (672, 658), 30), ("0", (350, 658), 35), ("2", (514, 653), 35)):
        d.text((x, VIEW_H - y), text, font=font(SANS, size), fill="white", anchor="mm")
    for icon, (x, y) in zip(icons, icon_positions):
        small = icon.resize((round(icon.width * 0.9), round(icon.height * 0.9)), Image.LANCZOS)
        paste_centred(sheet, small, (x, VIEW_H - y))
    return sheet


def hit_boxes(sheet, placed):
    """The same sheet with each object's hit box and its free square marked."""
    out = sheet.copy()
    d = ImageDraw.Draw(out)
    boxes = [p.box for p in placed]
    x0, y0, x1, y1 = PLAY_AREA
    d.rectangle((x0, VIEW_H - y1, x1 - 1, VIEW_H - y0), outline=(255, 255, 255))
    for i, p in enumerate(placed):
        b = p.box
        d.rectangle((b[0], VIEW_H - b[3], b[2], VIEW_H - b[1]), outline=(255, 60, 60), width=2)
        sq = free_square(b, boxes[:i] + boxes[i + 1 :])
        if sq:
            d.rectangle((sq[0], VIEW_H - sq[3], sq[0] + FREE_SIDE, VIEW_H - sq[1]), outline=(60, 255, 90), width=2)
        d.text((b[0] + 2, VIEW_H - b[3] + 1), str(p.index), font=font(SANS, 14), fill=(255, 255, 0))
    return out
