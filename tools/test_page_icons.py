#!/usr/bin/python3
"""Checks the page's icons and manifest in a built site: each icon's size
and kind, the maskable one's picture inside the safe circle, and that the
manifest and the page's head name files that are there.

    /usr/bin/python3 tools/test_page_icons.py build-web
"""

import json
import math
import os
import re
import sys
import unittest

from PIL import Image, ImageChops

TOOLS = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, TOOLS)
import gen_icon  # noqa: E402

SITE = None  # set from the command line
SOURCE = os.path.join(TOOLS, "..")

# Written out on purpose: file, side, opaque to every edge?
ICONS = [
    ("icon-192.png", 192, False),
    ("icon-512.png", 512, False),
    ("icon-maskable-512.png", 512, True),
    ("apple-touch-icon.png", 180, True),
    ("favicon.png", 32, False),
]


def site(name):
    return os.path.join(SITE, name)


class Icons(unittest.TestCase):
    def test_each_icon_has_its_size_and_kind(self):
        for name, side, opaque in ICONS:
            with self.subTest(name), Image.open(site(name)) as im:
                self.assertEqual((im.format, im.size), ("PNG", (side, side)))
                alpha = im.convert("RGBA").getchannel("A")
                if opaque:
                    self.assertEqual(alpha.getextrema(), (255, 255))
                else:
                    self.assertLess(alpha.getpixel((0, 0)), 8)
                    self.assertEqual(alpha.getpixel((side // 2, side // 2)), 255)

    def test_the_maskable_icon_draws_only_sky_outside_the_safe_circle(self):
        with Image.open(site("icon-maskable-512.png")) as im:
            icon = im.convert("RGB")
        side = icon.width
        sky = gen_icon.bleed_sky().resize((side, side), Image.LANCZOS).convert("RGB")
        diff = ImageChops.difference(icon, sky).convert("L")
        outside, inside = 0, 0
        radius = 0.4 * side
        for i, d in enumerate(diff.getdata()):
            x, y = i % side + 0.5, i // side + 0.5
            if math.hypot(x - side / 2, y - side / 2) > radius:
                outside = max(outside, d)
            elif d > 24:
                inside += 1
        self.assertLessEqual(outside, 2, "the picture reaches past the safe circle")
        self.assertGreater(inside, side * side // 10, "too little of the picture inside the circle")

    def test_the_build_makes_the_icons_the_tool_draws(self):
        self.assertEqual([(n, s) for n, s, _ in ICONS], [(n, s) for n, s, _ in gen_icon.PAGE_ICONS])
        with open(os.path.join(SOURCE, "web", "Install.cmake"), encoding="utf-8") as f:
            listed = re.search(r"set\(BW_PAGE_ICONS ([^)]*)\)", f.read()).group(1).split()
        self.assertEqual(sorted(listed), sorted(n for n, _, _ in ICONS))


class Manifest(unittest.TestCase):
    def setUp(self):
        with open(site("manifest.webmanifest"), encoding="utf-8") as f:
            self.manifest = json.load(f)

    def test_fields(self):
        m = self.manifest
        self.assertEqual((m["name"], m["start_url"], m["scope"]), ("Bramblewick", "./", "./"))
        self.assertTrue(m["short_name"] and len(m["short_name"]) <= 12)
        self.assertIn(m["display"], ("fullscreen", "standalone"))
        self.assertNotIn("orientation", m)
        self.assertEqual((m["background_color"], m["theme_color"]), ("#000000", "#000000"))

    def test_icons_are_there_at_the_sizes_they_claim(self):
        purposes = set()
        for icon in self.manifest["icons"]:
            with self.subTest(icon["src"]), Image.open(site(icon["src"])) as im:
                w, h = (int(v) for v in icon["sizes"].split("x"))
                self.assertEqual((im.size, icon["type"]), ((w, h), "image/png"))
                purposes.add((icon.get("purpose", "any"), w))
        self.assertLessEqual({("any", 192), ("any", 512), ("maskable", 512)}, purposes)

    def test_the_page_links_them(self):
        with open(site("index.html"), encoding="utf-8") as f:
            head = f.read().split("</head>")[0]
        links = dict(re.findall(r'<link rel="([^"]+)"[^>]*href="([^"]+)"', head))
        self.assertEqual(links.get("manifest"), "manifest.webmanifest")
        self.assertEqual(links.get("icon"), "favicon.png")
        self.assertEqual(links.get("apple-touch-icon"), "apple-touch-icon.png")
        # install.js, written into the page by the build, in its head.
        with open(os.path.join(SOURCE, "web", "install.js"), encoding="utf-8") as f:
            self.assertIn(f.read(), head)
        for name in [*links.values(), "install.js", "sw.js"]:
            self.assertTrue(os.path.isfile(site(name)), name)


if __name__ == "__main__":
    SITE = os.path.abspath(sys.argv.pop(1))
    unittest.main()
