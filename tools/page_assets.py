#!/usr/bin/env python3
"""The asset folder as the page carries it: the same files under the same
names, some of them encoded for a smaller download.

    page_assets.py SOURCE DEST [--sox sox] [--report FILE]

DEST becomes a full copy of SOURCE (the build's asset folder); what differs:
 - the music (Lunch_Music.wav, Start.mp3) is Ogg Vorbis at quality 5 (about
   80 kbit/s for these mono tunes, 44.1 kHz as recorded), under its own name:
   the engine and the mixer tell a sound's kind by its first bytes;
 - each large picture whose every pixel is opaque is a baseline JPEG under
   its PNG name, at the lowest quality whose decoded pixels stay within
   42 dB PSNR of the PNG's (the lowest quality kept is 85), when that saves
   a quarter of its bytes; the decoders tell a picture's kind by its content;
 - each font is cut down to the characters the game writes (printable
   ASCII: every label the game makes is made of them) with its hinting, its
   OpenType layout and its 'kern' table kept, so every glyph it draws and
   every distance between two of them is the whole font's.
Every other file is copied as it is. With --report, one line a file that
differs: its name, its bytes before and after, and what was done.
DEST/.stamp is written last, so a build that stopped half-way is made again.
"""
import argparse
import importlib.util
import io
import math
import os
import shutil
import subprocess
import sys

MUSIC = ("Lunch_Music.wav", "Start.mp3")
VORBIS_QUALITY = "5"

# A picture is re-encoded only from this size up: below it the page's gain
# is small and PNG's lossless form is kept.
SMALLEST_PICTURE = 64 * 1024
LEAST_PSNR = 42.0
JPEG_QUALITIES = (85, 87, 90, 92, 95)
# Worth a lossy copy only when it saves at least this share of the bytes.
LEAST_SAVING = 0.25

# The characters a label of the game can hold.
FONT_UNICODES = "U+0020-007E"


def fail(message):
    sys.exit(f"page_assets: {message}")


def encode_music(sox, source, dest):
    """The tune at `source` as Ogg Vorbis at `dest`; the file stays as it was
    when that is not smaller."""
    encoded = dest + ".tmp.ogg"
    result = subprocess.run([sox, source, "-C", VORBIS_QUALITY, encoded], capture_output=True, text=True)
    if result.returncode != 0:
        fail(f"sox failed on {os.path.basename(source)}: {result.stderr.strip()}")
    if os.path.getsize(encoded) >= os.path.getsize(source):
        os.remove(encoded)
        return None
    os.replace(encoded, dest)
    return f"Ogg Vorbis, quality {VORBIS_QUALITY}"


def psnr(a, b):
    """The peak signal-to-noise ratio of two RGB pictures of one size, in dB."""
    from PIL import ImageChops

    histogram = ImageChops.difference(a, b).histogram()
    squares = sum(count * (value % 256) ** 2 for value, count in enumerate(histogram))
    mean = squares / (a.width * a.height * 3)
    return math.inf if mean == 0 else 10 * math.log10(255 * 255 / mean)


def opaque_picture(path):
    """The picture at `path` as RGB when it is a PNG whose every pixel is
    opaque; nothing otherwise."""
    from PIL import Image

    with open(path, "rb") as f:
        if f.read(8) != b"\x89PNG\r\n\x1a\n":
            return None
    with Image.open(path) as image:
        image.load()
        if image.mode in ("RGBA", "LA") or "transparency" in image.info:
            if image.convert("RGBA").getchannel("A").getextrema() != (255, 255):
                return None
        return image.convert("RGB")


def encode_picture(path):
    """The opaque PNG at `path` replaced by the smallest JPEG that keeps
    LEAST_PSNR, when it pays; what was done, or nothing."""
    from PIL import Image

    picture = opaque_picture(path)
    if picture is None:
        return None
    best = None
    for quality in JPEG_QUALITIES:
        for subsampling, name in ((0, "4:4:4"), (2, "4:2:0")):
            out = io.BytesIO()
            # Baseline: a progressive JPEG is decoded once a scan.
            picture.save(out, "JPEG", quality=quality, subsampling=subsampling, optimize=True, progressive=False)
            data = out.getvalue()
            with Image.open(io.BytesIO(data)) as decoded:
                if decoded.size != picture.size:
                    continue
                quality_db = psnr(picture, decoded.convert("RGB"))
            if quality_db >= LEAST_PSNR and (best is None or len(data) < len(best[0])):
                best = (data, f"JPEG quality {quality} {name}, {quality_db:.1f} dB")
    if best is None or len(best[0]) > (1 - LEAST_SAVING) * os.path.getsize(path):
        return None
    with open(path, "wb") as f:
        f.write(best[0])
    return best[1]


def subset_font(path):
    """The TrueType font at `path` cut down to FONT_UNICODES, its hinting,
    layout tables and 'kern' kept; what was done, or nothing."""
    from fontTools import subset
    from fontTools.ttLib import TTFont

    options = subset.Options()
    options.layout_features = ["*"]
    options.legacy_kern = True
    options.hinting = True
    options.notdef_outline = True
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.name_legacy = True
    options.glyph_names = True
    options.recalc_bounds = False
    options.recalc_timestamp = False
    options.prune_unicode_ranges = False
    font = TTFont(path)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=subset.parse_unicodes(FONT_UNICODES))
    subsetter.subset(font)
    out = io.BytesIO()
    font.save(out)
    if out.tell() >= os.path.getsize(path):
        return None
    with open(path, "wb") as f:
        f.write(out.getvalue())
    return f"the characters {FONT_UNICODES}, {font['maxp'].numGlyphs} glyphs"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("source")
    parser.add_argument("dest")
    parser.add_argument("--sox", default="sox")
    parser.add_argument("--report", help="a file for one line a file that differs")
    args = parser.parse_args()
    if not os.path.isdir(args.source):
        fail(f"no asset folder at {args.source}")
    # Told here rather than half-way.
    for module, package in (("PIL", "python3-pil"), ("fontTools", "python3-fonttools")):
        if importlib.util.find_spec(module) is None:
            fail(f"{module} is missing: make web-setup installs {package}")
    if os.path.isdir(args.dest):
        shutil.rmtree(args.dest)
    shutil.copytree(args.source, args.dest, ignore=shutil.ignore_patterns(".stamp"))
    # The fontTools logger warns of each table it drops unread (a font
    # tool's own timestamp table); the report tells what was kept.
    import logging

    logging.getLogger("fontTools").setLevel(logging.ERROR)

    changed = []
    for root, _, files in os.walk(args.dest):
        for name in sorted(files):
            path = os.path.join(root, name)
            relative = os.path.relpath(path, args.dest)
            before = os.path.getsize(path)
            if relative in MUSIC:
                how = encode_music(args.sox, os.path.join(args.source, relative), path)
            elif name.lower().endswith(".png") and before >= SMALLEST_PICTURE:
                how = encode_picture(path)
            elif name.lower().endswith(".ttf"):
                how = subset_font(path)
            else:
                continue
            if how:
                changed.append(f"{relative}: {before} -> {os.path.getsize(path)} bytes, {how}")
    if args.report:
        with open(args.report, "w", encoding="utf-8") as f:
            f.write("".join(line + "\n" for line in sorted(changed)))
    with open(os.path.join(args.dest, ".stamp"), "w", encoding="utf-8"):
        pass


if __name__ == "__main__":
    main()
