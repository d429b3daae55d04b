"""The window's figures of bench/report.py, in a display of its own (the
report runs this under xvfb-run when there is none): launch to the first
present, the home screen's CPU, the sprite bench and its peers, and the
frames a second of SDL's software renderer on every screen. Each against its
yardstick, interleaved round by round. Standard library only."""

import json
import os
import shutil
import subprocess
import threading
import time

from common import json_lines, run

SPRITE_COUNTS = (1000, 5000, 20000, 50000)
HERE = os.path.dirname(os.path.abspath(__file__))
HOME_PICTURE = "mainscreen_bg.png"  # the home screen's background, over the whole view
CPU_SETTLE_S = 2.0  # after the home screen is built: its fade, its smoke coming up
CPU_WINDOW_S = 10.0
CLK_TCK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """User and system time of a process so far, all its threads, from /proc."""
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK_TCK  # utime, stime: fields 14 and 15


class TraceReader:
    """Reads a running game's trace from its standard output, stamping each
    record with the time it arrived (the game flushes every record).
    wait_for goes on from the record after the last one it looked at."""

    def __init__(self, args, env=None):
        self.records = []
        self.seen = 0
        self.started = time.monotonic()
        self.process = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                        env=env)
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        for line in self.process.stdout:
            if line.startswith("{"):
                self.records.append((time.monotonic(), json.loads(line)))

    def wait_for(self, test, timeout):
        """The next record that passes test, waiting up to timeout seconds; None."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            while self.seen < len(self.records):
                stamped = self.records[self.seen]
                self.seen += 1
                if test(stamped[1]):
                    return stamped
            if self.process.poll() is not None and not self.thread.is_alive():
                return None
            time.sleep(0.02)
        return None

    def last(self):
        return self.records[-1] if self.records else (time.monotonic(), {"frame": 0})

    def end(self):
        if self.process.poll() is None:
            self.process.terminate()  # SDL turns it into a quit
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.thread.join(timeout=5)
        return self.process.returncode


class WindowFigures:
    """Measures in this process's display, with the programs of a Bench."""

    def __init__(self, bench):
        self.bench = bench
        # The game's own settings file stays out of reach of the runs.
        self.data = os.path.join(bench.work, "data")

    def game(self, *args):
        return [self.bench.game, *args, "--assets", self.bench.assets, "--data-dir", self.data]

    def first_present(self, args):
        preload = self.bench.tool("libbw_first_present.so")
        mark = os.path.join(self.bench.work, "first-present")
        if os.path.exists(mark):
            os.remove(mark)
        env = dict(os.environ, LD_PRELOAD=preload, BW_FIRST_PRESENT_FILE=mark)
        started = time.monotonic() * 1000
        run(args, env=env)
        with open(mark) as f:
            return float(f.read()) - started

    def script(self, name, text):
        path = os.path.join(self.bench.work, name)
        with open(path, "w") as out:
            out.write(text)
        return path

    def bare_picture(self, seconds):
        picture = os.path.join(self.bench.assets, HOME_PICTURE)
        return [self.bench.tool("bw_bare_sprites"), "--fullscreen-picture", picture,
                "--seconds", str(seconds)]

    def home_cpu(self):
        """The game parked on its home screen: cores used over CPU_WINDOW_S,
        and its frames a second (from its dumps) over the same time."""
        # A dump ten times a second tells the frame reached; the game quits
        # long after the window measured, or when told to.
        park = self.script("park-home.txt", "wait 0.1\ndump\n" * 1200 + "quit\n")
        trace = TraceReader(self.game("--script", park, "--trace", "-"))
        try:
            home = trace.wait_for(lambda r: r["ev"] == "screen" and r.get("name") == "HelloWorld", 90)
            if not home:
                return None
            time.sleep(CPU_SETTLE_S)
            t0, c0, f0 = time.monotonic(), cpu_seconds(trace.process.pid), trace.last()[1]["frame"]
            time.sleep(CPU_WINDOW_S)
            t1, c1, last = time.monotonic(), cpu_seconds(trace.process.pid), trace.last()[1]
            if last.get("screen") != "HelloWorld":
                return None
            return {"cores": (c1 - c0) / (t1 - t0), "fps": (last["frame"] - f0) / (t1 - t0)}
        finally:
            trace.end()

    def bare_cpu(self):
        process = subprocess.Popen(self.bare_picture(CPU_SETTLE_S + CPU_WINDOW_S + 1), stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL, text=True)
        time.sleep(CPU_SETTLE_S)
        t0, c0 = time.monotonic(), cpu_seconds(process.pid)
        time.sleep(CPU_WINDOW_S)
        t1, c1 = time.monotonic(), cpu_seconds(process.pid)
        out, _ = process.communicate()
        figures = json_lines(out)
        return {"cores": (c1 - c0) / (t1 - t0), "fps": figures[0]["fps"] if figures else float("nan"),
                "vsync": figures[0]["vsync"] if figures else None}

    def sprite_round(self, count):
        """The game, the bare loop, LÖVE and SFML, one after the other; a
        peer that is not installed or cannot draw here is None."""
        image = "Bullet.png"
        game = json_lines(run(self.game("--bench", "sprites", str(count), image)))[0]
        bare = json_lines(run([self.bench.tool("bw_bare_sprites"), str(count), self.bench.assets, image]))[0]
        love = None
        if shutil.which("love"):
            picture = os.path.join(self.bench.assets, image)
            lines = json_lines(run(["love", os.path.join(HERE, "love"), str(count), picture], check=False))
            love = lines[0] if lines else None
        sfml = None
        if os.path.exists(self.bench.tool("bw_sfml_sprites")):
            lines = json_lines(run([self.bench.tool("bw_sfml_sprites"), str(count), self.bench.assets, image],
                                   check=False))
            sfml = lines[0] if lines else None
        return {"count": count, "game": game, "bare": bare, "love": love, "sfml": sfml}

    def software_fps(self):
        """SDL's software renderer in the window: frames a second on each
        screen. The autoplay's first case, from each screen's build to the
        next one's; then the loading screen, the menus, the play screen and
        the pause popup again from a script's dumps, outside their fades,
        which stand where both have a figure."""
        env = dict(os.environ, SDL_RENDER_DRIVER="software")
        fps = {}
        trace = TraceReader(self.game("--autoplay", "--trace", "-"), env=env)
        try:
            screens = []
            for _ in range(7):  # loading, home, level select, play, evidence, line-up, the next loading
                stamped = trace.wait_for(lambda r: r["ev"] == "screen", 240)
                if not stamped:
                    break
                screens.append(stamped)
            for (t0, a), (t1, b) in zip(screens, screens[1:]):
                if t1 - t0 > 0.1:  # a screen that shows for a moment tells nothing
                    fps.setdefault(a["name"], (b["frame"] - a["frame"]) / (t1 - t0))
        finally:
            trace.end()
        # The menus and the pause popup after their fades, from a script's
        # dumps: 14 s of frames are at least 14 s at 60 frames a second or
        # fewer, so the loading screen (10 s) is over before the first tap.
        dumps = "wait 0.25\ndump\n"
        walk = self.script("walk.txt", dumps * 56 + "tapnode playButton\n" + dumps * 16 +
                           "tapnode levelButtons[1]\n" + dumps * 16 + "tapnode pauseButton\n" + dumps * 12 +
                           "quit\n")
        trace = TraceReader(self.game("--script", walk, "--trace", "-"), env=env)
        trace.wait_for(lambda r: False, 600)  # to its end
        trace.end()
        spans = {}
        for stamped in trace.records:
            r = stamped[1]
            if r["ev"] != "state" or r.get("fading"):
                continue
            name = "pause popup" if r.get("paused") else r["screen"]
            spans.setdefault(name, []).append(stamped)
        for name, stamps in spans.items():
            (t0, a), (t1, b) = stamps[0], stamps[-1]
            if t1 - t0 > 0.5:
                fps[name] = (b["frame"] - a["frame"]) / (t1 - t0)
        return fps

    def measure(self, rounds):
        """Every figure of the window, each yardstick run right after its
        game in each of the rounds; the software renderer once."""
        figures = {"display": "Xvfb" if not os.environ.get("WAYLAND_DISPLAY") else "wayland",
                   "launch": [], "cpu": [], "sprites": {str(n): [] for n in SPRITE_COUNTS}}
        for _ in range(rounds):
            figures["launch"].append({
                "game": self.first_present(self.game("--script", self.bench.one_frame)),
                "bare": self.first_present(self.bare_picture(0))})
        for _ in range(rounds):
            figures["cpu"].append({"game": self.home_cpu(), "bare": self.bare_cpu()})
        for count in SPRITE_COUNTS:
            for _ in range(rounds):
                figures["sprites"][str(count)].append(self.sprite_round(count))
        figures["software_fps"] = self.software_fps()
        return figures
