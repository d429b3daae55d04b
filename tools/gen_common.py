"""Shared drawing helpers of the asset generator.

Everything here is deterministic: no clock, no unseeded randomness, so the
same sources always give the same bytes. Coordinates named ``y`` in design
units point up (y = 0 is the bottom of the 1024 x 768 layout); image rows
point down, and ``row(y)`` converts between the two.
"""

import os
import random
from functools import lru_cache

from PIL import Image, ImageDraw, ImageFilter, ImageFont

VIEW_W, VIEW_H = 1024, 768

FONT_DIR = "/usr/share/fonts/truetype/liberation2"
SANS = os.path.join(FONT_DIR, "LiberationSans-Regular.ttf")
SANS_BOLD = os.path.join(FONT_DIR, "LiberationSans-Bold.ttf")
SERIF_BOLD = os.path.join(FONT_DIR, "LiberationSerif-Bold.ttf")
EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
EMOJI_SIZE = 109  # the only size at which the colour bitmaps load
# The smallest type drawn into a picture: Liberation Sans Bold at 22 has
# capitals 15 units high, which still read at half the design size, on a
# phone held sideways.
CAPTION = 22

# The night palette every screen draws from.
NAVY = (14, 20, 38)
INK = (8, 11, 22)
SLATE = (38, 50, 76)
DUSK = (58, 72, 104)
SEPIA = (112, 84, 52)
UMBER = (70, 50, 32)
BRASS = (196, 150, 78)
CREAM = (238, 222, 188)
LAMP = (255, 198, 118)
RAIN = (170, 190, 220)


def row(y):
    """Image row of the design height y in a full-screen picture."""
    return VIEW_H - y


def dbox(x0, y0, x1, y1):
    """Image box of the design rectangle with corners (x0, y0), (x1, y1)."""
    return (x0, VIEW_H - max(y0, y1), x1, VIEW_H - min(y0, y1))


def rng(*key):
    """A random source seeded from a readable key, the same in every run."""
    return random.Random("/".join(str(k) for k in key))


@lru_cache(maxsize=None)
def font(path, size):
    return ImageFont.truetype(path, size)


@lru_cache(maxsize=None)
def _emoji_bitmap(char, upright=False):
    face = font(EMOJI_FONT, EMOJI_SIZE)
    canvas = Image.new("RGBA", (160, 160), (0, 0, 0, 0))
    ImageDraw.Draw(canvas).text((10, 10), char.replace("\ufe0f", ""), font=face, embedded_color=True)
    box = canvas.getbbox()
    if box is None:
        raise ValueError(f"the emoji font has no picture for {char!r}")
    art = canvas.crop(box)
    return _stood_up(art) if upright else art


def coverage(img):
    """The share of the picture that its art covers."""
    hist = img.getchannel("A").histogram()
    return sum(hist[129:]) / (img.width * img.height)


def _stood_up(art):
    """A slanted thing (a wrench, a key lying corner to corner) turned to stand
    along the picture's axes, so that its box is mostly the thing itself."""
    if coverage(art) >= 0.42:
        return art
    best = (coverage(art), art)
    for angle in (-45, -30, -15, 15, 30, 45):
        turned = art.rotate(angle, Image.BICUBIC, expand=True)
        turned = turned.crop(turned.getbbox())
        if min(turned.size) / max(turned.size) >= 0.34 and coverage(turned) > best[0] + 0.04:
            best = (coverage(turned), turned)
    return best[1]


def emoji(char, longest, upright=False):
    """The emoji cropped to its art and resized so its longer side is `longest`."""
    art = _emoji_bitmap(char, upright)
    w, h = art.size
    k = longest / max(w, h)
    return art.resize((max(1, round(w * k)), max(1, round(h * k))), Image.LANCZOS)


def emoji_sized(char, size, upright=False):
    """The emoji's art stretched to exactly `size` (nearly its own aspect),
    its solid part filling it: the soft rim outside goes, so that the box
    of what is drawn is the picture's own."""
    art = _emoji_bitmap(char, upright)
    solid = art.getchannel("A").point(lambda v: 255 if v > 128 else 0).getbbox()
    return art.crop(solid).resize(size, Image.LANCZOS)


def emoji_aspect(char, upright=False):
    w, h = _emoji_bitmap(char, upright).size
    return w / h


def grade(img, factor=(0.86, 0.88, 0.98)):
    """Dims an RGBA picture towards the blue night light, keeping its alpha."""
    r, g, b, a = img.split()
    r = r.point(lambda v: int(v * factor[0]))
    g = g.point(lambda v: int(v * factor[1]))
    b = b.point(lambda v: int(v * factor[2]))
    return Image.merge("RGBA", (r, g, b, a))


def vgradient(size, top, bottom):
    """An opaque RGBA picture fading from `top` (first row) to `bottom`."""
    w, h = size
    mask = Image.linear_gradient("L").resize((w, h))
    return Image.composite(
        Image.new("RGBA", size, bottom + (255,)), Image.new("RGBA", size, top + (255,)), mask
    )


def hgradient(size, left, right):
    w, h = size
    mask = Image.linear_gradient("L").rotate(90, expand=True)  # 0 on the left, 255 on the right
    mask = mask.resize((w, h))
    return Image.composite(
        Image.new("RGBA", size, right + (255,)), Image.new("RGBA", size, left + (255,)), mask
    )


def radial_mask(size, power=1.6):
    """An L mask, 255 at the centre fading to 0 at the ellipse's rim."""
    g = Image.radial_gradient("L").resize(size, Image.BILINEAR)
    return g.point(lambda v: int(255 * max(0.0, 1 - v / 255 * 1.41) ** power))


def glow(base, centre, radius, colour, strength=1.0, power=1.3):
    """Adds a soft light of `colour` around `centre` (image pixels) to `base`."""
    rx, ry = (radius, radius) if isinstance(radius, (int, float)) else radius
    size = (max(2, int(2 * rx)), max(2, int(2 * ry)))
    mask = radial_mask(size, power).point(lambda v: int(v * strength))
    light = Image.new("RGBA", size, colour + (255,))
    light.putalpha(mask)
    layer = Image.new("RGBA", base.size, (0, 0, 0, 0))
    layer.paste(light, (int(centre[0] - rx), int(centre[1] - ry)))
    add_light(base, layer)


def add_light(base, layer):
    """Additive blend of an RGBA light layer onto the RGBA `base`, in place."""
    from PIL import ImageChops

    r, g, b, a = layer.split()
    lit = Image.merge("RGB", [ImageChops.multiply(c, a) for c in (r, g, b)])
    rgb = ImageChops.add(base.convert("RGB"), lit)
    alpha = base.getchannel("A")
    base.paste(Image.merge("RGBA", (*rgb.split(), alpha)))


def vignette(base, strength=0.55):
    w, h = base.size
    mask = radial_mask((int(w * 1.5), int(h * 1.5)), power=0.9)
    mask = mask.crop((w // 4, h // 4, w // 4 + w, h // 4 + h)).point(
        lambda v: int(255 * strength * (1 - v / 255))
    )
    shade = Image.new("RGBA", base.size, INK + (255,))
    shade.putalpha(mask)
    base.alpha_composite(shade)


def paste_centred(base, img, centre):
    """Alpha-composites `img` with its centre at `centre` (image pixels)."""
    x = round(centre[0] - img.width / 2)
    y = round(centre[1] - img.height / 2)
    layer = Image.new("RGBA", base.size, (0, 0, 0, 0))
    layer.paste(img, (x, y), img)
    base.alpha_composite(layer)


def soft_shadow(img, offset=(3, 4), blur=4, opacity=150):
    """`img` on a canvas grown by the shadow it casts."""
    pad = blur * 2 + max(abs(offset[0]), abs(offset[1]))
    canvas = Image.new("RGBA", (img.width + 2 * pad, img.height + 2 * pad), (0, 0, 0, 0))
    shadow = Image.new("RGBA", img.size, INK + (0,))
    shadow.putalpha(img.getchannel("A").point(lambda v: v * opacity // 255))
    canvas.paste(shadow, (pad + offset[0], pad + offset[1]), shadow)
    canvas = canvas.filter(ImageFilter.GaussianBlur(blur))
    canvas.alpha_composite(img, (pad, pad))
    return canvas


def rain_streaks(base, box, seed, count=120, colour=RAIN, alpha=70, slant=0.18):
    """Thin falling-rain strokes inside the image box."""
    r = rng("rain", seed)
    x0, y0, x1, y1 = (int(v) for v in box)
    layer = Image.new("RGBA", (x1 - x0, y1 - y0), (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    for _ in range(count):
        x = r.uniform(0, layer.width + 20)
        y = r.uniform(-20, layer.height)
        length = r.uniform(10, 28)
        d.line(
            [(x, y), (x - length * slant, y + length)],
            fill=colour + (r.randint(alpha // 2, alpha),),
            width=1,
        )
    base.alpha_composite(layer, (x0, y0))


def noise_texture(size, seed, amount=18, grain=3):
    """A grainy L texture centred on 128, upscaled from a coarse random grid."""
    r = rng("grain", seed)
    w, h = max(1, size[0] // grain), max(1, size[1] // grain)
    small = Image.new("L", (w, h))
    small.putdata([128 + r.randint(-amount, amount) for _ in range(w * h)])
    return small.resize(size, Image.BILINEAR)


def apply_grain(base, seed, amount=14):
    """Film grain: lightens and darkens the picture by a fixed noise."""
    from PIL import ImageChops

    n = noise_texture(base.size, seed, amount)
    rgb = base.convert("RGB")
    up = n.point(lambda v: max(0, v - 128) * 2)
    down = n.point(lambda v: max(0, 128 - v) * 2)
    rgb = ImageChops.add(rgb, Image.merge("RGB", (up, up, up)))
    rgb = ImageChops.subtract(rgb, Image.merge("RGB", (down, down, down)))
    base.paste(Image.merge("RGBA", (*rgb.split(), base.getchannel("A"))))


def rounded_panel(size, radius, top, bottom, outline=None, width=0, inner=None):
    """A rounded rectangle filled with a vertical gradient, drawn 3x and reduced."""
    k = 3
    w, h = size
    big = (w * k, h * k)
    fill = vgradient(big, top, bottom)
    mask = Image.new("L", big, 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, big[0] - 1, big[1] - 1), radius * k, fill=255)
    out = Image.new("RGBA", big, (0, 0, 0, 0))
    out.paste(fill, (0, 0), mask)
    d = ImageDraw.Draw(out)
    if outline and width:
        d.rounded_rectangle(
            (width * k // 2, width * k // 2, big[0] - 1 - width * k // 2, big[1] - 1 - width * k // 2),
            radius * k,
            outline=outline,
            width=width * k,
        )
    if inner:
        m = (width + 2) * k
        d.rounded_rectangle(
            (m, m, big[0] - 1 - m, big[1] - 1 - m), max(1, radius - width - 2) * k, outline=inner, width=k
        )
    return out.resize(size, Image.LANCZOS)


def text_size(text, face):
    box = face.getbbox(text)
    return box[2] - box[0], box[3] - box[1]


def draw_text(img, centre, text, face, fill, stroke=0, stroke_fill=None, shadow=None):
    """Draws `text` centred on `centre` (image pixels), optionally with a drop shadow."""
    d = ImageDraw.Draw(img)
    if shadow:
        d.text(
            (centre[0] + shadow[0], centre[1] + shadow[1]),
            text,
            font=face,
            fill=shadow[2],
            anchor="mm",
            stroke_width=stroke,
            stroke_fill=shadow[2],
        )
    d.text(centre, text, font=face, fill=fill, anchor="mm", stroke_width=stroke, stroke_fill=stroke_fill)


def fit_font(path, text, max_w, max_h, start):
    size = start
    while size > 8:
        face = font(path, size)
        w, h = text_size(text, face)
        if w <= max_w and h <= max_h:
            return face
        size -= 1
    return font(path, 8)


def supersampled(size, k=3):
    """A transparent canvas k times larger, to be reduced with `reduce_to`."""
    return Image.new("RGBA", (size[0] * k, size[1] * k), (0, 0, 0, 0))


def reduce_to(img, size):
    return img.resize(size, Image.LANCZOS)


def save_png(img, path, compress_level=6):
    tmp = _tmp_name(path)
    img.save(tmp, "PNG", optimize=False, compress_level=compress_level)
    os.replace(tmp, path)


def save_jpg(img, path, quality=90):
    tmp = _tmp_name(path)
    img.convert("RGB").save(tmp, "JPEG", quality=quality, optimize=True, subsampling=0)
    os.replace(tmp, path)


def _tmp_name(path):
    head, tail = os.path.split(path)
    return os.path.join(head, ".tmp-" + tail)
