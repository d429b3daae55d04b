#!/usr/bin/env python3
"""The package's documents: the changelogs made from CHANGELOG.md, and the
copyright file (dist/copyright) read as Debian's machine-readable format,
its patterns against the generated asset folder.

    test_package_docs.py VERSION ASSET_DIR
"""
import fnmatch
import gzip
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SCRIPT = os.path.join(HERE, "package_docs.py")
VERSION = None
ASSETS = None


def make(changelog_text, version="1.2.0", revision="1", maintainer="Ann Example <ann@example.org>"):
    """(status, stderr, changelog.Debian text or None) of package_docs.py."""
    with tempfile.TemporaryDirectory() as d:
        source = os.path.join(d, "CHANGELOG.md")
        if changelog_text is not None:
            with open(source, "w", encoding="utf-8") as f:
                f.write(changelog_text)
        out = os.path.join(d, "out")
        args = [sys.executable, SCRIPT, source, version, out]
        if revision is not None:
            args += [revision, maintainer]
        p = subprocess.run(args, capture_output=True, text=True, timeout=60)
        name = "changelog.Debian.gz" if revision is not None else "changelog.gz"
        text = None
        if os.path.exists(os.path.join(out, name)):
            with gzip.open(os.path.join(out, name), "rt", encoding="utf-8") as f:
                text = f.read()
        return p.returncode, p.stderr.replace(source, "CHANGELOG.md"), text


TWO = """# Changelog

## 1.2.0 (2027-02-01)

- A long item that goes on and on past the width of one line of Debian's
  changelog, so that it has to be wrapped onto the next line.
- Short.

## 1.1.0 (2026-12-24)

- The first.
"""


class Changelogs(unittest.TestCase):
    def test_debian_changelog_of_each_version_newest_first(self):
        status, err, text = make(TWO)
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(text, """bramblewick (1.2.0-1) unstable; urgency=medium

  * A long item that goes on and on past the width of one line of Debian's
    changelog, so that it has to be wrapped onto the next line.
  * Short.

 -- Ann Example <ann@example.org>  Mon, 01 Feb 2027 12:00:00 +0000

bramblewick (1.1.0-1) unstable; urgency=medium

  * The first.

 -- Ann Example <ann@example.org>  Thu, 24 Dec 2026 12:00:00 +0000
""")
        self.assertTrue(all(len(line) <= 80 for line in text.splitlines()))

    def test_the_project_changelog_is_the_file_itself_and_the_same_bytes_each_time(self):
        with tempfile.TemporaryDirectory() as d:
            source = os.path.join(d, "CHANGELOG.md")
            with open(source, "w", encoding="utf-8") as f:
                f.write(TWO)
            made = []
            for n in range(2):
                out = os.path.join(d, f"out{n}")
                subprocess.run([sys.executable, SCRIPT, source, "1.2.0", out], check=True, timeout=60)
                with open(os.path.join(out, "changelog.gz"), "rb") as f:
                    made.append(f.read())
        self.assertEqual(made[0], made[1])
        self.assertEqual(gzip.decompress(made[0]).decode("utf-8"), TWO)

    def test_bad_input_is_one_line_and_no_file(self):
        cases = [
            ("no heading", "# Changelog\n\n- An item.\n", {},
             "package_docs: CHANGELOG.md: no version heading '## VERSION (YYYY-MM-DD)'\n"),
            ("a heading without its day", "## 1.2.0\n\n- An item.\n", {},
             "package_docs: CHANGELOG.md: line 1: a version heading is '## VERSION (YYYY-MM-DD)': '## 1.2.0'\n"),
            ("no such day", "## 1.2.0 (2027-02-30)\n\n- An item.\n", {},
             "package_docs: CHANGELOG.md: line 1: no such day: 2027-02-30\n"),
            ("a version without items", "## 1.2.0 (2027-02-01)\n", {},
             "package_docs: CHANGELOG.md: version 1.2.0 has no items\n"),
            ("a line that is no item", "## 1.2.0 (2027-02-01)\n\nText.\n", {},
             "package_docs: CHANGELOG.md: line 3: an item starts with '- ' and goes on indented by two spaces:"
             " 'Text.'\n"),
            ("the newest is not the project's version", TWO, {"version": "1.3.0"},
             "package_docs: CHANGELOG.md: the newest version is 1.2.0, the project's 1.3.0\n"),
            ("no maintainer", TWO, {"maintainer": ""},
             'package_docs: CHANGELOG.md: no maintainer for the Debian package: make package'
             ' MAINTAINER="Name <mail>"\n'),
            ("a maintainer without mail", TWO, {"maintainer": "Ann"},
             "package_docs: CHANGELOG.md: the maintainer is 'Name <mail>': 'Ann'\n"),
            ("a bad revision", TWO, {"revision": "-1"},
             "package_docs: CHANGELOG.md: not a Debian revision: '-1'\n"),
        ]
        for what, text, args, message in cases:
            with self.subTest(what):
                self.assertEqual(make(text, **args), (1, message, None))

    def test_a_missing_changelog_is_one_line(self):
        status, err, text = make(None)
        self.assertEqual((status, text), (1, None))
        self.assertTrue(err.startswith("package_docs: CHANGELOG.md: cannot read it: "), err)
        self.assertEqual(err.count("\n"), 1)

    def test_the_project_changelog_makes_both_for_the_project_version(self):
        with open(os.path.join(ROOT, "CHANGELOG.md"), encoding="utf-8") as f:
            status, err, text = make(f.read(), version=VERSION)
        self.assertEqual((status, err), (0, ""))
        self.assertTrue(text.startswith(f"bramblewick ({VERSION}-1) unstable; urgency=medium\n"), text)
        self.assertTrue(all(len(line) <= 80 for line in text.splitlines()))


def paragraphs(text):
    """Debian's control format: a list of {field: value}, continuation
    lines joined with newlines."""
    out, current, field = [], {}, None
    for number, line in enumerate(text.split("\n"), 1):
        if not line.strip():
            if current:
                out.append(current)
            current, field = {}, None
        elif line[0] in " \t":
            if field is None:
                raise ValueError(f"line {number}: a continuation with no field")
            current[field] += "\n" + line[1:]
        else:
            name, sep, value = line.partition(":")
            if not sep or name in current:
                raise ValueError(f"line {number}: not a new field: {line!r}")
            field = name
            current[name] = value.strip()
    if current:
        out.append(current)
    return out


class Copyright(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(os.path.join(ROOT, "dist", "copyright"), encoding="utf-8") as f:
            cls.text = f.read()
        cls.paragraphs = paragraphs(cls.text)

    def files(self):
        return [p for p in self.paragraphs if "Files" in p]

    def test_machine_readable_header(self):
        header = self.paragraphs[0]
        self.assertEqual(header["Format"], "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
        self.assertEqual(header["Upstream-Name"], "Bramblewick")

    def test_every_files_paragraph_has_its_copyright_and_a_licence_given_in_full(self):
        texts = {p["License"].split("\n")[0]: p["License"] for p in self.paragraphs[1:] if "Files" not in p}
        self.assertEqual(self.files()[0]["Files"], "*")
        for p in self.files():
            with self.subTest(p["Files"].split()[0]):
                self.assertTrue(p.get("Copyright", "").strip())
                short = p["License"].split("\n")[0]
                for name in short.replace(" or ", " and ").split(" and "):
                    self.assertIn(name, texts, f"no paragraph with the text of {name}")
        for name, text in texts.items():
            with self.subTest(name):
                self.assertGreater(len(text.split("\n")), 10, f"{name} is not given in full")
        self.assertIn("SIL OPEN FONT LICENSE Version 1.1", texts["OFL-1.1"])
        self.assertIn("Permission is hereby granted, free of charge", texts["Expat"])

    def test_the_project_is_mit_licensed(self):
        with open(os.path.join(ROOT, "LICENSE"), encoding="utf-8") as f:
            licence = f.read()
        self.assertIn("Copyright (c) 2026-2027 The Bramblewick developers", licence)
        self.assertEqual(self.files()[0]["Copyright"], "2026-2027 The Bramblewick developers")
        self.assertEqual(self.files()[0]["License"], "Expat")

    def test_each_third_party_part_is_named_and_its_files_are_in_the_asset_folder(self):
        names = {"Liberation": "fonts-liberation2", "Noto Color Emoji": "fonts-noto-color-emoji"}
        for name, package in names.items():
            with self.subTest(name):
                named = [p for p in self.files() if name in p.get("Comment", "")]
                self.assertTrue(named, f"no paragraph names {name}")
                self.assertIn(package, named[0]["Comment"].replace("\n", " "))
        assets = []
        for folder, _, files in os.walk(ASSETS):
            assets += [os.path.relpath(os.path.join(folder, f), ASSETS).replace(os.sep, "/") for f in files]
        for p in self.files()[1:]:
            for pattern in p["Files"].split():
                with self.subTest(pattern):
                    self.assertTrue(pattern.startswith("assets/"), pattern)
                    matched = [a for a in assets if fnmatch.fnmatchcase("assets/" + a, pattern)]
                    self.assertTrue(matched, f"{pattern} matches no generated file")

    def test_the_asset_folder_points_at_no_other_package(self):
        with open(os.path.join(ASSETS, "THIRD_PARTY.txt"), encoding="utf-8") as f:
            text = f.read()
        self.assertNotIn("/usr/share/doc/", text)
        self.assertIn("SIL OPEN FONT LICENSE Version 1.1", text)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        print("usage: test_package_docs.py VERSION ASSET_DIR", file=sys.stderr)
        sys.exit(2)
    VERSION, ASSETS = sys.argv[1], sys.argv[2]
    del sys.argv[1:3]
    unittest.main()
