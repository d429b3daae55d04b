#!/usr/bin/env python3
"""The performance figures of BENCH.md, measured on this machine.

    bench/report.py BUILD_DIR [--rounds K]

BUILD_DIR is the optimised build (`make bench` builds it first). Prints one
Markdown table of the goals, then the goals that are ratios to a yardstick,
each from K interleaved rounds (default 5: game, yardstick, game, ...) as the
median ratio and its spread, then the software renderer's frames per second
on every screen, the per-screen frame costs, the screen changes, the cases'
memory and the sprite bench. The window's figures need a display: without one
they run under xvfb-run when it is installed, else they are left out; the
LOVE peer runs when `love` is installed, the SFML peer when bw_sfml_sprites
was built. Standard library only.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

from common import json_lines, median, run, spread
from window import CPU_WINDOW_S, HOME_PICTURE, SPRITE_COUNTS, WindowFigures

SCREEN = "-screen 0 1280x1024x24"
ONE_FRAME = "wait 0.0167\nquit\n"
BUSIEST = ("home", "play_1", "pause_popup")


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
    def frames(self, only=None):
        args = [self.tool("bw_bench"), "--benchmark_format=json"]
        if only:
            args.append("--benchmark_filter=frame/(%s)/" % "|".join(only))
        out = run(args)
        rows = []
        for b in json.loads(out)["benchmarks"]:
            rows.append({"screen": b["name"].split("/")[1], "mean": b["real_time"], **b})
        return rows

    def frame_rounds(self, rounds):
        """The whole table once, then the busiest screens again: each
        process's median-frame ratios, one round each."""
        table = self.frames()
        ratios = {s: [] for s in BUSIEST}
        for r in range(rounds):
            rows = table if r == 0 else self.frames(BUSIEST)
            for row in rows:
                if row["screen"] in ratios:
                    ratios[row["screen"]].append((row["ratio"], row["ratio_moving"]))
        return table, ratios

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

    def parked_fill(self):
        """The blended area of the menus once their smoke is full (the
        autoplay leaves them at once): 30 s on the home screen, 20 s on the
        level select, then a case with ten hints spent."""
        data = os.path.join(self.work, "fill-data")
        os.makedirs(data, exist_ok=True)
        with open(os.path.join(data, "settings.json"), "w") as f:
            f.write('{"get_Hints": 50}\n')
        script = os.path.join(self.work, "park.txt")
        with open(script, "w") as out:
            out.write("wait 30\ntapnode playButton\nwait 20\ntapnode levelButtons[1]\nwait 3\n" +
                      "tapnode hintButton\nwait 0.5\n" * 10 + "wait 5\nquit\n")
        done = subprocess.run([self.game, "--headless", "--draw", "null", "--stats", "--script", script,
                               "--data-dir", data, "--assets", self.assets], capture_output=True, text=True)
        if done.returncode != 0:
            sys.exit("bench/report.py: the parked run failed:\n" + done.stderr[-2000:])
        stats = json_lines(done.stderr)
        return stats[-1] if stats else {}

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
    def window(self, rounds):
        """The window's figures, measured in this process's display or under
        xvfb-run; None when neither can be had."""
        if os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY"):
            return WindowFigures(self).measure(rounds)
        if not shutil.which("xvfb-run"):
            return None
        out = run(["xvfb-run", "-a", "-s", SCREEN, sys.executable, os.path.abspath(__file__), self.build,
                   "--window-only", "--rounds", str(rounds)])
        return json.loads(out)


def goal(met):
    return "met" if met else "**not met**"


def cpu_per_frame(figures):
    """Milliseconds of CPU a frame: a game that falls short of 60 frames a
    second uses fewer cores than it would need for them."""
    return figures["cores"] * 1000 / figures["fps"] if figures["fps"] > 0 else float("nan")


def ratios_table(window, frame_ratios, rounds, b):
    """The goals that are ratios, each over the rounds: the median ratio and
    its spread, with the figures behind it."""
    lines = []
    out = lines.append
    out("Goals as ratios to a yardstick, %d interleaved rounds (game, yardstick, game, ...): the median ratio "
        "and its spread (min..max); lower is better" % rounds)
    out("")
    out("| goal | yardstick | ratio: median (min..max) | bound | verdict | figures (medians) | command |")
    out("|---|---|---|---|---|---|---|")

    def row(name, yardstick, values, bound, figures, command):
        verdict = goal(median(values) <= bound) if values else "not measured"
        out("| %s | %s | %s | %.2f | %s | %s | %s |" % (name, yardstick, spread(values), bound, verdict, figures,
                                                      command))

    if window:
        cpu = [r for r in window["cpu"] if r["game"] and r["bare"] and r["bare"]["cores"] > 0]
        row("home screen in the window: CPU (user + system, %.0f s)" % CPU_WINDOW_S,
            "bare SDL program, one full-screen picture at 60 fps",
            [r["game"]["cores"] / r["bare"]["cores"] for r in cpu], 1.5,
            "game %.2f cores at %.0f fps (%.1f ms of CPU a frame), bare %.2f cores at %.0f fps (%.1f ms)" % (
                median([r["game"]["cores"] for r in cpu]), median([r["game"]["fps"] for r in cpu]),
                median([cpu_per_frame(r["game"]) for r in cpu]), median([r["bare"]["cores"] for r in cpu]),
                median([r["bare"]["fps"] for r in cpu]), median([cpu_per_frame(r["bare"]) for r in cpu])),
            "`bramblewick --script park-home.txt` vs %sbw_bare_sprites --fullscreen-picture %s --seconds 13`, "
            "/proc/PID/stat" % (b, HOME_PICTURE))
        for count in SPRITE_COUNTS:
            runs = window["sprites"][str(count)]
            game = [r["game"]["median_ms"] for r in runs]
            bare = [r["bare"]["median_ms"] for r in runs]
            row("`--bench sprites %d` in the window, median frame" % count, "bare SDL_RenderGeometry loop, same "
                "picture, same drawing path", [r["game"]["median_ms"] / r["bare"]["median_ms"] for r in runs], 1.05,
                "game %.2f ms, bare %.2f ms" % (median(game), median(bare)),
                "%sbramblewick --bench sprites %d Bullet.png` vs %sbw_bare_sprites %d build/assets Bullet.png`" % (
                    b, count, b, count))
            for who, yardstick, command in (
                    ("love", "LÖVE 11.4, our bunnymark, no sleep", "`love bench/love %d build/assets/Bullet.png`"),
                    ("sfml", "SFML 2.5, our bunnymark: one sf::VertexArray, one draw a frame",
                     "%sbw_sfml_sprites %%d build/assets Bullet.png`" % b)):
                peers = [r for r in runs if r.get(who)]
                if peers:
                    ratios = [r["game"]["median_ms"] / r[who]["median_ms"] for r in peers]
                    row("`--bench sprites %d` in the window, median frame" % count, yardstick, ratios, 1.0,
                        "game %.2f ms, %s %.2f ms; rounds over 1.0: %d of %d" % (
                            median(game), who, median([r[who]["median_ms"] for r in peers]),
                            sum(1 for v in ratios if v > 1.0), len(ratios)),
                        command % count)
            row("`--bench sprites %d` in the window, page faults a frame" % count, "bare SDL_RenderGeometry loop",
                [(r["game"]["faults_per_frame"] + 1) / (r["bare"]["faults_per_frame"] + 1) for r in runs], 1.2,
                "game %.1f, bare %.1f (ratio of faults + 1)" % (
                    median([r["game"]["faults_per_frame"] for r in runs]),
                    median([r["bare"]["faults_per_frame"] for r in runs])), "getrusage, the measured frames")
        launch = window["launch"]
        row("launch to the first frame presented, in the window", "bare SDL window showing one picture",
            [r["game"] / r["bare"] for r in launch], 1.15,
            "game %.0f ms, bare %.0f ms" % (median([r["game"] for r in launch]), median([r["bare"] for r in launch])),
            "%slibbw_first_present.so` preloaded" % b)
    for screen in BUSIEST:
        values = frame_ratios[screen]
        row("engine's frame, %s (null device), median frame" % screen,
            "bare loop building the same quads and moving the same particles", [v[1] for v in values], 1.5,
            "against the quads alone: %s" % spread([v[0] for v in values]), "%sbw_bench` (ratio_moving)" % b)
    if window:
        out("")
        out("The home screen's CPU ratio compares like with like only when the game keeps 60 frames a second; "
            "when it falls short, its CPU a frame tells what 60 would take.")
        out("")
        out("SDL's software renderer in the window (`SDL_RENDER_DRIVER=software`), frames a second on each screen, "
            "one run (from a script's dumps outside the fades where it reaches the screen: loading, home, level "
            "select, play, pause popup; else the autoplay's first case, from a screen's build to the next one's, "
            "its fade in included); the goal is at least 30 on every screen")
        out("")
        out("| screen | class | frames a second | verdict |")
        out("|---|---|---|---|")
        fps = window["software_fps"]
        for screen, name in (("loading", "LoadingScreen"), ("home", "HelloWorld"), ("level select", "Levels"),
                             ("play", "LevelsPlay"), ("pause popup", "pause popup"), ("evidence", "Avidance"),
                             ("line-up", "Level1_2")):
            if name in fps:
                out("| %s | %s | %.1f | %s |" % (screen, name, fps[name], goal(fps[name] >= 30)))
            else:
                out("| %s | %s | not measured | - |" % (screen, name))
    return lines


def report(bench, rounds):
    build = bench.build
    frames, frame_ratios = bench.frame_rounds(rounds)
    by_screen = {r["screen"]: r for r in frames}
    play = bench.flow("play")
    play_soft = bench.flow("play", "software")
    dead = bench.flow("dead", "10000")[0]
    auto_null = bench.autoplay("null")
    auto_soft = bench.autoplay("software")
    parked = bench.parked_fill()
    launch_null = bench.headless_launch("null")
    launch_soft = bench.headless_launch("software")
    window = bench.window(rounds)

    changes = [r for r in play if r["kind"] == "change"]
    popups = [r for r in play if r["kind"] == "popup"]
    cases = [r for r in play if r["kind"] == "case"]
    cases_soft = [r for r in play_soft if r["kind"] == "case"]
    flow_run = [r for r in play if r["kind"] == "run"][0]
    worst_change = max(changes, key=lambda r: r["worst_frame_ms"])
    busiest = BUSIEST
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
    out("| ... and <= 1.5 x a bare loop building the same quads, by the median frame | %.1f x the quads alone, %.1f x "
        "with the particles moved too (worst of the three, first round) | %s | %sbw_bench` (ratio, ratio_moving) |" % (
            worst_ratio, worst_moving, goal(worst_moving <= 1.5), b))
    out("| headless autoplay of the ten cases >= 300 x real time | %.0f x with `--draw null`, %.0f x with the "
        "software device (%.1f s of game in %.2f s) | %s | `/usr/bin/time -v %sbramblewick --headless --autoplay "
        "--draw null` |" % (speed_null, speed_soft, auto_null["game_s"], auto_null["wall_s"],
                            goal(min(speed_null, speed_soft) >= 300), os.path.relpath(build) + "/"))
    if window:
        launch_ms = median([r["game"] for r in window["launch"]])
        bare_launch_ms = median([r["bare"] for r in window["launch"]])
        out("| launch to the first frame presented <= 150 ms, in the window | %.0f ms (%s; a bare SDL program: "
            "%.0f ms; medians of %d) | %s | `xvfb-run -s \"%s\" ...` with %slibbw_first_present.so` preloaded |" % (
                launch_ms, window["display"], bare_launch_ms, rounds, goal(launch_ms <= 150), SCREEN, b))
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
    out("")
    lines.extend(ratios_table(window, frame_ratios, rounds, b))
    out("")
    out("Blended area, window areas a frame (the sum of what every blended quad covers on the view; opaque "
        "pictures drawn without blending are not counted; the null device's `--stats`), max / median outside fades")
    out("")
    out("| screen | autoplay (%sbramblewick --headless --autoplay --draw null --stats`) | parked: 30 s home, 20 s "
        "level select, case 1 with ten hints spent |" % b)
    out("|---|---|---|")
    auto_fill = auto_null["stats"].get("blended_screens", {})
    park_fill = parked.get("blended_screens", {})
    for name in dict.fromkeys(list(auto_fill) + list(park_fill)):
        cells = []
        for fill in (auto_fill, park_fill):
            cells.append("%.2f / %.2f" % (fill[name]["max"], fill[name]["median"]) if name in fill else "-")
        out("| %s | %s | %s |" % (name, cells[0], cells[1]))
    out("| any frame, fades included | %.2f | %.2f |" % (auto_null["stats"].get("blended_max", float("nan")),
                                                          parked.get("blended_max", float("nan"))))
    out("")
    out("Frame cost per screen (null device; us; %d frames each; bare: the median round of the same quads written "
        "into flat arrays; moving: the same with the screen's particles moved as the effects move them; the ratios "
        "are of the median frame (p50) over the median round)" % frames[0]["iterations"])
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
    out("Sprite bench, frame ms after a 60-frame warm-up: median frame (mean frame), each the median over the "
        "rounds (`bramblewick --bench sprites N Bullet.png`)")
    out("")
    head = "| N | headless, null device |"
    if window:
        first = window["sprites"][str(SPRITE_COUNTS[0])][0]
        head += " window (%s) | bare SDL loop, same picture, same path |" % first["game"]["device"]
        if first["love"]:
            head += " LÖVE 11.4 |"
        if first.get("sfml"):
            head += " SFML 2.5 |"
    out(head)
    out("|---" * (head.count("|") - 1) + "|")
    for count in SPRITE_COUNTS:
        headless = bench.sprites_headless(count)
        row = "| %d | %.3f (%.3f) |" % (count, headless["median_ms"], headless["mean_ms"])
        if window:
            runs = window["sprites"][str(count)]
            for who in ("game", "bare", "love", "sfml"):
                got = [r[who] for r in runs if r.get(who)]
                if got:
                    row += " %.2f (%.2f) |" % (median([g["median_ms"] for g in got]),
                                               median([g["mean_ms"] for g in got]))
        out(row)
    if window and window["sprites"][str(SPRITE_COUNTS[0])][0]["love"]:
        out("")
        out("LÖVE drew with %s." % window["sprites"][str(SPRITE_COUNTS[0])][0]["love"]["device"])
    if window and window["sprites"][str(SPRITE_COUNTS[0])][0].get("sfml"):
        out("")
        out("SFML drew with %s." % window["sprites"][str(SPRITE_COUNTS[0])][0]["sfml"]["device"])
    return "\n".join(lines)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    rounds = 5
    if "--rounds" in sys.argv:
        rounds = max(1, int(sys.argv[sys.argv.index("--rounds") + 1]))
    bench = Bench(sys.argv[1])
    try:
        if "--window-only" in sys.argv:
            print(json.dumps(WindowFigures(bench).measure(rounds)))
        else:
            print(report(bench, rounds))
    finally:
        shutil.rmtree(bench.work, ignore_errors=True)


if __name__ == "__main__":
    main()
