#!/usr/bin/env python3
"""The performance figures of BENCH.md, measured on this machine.

    bench/report.py BUILD_DIR

BUILD_DIR is the optimised build (`make bench` builds it first). Prints one
Markdown table of the goals, then the per-screen frame costs, then the
screen changes, the cases' memory and the sprite bench. The window's
figures need a display: without one they run under xvfb-run when it is
installed, else they are left out. Standard library only.
"""

import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SCREEN = "-screen 0 1280x1024x24"
ONE_FRAME = "wait 0.0167\nquit\n"
SPRITE_COUNTS = (100, 1000, 10000)


def run(args, env=None, check=True):
    """Runs a command; returns its standard output."""
    done = subprocess.run(args, capture_output=True, text=True, env=env)
    if check and done.returncode != 0:
        sys.exit("bench/report.py: %s failed (%d):\n%s" % (" ".join(args), done.returncode, done.stderr[-2000:]))
    return done.stdout


def json_lines(text):
    return [json.loads(line) for line in text.splitlines() if line.startswith("{")]


def median(values):
    return statistics.median(values) if values else float("nan")


class Bench:
    def __init__(self, build):
        self.build = os.path.abspath(build)
        self.game = os.path.join(self.build, "bramblewick")
        self.assets = os.path.join(self.build, "assets")
        self.work = tempfile.mkdtemp(prefix="bw-bench-")
        self.one_frame = os.path.join(self.work, "one-frame.txt")
        with open(self.one_frame, "w") as out:
            out.write(ONE_FRAME)

    def tool(self, name):
        return os.path.join(self.build, name)

    # --- per-frame costs -------------------------------------------------
    def frames(self):
        out = run([self.tool("bw_bench"), "--benchmark_format=json"])
        rows = []
        for b in json.loads(out)["benchmarks"]:
            rows.append({"screen": b["name"].split("/")[1], "mean": b["real_time"], **b})
        return rows

    # --- the game played through in process ------------------------------
    def flow(self, *args):
        return json_lines(run([self.tool("bw_flow"), *args]))

    # --- the real binary --------------------------------------------------
    def autoplay(self, device):
        trace = os.path.join(self.work, "autoplay-%s.jsonl" % device)
        timing = os.path.join(self.work, "time-%s.txt" % device)
        args = ["/usr/bin/time", "-v", "-o", timing, self.game, "--headless", "--autoplay", "--draw", device,
                "--stats", "--trace", trace, "--assets", self.assets]
        started = time.monotonic()
        done = subprocess.run(args, capture_output=True, text=True)
        wall = time.monotonic() - started
        if done.returncode != 0:
            sys.exit("bench/report.py: autoplay failed:\n" + done.stderr[-2000:])
        with open(trace) as records:
            last = json_lines(records.read())[-1]
        peak_kb = 0
        with open(timing) as lines:
            for line in lines:
                if "Maximum resident set size" in line:
                    peak_kb = int(line.split(":")[1])
        stats = json_lines(done.stderr)
        return {"game_s": last["t"], "wall_s": wall, "peak_mb": peak_kb / 1024,
                "stats": stats[-1] if stats else {}}

    def headless_launch(self, device, rounds=7):
        """Spawn to exit of a run of one frame: an upper bound of launch to
        the first frame presented (the exit is in it too)."""
        times = []
        for _ in range(rounds):
            started = time.monotonic()
            run([self.game, "--headless", "--draw", device, "--script", self.one_frame, "--assets", self.assets])
            times.append((time.monotonic() - started) * 1000)
        return median(times)

    def sprites_headless(self, count):
        return json_lines(run([self.game, "--headless", "--draw", "null", "--bench", "sprites", str(count),
                               "--assets", self.assets]))[0]

    # --- in the window ----------------------------------------------------
    def window(self):
        """The window's figures, measured in this process's display or under
        xvfb-run; None when neither can be had."""
        if os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY"):
            return self.window_here()
        if not shutil.which("xvfb-run"):
            return None
        out = run(["xvfb-run", "-a", "-s", SCREEN, sys.executable, os.path.abspath(__file__), self.build,
                   "--window-only"])
        return json.loads(out)

    def first_present(self, args, rounds=7):
        preload = self.tool("libbw_first_present.so")
        mark = os.path.join(self.work, "first-present")
        times = []
        for _ in range(rounds):
            if os.path.exists(mark):
                os.remove(mark)
            env = dict(os.environ, LD_PRELOAD=preload, BW_FIRST_PRESENT_FILE=mark)
            started = time.monotonic() * 1000
            run(args, env=env)
            with open(mark) as f:
                times.append(float(f.read()) - started)
        return median(times)

    def window_here(self):
        figures = {"display": "Xvfb" if not os.environ.get("WAYLAND_DISPLAY") else "wayland"}
        figures["launch_ms"] = self.first_present(
            [self.game, "--script", self.one_frame, "--assets", self.assets])
        figures["bare_launch_ms"] = self.first_present(
            [self.tool("bw_bare_sprites"), "1", self.assets], rounds=3)
        sprites = []
        for count in SPRITE_COUNTS:
            game = json_lines(run([self.game, "--bench", "sprites", str(count), "--assets", self.assets]))[0]
            bare = json_lines(run([self.tool("bw_bare_sprites"), str(count), self.assets]))[0]
            sprites.append({"count": count, "game": game, "bare": bare})
        figures["sprites"] = sprites
        return figures


def goal(met):
    return "met" if met else "**not met**"


def report(bench):
    build = bench.build
    frames = bench.frames()
    by_screen = {r["screen"]: r for r in frames}
    play = bench.flow("play")
    play_soft = bench.flow("play", "software")
    dead = bench.flow("dead", "10000")[0]
    auto_null = bench.autoplay("null")
    auto_soft = bench.autoplay("software")
    launch_null = bench.headless_launch("null")
    launch_soft = bench.headless_launch("software")
    window = bench.window()

    changes = [r for r in play if r["kind"] == "change"]
    popups = [r for r in play if r["kind"] == "popup"]
    cases = [r for r in play if r["kind"] == "case"]
    cases_soft = [r for r in play_soft if r["kind"] == "case"]
    flow_run = [r for r in play if r["kind"] == "run"][0]
    worst_change = max(changes, key=lambda r: r["worst_frame_ms"])
    busiest = ("home", "play_1", "pause_popup")
    worst_p99 = max(by_screen[s]["p99_us"] for s in busiest)
    worst_ratio = max(by_screen[s]["ratio"] for s in busiest)
    worst_moving = max(by_screen[s]["ratio_moving"] for s in busiest)
    speed_null = auto_null["game_s"] / auto_null["wall_s"]
    speed_soft = auto_soft["game_s"] / auto_soft["wall_s"]
    case1, case10 = cases_soft[0]["peak_mb"], cases_soft[-1]["peak_mb"]
    peak = max(auto_null["peak_mb"], auto_soft["peak_mb"])
    b = "`" + os.path.relpath(build) + "/"

    lines = []
    out = lines.append
    out("Machine: %s, %d cores, load average %.1f when the run began; %s." % (
        os.uname().machine, os.cpu_count(), os.getloadavg()[0], time.strftime("%Y-%m-%d %H:%M")))
    out("")
    out("| goal | measured | verdict | command |")
    out("|---|---|---|---|")
    out("| engine's frame, p99, busiest screens (home, play, pause popup) <= 0.2 ms | %.3f ms (worst of the three) "
        "| %s | %sbw_bench` |" % (worst_p99 / 1000, goal(worst_p99 <= 200), b))
    out("| ... and <= 1.5 x a bare loop building the same quads | %.1f x the quads alone, %.1f x with the particles "
        "moved too (worst of the three) | %s | %sbw_bench` (ratio, ratio_moving) |" % (
            worst_ratio, worst_moving, goal(worst_moving <= 1.5), b))
    out("| headless autoplay of the ten cases >= 300 x real time | %.0f x with `--draw null`, %.0f x with the "
        "software device (%.1f s of game in %.2f s) | %s | `/usr/bin/time -v %sbramblewick --headless --autoplay "
        "--draw null` |" % (speed_null, speed_soft, auto_null["game_s"], auto_null["wall_s"],
                            goal(min(speed_null, speed_soft) >= 300), os.path.relpath(build) + "/"))
    if window:
        out("| launch to the first frame presented <= 150 ms, in the window | %.0f ms (%s; a bare SDL program: "
            "%.0f ms) | %s | `xvfb-run -s \"%s\" ...` with %slibbw_first_present.so` preloaded |" % (
                window["launch_ms"], window["display"], window["bare_launch_ms"],
                goal(window["launch_ms"] <= 150), SCREEN, b))
    else:
        out("| launch to the first frame presented <= 150 ms, in the window | not measured: no display and no "
            "xvfb-run | - | - |")
    out("| ... headless | %.0f ms null, %.0f ms software (spawn to exit of a one-frame run) | %s | "
        "%sbramblewick --headless --draw null --script one-frame.txt` |" % (
            launch_null, launch_soft, goal(max(launch_null, launch_soft) <= 150), b))
    out("| peak memory over the ten cases <= 120 MB | %.1f MB (software device), %.1f MB (null) | %s | "
        "`/usr/bin/time -v` of the autoplay |" % (auto_soft["peak_mb"], auto_null["peak_mb"], goal(peak <= 120)))
    out("| case 10 <= case 1 + 5 %% | case 1 %.1f MB, case 10 %.1f MB (%+.1f %%), software device | %s | "
        "%sbw_flow play software` |" % (case1, case10, (case10 / case1 - 1) * 100, goal(case10 <= case1 * 1.05), b))
    out("| no frame over 16.7 ms in a screen change (null device) | %.1f ms (%s to %s) | %s | %sbw_flow play` |" % (
        worst_change["worst_frame_ms"], worst_change["from"], worst_change["to"],
        goal(worst_change["worst_frame_ms"] <= 16.7), b))
    out("| 10,000 dead labels: p99 <= 2 x the fresh screen's | %.1f us against %.1f us fresh (%.2f x) | %s | "
        "%sbw_flow dead 10000` |" % (dead["dead"]["p99_us"], dead["fresh"]["p99_us"], dead["p99_ratio"],
                                      goal(dead["p99_ratio"] <= 2), b))
    out("| no heap allocation on a quiet play-screen frame | counted by `perf_allocation_tests` in `make test` | "
        "see `make test` | `build-asan/perf_allocation_tests` |")
    out("")
    out("Frame cost per screen (null device; us; %d frames each; bare: the same quads written into flat arrays; "
        "moving: the same with the screen's particles moved as the effects move them)" % frames[0]["iterations"])
    out("")
    out("| screen | mean | p50 | p99 | max | bare | ratio | bare moving | ratio moving | quads | batches | particles |")
    out("|---|---|---|---|---|---|---|---|---|---|---|---|")
    for r in frames:
        out("| %s | %.2f | %.2f | %.2f | %.1f | %.2f | %.1f | %.2f | %.1f | %d | %d | %d |" % (
            r["screen"], r["mean"], r["p50_us"], r["p99_us"], r["max_us"], r["bare_us"], r["ratio"],
            r["bare_moving_us"], r["ratio_moving"], r["quads"], r["batches"], r["particles"]))
    out("")
    out("Screen changes (null device, in process: %sbw_flow play`), worst frame in ms from the frame that builds "
        "the new screen to the end of its fade; distinct changes, worst over the run" % b)
    out("")
    worst = {}
    for r in changes:
        key = (r["from"], r["to"])
        worst[key] = max(worst.get(key, 0), r["worst_frame_ms"])
    out("| from | to | worst frame |")
    out("|---|---|---|")
    for (f, t), ms in worst.items():
        out("| %s | %s | %.2f |" % (f, t, ms))
    for p in popups:
        out("| %s | %s (opened, not a screen change) | %.2f |" % (p["on"], p["popup"], p["frame_ms"]))
    out("")
    out("The whole run in process: %.0f x real time, worst frame %.1f ms (the launch's first frame)." % (
        flow_run["times_real_time"], flow_run["worst_frame_ms"]))
    out("")
    out("Peak resident memory of each case, MB (in process, %sbw_flow play [software]`)" % b)
    out("")
    out("| case | " + " | ".join(str(c["case"]) for c in cases) + " |")
    out("|---|" + "---|" * len(cases))
    out("| null | " + " | ".join("%.1f" % c["peak_mb"] for c in cases) + " |")
    out("| software | " + " | ".join("%.1f" % c["peak_mb"] for c in cases_soft) + " |")
    out("")
    out("Dead labels: %d nodes on the play screen after 10,000 wrong taps; fresh %d quads in %d batches, after %d in %d."
        % (dead["nodes"], dead["fresh"]["quads"], dead["fresh"]["batches"], dead["dead"]["quads"],
           dead["dead"]["batches"]))
    out("")
    out("Sprite bench, mean frame ms after a 60-frame warm-up (`bramblewick --bench sprites N`)")
    out("")
    head = "| N | headless, null device |"
    if window:
        head += " window (%s) | bare SDL loop, same picture |" % window["sprites"][0]["game"]["device"]
    out(head)
    out("|---|---|" + ("---|---|" if window else ""))
    for i, count in enumerate(SPRITE_COUNTS):
        row = "| %d | %.3f |" % (count, bench.sprites_headless(count)["mean_ms"])
        if window:
            s = window["sprites"][i]
            row += " %.2f | %.2f |" % (s["game"]["mean_ms"], s["bare"]["mean_ms"])
        out(row)
    return "\n".join(lines)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    bench = Bench(sys.argv[1])
    try:
        if "--window-only" in sys.argv:
            print(json.dumps(bench.window_here()))
        else:
            print(report(bench))
    finally:
        shutil.rmtree(bench.work, ignore_errors=True)


if __name__ == "__main__":
    main()
