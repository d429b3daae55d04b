#!/usr/bin/python3
"""The game as `make install` lays it out, checked on the installed files.

    check_install.py BUILD_DIR ASSET_DIR

Installs BUILD_DIR into a temporary DESTDIR under a prefix that is not
where it then runs from (so a folder compiled in from the prefix would not
be found), and plays the installed binary headless through the autoplay
without --assets. Where Xvfb, xdotool and xprop are present it also opens
the installed game's window and reads its class, title and icon.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

BUILD = ASSETS = None  # set from the command line
PREFIX = "/opt/bramblewick-test"
ICON_SIDES = (16, 32, 48, 64, 128, 256)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", head[16:24])


def files_under(root):
    return sorted(os.path.relpath(os.path.join(d, n), root) for d, _, names in os.walk(root) for n in names)


class Installed(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.dest = os.path.join(cls.tmp.name, "dest")
        env = dict(os.environ, DESTDIR=cls.dest)
        subprocess.run(["cmake", "--install", BUILD, "--prefix", PREFIX], env=env, check=True,
                       stdout=subprocess.DEVNULL)
        cls.root = cls.dest + PREFIX
        cls.binary = os.path.join(cls.root, "bin", "bramblewick")

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def play(self, binary, *extra):
        # Started from elsewhere: the folder it runs in tells it nothing.
        return subprocess.run([binary, "--headless", "--autoplay", *extra], cwd=self.tmp.name,
                              capture_output=True, text=True, timeout=600)

    def test_binary_assets_menu_entry_and_icons_in_their_places(self):
        self.assertTrue(os.access(self.binary, os.X_OK))
        made = [n for n in files_under(ASSETS) if n != ".stamp"]
        self.assertEqual(files_under(os.path.join(self.root, "share", "bramblewick", "assets")), made)
        for side in ICON_SIDES:
            icon = os.path.join(self.root, "share", "icons", "hicolor", f"{side}x{side}", "apps", "bramblewick.png")
            with self.subTest(side=side):
                self.assertEqual(png_size(icon), (side, side))

    def test_licences_changelog_and_manual_beside_it_and_nothing_of_the_debian_package(self):
        doc = os.path.join(self.root, "share", "doc", "bramblewick")
        self.assertEqual(sorted(os.listdir(doc)), ["changelog.gz", "copyright"])
        page = os.path.join(self.root, "share", "man", "man6", "bramblewick.6.gz")
        check = subprocess.run(["man", "--warnings", "-l", page], capture_output=True, text=True, timeout=60)
        self.assertEqual((check.returncode, check.stderr), (0, ""))
        self.assertIn("bramblewick - hidden-object detective game", check.stdout)
        # The Debian package's own place for the binary and its changelog
        # are its alone.
        self.assertFalse(os.path.exists(os.path.join(self.root, "games")))

    def test_menu_entry_is_valid_and_names_the_game(self):
        entry = os.path.join(self.root, "share", "applications", "bramblewick.desktop")
        check = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
        self.assertEqual((check.returncode, check.stdout + check.stderr), (0, ""))
        with open(entry, encoding="utf-8") as f:
            keys = dict(line.strip().split("=", 1) for line in f if "=" in line)
        self.assertEqual(
            {k: keys.get(k) for k in ("Exec", "Icon", "StartupWMClass", "Name")},
            {"Exec": "bramblewick", "Icon": "bramblewick", "StartupWMClass": "bramblewick", "Name": "Bramblewick"},
        )
        self.assertIn("Game", keys["Categories"].split(";"))

    def test_installed_binary_finds_its_assets_and_plays_through(self):
        # Also through a link elsewhere (as /usr/games/x -> /usr/bin/x): the
        # binary's real place counts, not the link's.
        link = os.path.join(self.tmp.name, "link", "bramblewick")
        os.makedirs(os.path.dirname(link), exist_ok=True)
        if not os.path.lexists(link):
            os.symlink(self.binary, link)
        for binary in (self.binary, link):
            with self.subTest(binary=binary):
                run = self.play(binary)
                self.assertEqual(run.returncode, 0, run.stderr[-2000:])

    def test_binary_without_assets_says_where_it_looked(self):
        lone = os.path.join(self.tmp.name, "lone", "bin", "bramblewick")
        os.makedirs(os.path.dirname(lone), exist_ok=True)
        shutil.copy(self.binary, lone)
        run = self.play(lone)
        self.assertEqual(run.returncode, 1)
        looked = [os.path.join(self.tmp.name, "lone", "bin", "assets"),
                  os.path.join(self.tmp.name, "lone", "share", "bramblewick", "assets")]
        self.assertEqual(run.stderr, f"bramblewick: no asset folder: neither {looked[0]} nor {looked[1]} "
                                     "is a folder; give one with --assets DIR\n")
        # The command line's folder wins over the lookup.
        run = self.play(lone, "--assets", ASSETS)
        self.assertEqual(run.returncode, 0, run.stderr[-2000:])

    @unittest.skipUnless(all(shutil.which(t) for t in ("Xvfb", "xdotool", "xprop")), "needs Xvfb, xdotool, xprop")
    def test_window_has_the_game_class_title_and_icon(self):
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        try:
            with os.fdopen(read) as f:
                display = ":" + f.readline().strip()
            env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
            script = os.path.join(self.tmp.name, "window.txt")
            with open(script, "w", encoding="utf-8") as f:
                f.write("wait 30\nquit\n")
            game = subprocess.Popen([self.binary, "--script", script], env=env, cwd=self.tmp.name,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            try:
                found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--classname", "bramblewick"],
                                       env=env, capture_output=True, text=True, timeout=60)
                window = found.stdout.split()[0]
                props = subprocess.run(["xprop", "-id", window, "-notype", "-f", "_NET_WM_ICON", "32c", " $0 $1\n",
                                        "WM_CLASS", "WM_NAME", "_NET_WM_ICON"],
                                       env=env, capture_output=True, text=True, check=True).stdout
                self.assertEqual(props.splitlines(), ['WM_CLASS = "bramblewick", "bramblewick"',
                                                      'WM_NAME = "Bramblewick"', "_NET_WM_ICON 256 256"])
            finally:
                game.terminate()
                game.wait(timeout=60)
        finally:
            xvfb.terminate()
            xvfb.wait(timeout=60)


def main():
    global BUILD, ASSETS
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    BUILD, ASSETS = (os.path.abspath(a) for a in sys.argv[1:])
    suite = unittest.TestLoader().loadTestsFromTestCase(Installed)
    return 0 if unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
