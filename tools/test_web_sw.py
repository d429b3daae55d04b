#!/usr/bin/python3
"""Checks tools/web_sw.py: which files of a built site the service worker
lists, its version, the worker it writes and its one-line errors.

    /usr/bin/python3 tools/test_web_sw.py
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.dirname(os.path.abspath(__file__))
TEMPLATE = os.path.join(TOOLS, "..", "web", "sw.js")
TOOL = os.path.join(TOOLS, "web_sw.py")
sys.path.insert(0, TOOLS)
import web_sw  # noqa: E402

# A build folder as the web build leaves it: the site's files and the
# build's own. Each file: is it of the site, as core or pack?
FILES = {
    "index.html": "core",
    "game.js": "core",
    "game.wasm": "core",
    "game.data": "core",
    "boot.pack": "core",
    "install.js": "core",
    "manifest.webmanifest": "core",
    "icon-192.png": "core",
    "favicon.png": "core",
    "fonts/page.woff2": "core",
    "packs/home.pack": "pack",
    "packs/play.pack": "pack",
    "packs/cases/case-1.pack": "pack",
    "sw.js": None,
    "browser-test/play/01-loading.png": None,
    "page-assets/Bg_1.jpg": None,
    "page-assets/.stamp": None,
    "CMakeFiles/rules.ninja": None,
    "CMakeFiles/game.dir/main.o": None,
    "Testing/Temporary/LastTest.log": None,
    "host-headers/readme.txt": None,
    "tools/cmake_install.cmake": None,
    "tools/helper.js": None,
    "CMakeCache.txt": None,
    "CTestTestfile.cmake": None,
    "cmake_install.cmake": None,
    "build.ninja": None,
    "compile_commands.json": None,
    ".ninja_log": None,
    ".ninja_deps": None,
    "libbw_app.a": None,
    "game.js.gz": None,
    "game.wasm.br": None,
    "packs/home.pack.gz": None,
    "bramblewick.js": None,
    "bramblewick.wasm": None,
    "web_decimal_text.js": None,
    "web_decimal_text.wasm": None,
}
EXCLUDES = ["bramblewick.js", "web_decimal_text.js"]


def make_site(root, files=FILES):
    for rel in files:
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(f"the content of {rel}\n")
    outside = os.path.join(root, "..", "elsewhere")
    os.makedirs(outside, exist_ok=True)
    with open(os.path.join(outside, "linked.png"), "w", encoding="utf-8") as f:
        f.write("x")
    os.symlink(outside, os.path.join(root, "assets"))
    os.symlink(os.path.join(outside, "linked.png"), os.path.join(root, "linked.png"))


def run_tool(*args):
    return subprocess.run([sys.executable, TOOL, *args], capture_output=True, text=True)


def built_site(text):
    m = re.search(r"const SITE = (\{.*\});", text)
    return json.loads(m.group(1)) if m else None


class SiteList(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="web-sw-")
        self.site = os.path.join(self.tmp, "site")
        make_site(self.site)
        with open(TEMPLATE, encoding="utf-8") as f:
            self.template = f.read()

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def listing(self):
        return web_sw.site_list(self.site, self.template, EXCLUDES)

    def test_core_and_packs_are_the_site_files_and_only_those(self):
        listing = self.listing()
        self.assertEqual(listing["core"], sorted(r for r, k in FILES.items() if k == "core"))
        self.assertEqual(listing["packs"], sorted(r for r, k in FILES.items() if k == "pack"))

    def test_version_follows_every_listed_file_and_the_template(self):
        before = self.listing()["version"]
        self.assertRegex(before, r"^[0-9a-f]{16}$")
        self.assertEqual(self.listing()["version"], before, "the same site, another version")
        changes = [
            ("a core file", "game.wasm", True),
            ("a pack", "packs/cases/case-1.pack", True),
            ("the test output", "browser-test/play/01-loading.png", False),
            ("an excluded program", "bramblewick.wasm", False),
            ("a compressed copy", "game.js.gz", False),
        ]
        for what, rel, moves in changes:
            with self.subTest(what):
                path = os.path.join(self.site, rel)
                with open(path, "rb") as f:
                    old = f.read()
                with open(path, "ab") as f:
                    f.write(b"!")
                self.assertEqual(self.listing()["version"] != before, moves)
                with open(path, "wb") as f:
                    f.write(old)
        with self.subTest("a renamed file"):
            os.rename(os.path.join(self.site, "favicon.png"), os.path.join(self.site, "favicon2.png"))
            self.assertNotEqual(self.listing()["version"], before)
            os.rename(os.path.join(self.site, "favicon2.png"), os.path.join(self.site, "favicon.png"))
        with self.subTest("the worker's own code"):
            changed = web_sw.site_list(self.site, self.template + "\n// changed\n", EXCLUDES)["version"]
            self.assertNotEqual(changed, before)

    def test_writes_the_worker_with_the_list_in_place_of_the_default(self):
        result = run_tool(self.site, "--template", TEMPLATE, *sum((["--exclude", e] for e in EXCLUDES), []))
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        with open(os.path.join(self.site, "sw.js"), encoding="utf-8") as f:
            text = f.read()
        self.assertEqual(built_site(text), self.listing())
        self.assertNotIn("@SITE@", text)
        self.assertEqual(text.replace(re.search(r"const SITE = (\{.*\});", text).group(1), "X"),
                         re.sub(r"/\*@SITE@\*/\s*\{[^;\n]*\}", "X", self.template), "only the list differs")
        node = shutil.which("node") or shutil.which("nodejs")
        if node:
            check = subprocess.run([node, "--check", os.path.join(self.site, "sw.js")], capture_output=True, text=True)
            self.assertEqual(check.returncode, 0, check.stderr)

    def test_an_unchanged_worker_is_not_written_again(self):
        args = [self.site, "--template", TEMPLATE]
        self.assertEqual(run_tool(*args).returncode, 0)
        out = os.path.join(self.site, "sw.js")
        os.utime(out, (1000, 1000))
        self.assertEqual(run_tool(*args).returncode, 0)
        self.assertEqual(os.stat(out).st_mtime, 1000)
        with open(os.path.join(self.site, "index.html"), "a", encoding="utf-8") as f:
            f.write("<!-- another build -->\n")
        self.assertEqual(run_tool(*args).returncode, 0)
        self.assertNotEqual(os.stat(out).st_mtime, 1000)

    def test_print_writes_nothing(self):
        os.remove(os.path.join(self.site, "sw.js"))
        result = run_tool(self.site, "--template", TEMPLATE, "--print", *sum((["--exclude", e] for e in EXCLUDES), []))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(json.loads(result.stdout), self.listing())
        self.assertFalse(os.path.exists(os.path.join(self.site, "sw.js")))


class Errors(unittest.TestCase):
    def test_bad_input_gets_one_line_and_status_1(self):
        tmp = tempfile.mkdtemp(prefix="web-sw-")
        self.addCleanup(shutil.rmtree, tmp)
        no_index = os.path.join(tmp, "no-index")
        os.makedirs(no_index)
        with open(os.path.join(no_index, "game.js"), "w", encoding="utf-8") as f:
            f.write("x")
        site = os.path.join(tmp, "site")
        os.makedirs(site)
        with open(os.path.join(site, "index.html"), "w", encoding="utf-8") as f:
            f.write("x")
        no_placeholder = os.path.join(tmp, "plain.js")
        with open(no_placeholder, "w", encoding="utf-8") as f:
            f.write("const SITE = {};\n")
        cases = [
            ("no site", [os.path.join(tmp, "missing"), "--template", TEMPLATE], "is not a folder"),
            ("no index.html", [no_index, "--template", TEMPLATE], "has no index.html"),
            ("no template", [site, "--template", os.path.join(tmp, "none.js")], "cannot read the template"),
            ("no placeholder", [site, "--template", no_placeholder], "0 placeholders"),
        ]
        for what, args, message in cases:
            with self.subTest(what):
                result = run_tool(*args)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr.count("\n"), 1, result.stderr)
                self.assertTrue(result.stderr.startswith("web_sw: ") and message in result.stderr, result.stderr)
                self.assertFalse(os.path.exists(os.path.join(args[0], "sw.js")))

    def test_the_template_parses_and_has_one_placeholder(self):
        with open(TEMPLATE, encoding="utf-8") as f:
            self.assertEqual(len(web_sw.PLACEHOLDER.findall(f.read())), 1)
        node = shutil.which("node") or shutil.which("nodejs")
        if node:
            check = subprocess.run([node, "--check", TEMPLATE], capture_output=True, text=True)
            self.assertEqual(check.returncode, 0, check.stderr)


if __name__ == "__main__":
    unittest.main()
