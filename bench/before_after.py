#!/usr/bin/env python3
"""The window's figures of two builds of the game side by side in one run.

    bench/before_after.py BEFORE_BUILD AFTER_BUILD [--rounds K]

Each build is an optimised build folder with its own assets (`build/` of a
checkout of the commit to compare). Round by round, interleaved: the home
screen's CPU in the window (before, after, and the bare program drawing one
full-screen picture at 60 fps), the sprite bench at 1,000, 5,000 and 20,000
(before, after, the bare loop), launch to the first present (before, after,
the bare window); then SDL's software renderer on every screen, once per
build. Prints Markdown tables: medians with their spread. Runs under
xvfb-run when there is no display. Standard library only.
"""

import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from common import json_lines, median, run, spread  # noqa: E402
from report import SCREEN, Bench  # noqa: E402
from window import SPRITE_COUNTS, WindowFigures  # noqa: E402


def sprite_ms(figures, count):
    """A build's sprite bench at N: the picture is left to its default
    ("Bullet.png" in every build), so that older builds run it too."""
    line = json_lines(run(figures.game("--bench", "sprites", str(count))))[0]
    return line.get("median_ms", line["mean_ms"])


def measure(before, after, rounds):
    a, b = WindowFigures(before), WindowFigures(after)
    out = {"cpu": [], "launch": [], "sprites": {str(n): [] for n in SPRITE_COUNTS}}
    for _ in range(rounds):
        out["cpu"].append({"before": a.home_cpu(), "after": b.home_cpu(), "bare": b.bare_cpu()})
    for _ in range(rounds):
        out["launch"].append({"before": a.first_present(a.game("--script", before.one_frame)),
                              "after": b.first_present(b.game("--script", after.one_frame)),
                              "bare": b.first_present(b.bare_picture(0))})
    for count in SPRITE_COUNTS:
        for _ in range(rounds):
            bare = json_lines(run([after.tool("bw_bare_sprites"), str(count), after.assets, "Bullet.png"]))[0]
            out["sprites"][str(count)].append({"before": sprite_ms(a, count), "after": sprite_ms(b, count),
                                               "bare": bare.get("median_ms", bare["mean_ms"])})
    out["software_fps"] = {"before": a.software_fps(), "after": b.software_fps()}
    return out


def ratios(rows, key, yardstick, field=None):
    values = []
    for row in rows:
        x, y = row[key], row[yardstick]
        if field:
            if not x or not y:
                continue
            x, y = x[field], y[field]
        values.append(x / y)
    return values


def table(fig):
    lines = ["| figure | before / yardstick | after / yardstick | after / before |", "|---|---|---|---|"]
    cpu = fig["cpu"]
    lines.append("| home screen CPU (cores over 10 s) vs the bare full-screen picture | %s | %s | %s |" % (
        spread(ratios(cpu, "before", "bare", "cores")), spread(ratios(cpu, "after", "bare", "cores")),
        spread(ratios(cpu, "after", "before", "cores"))))
    for count in SPRITE_COUNTS:
        rows = fig["sprites"][str(count)]
        lines.append("| sprite bench N = %d vs the bare loop | %s | %s | %s |" % (
            count, spread(ratios(rows, "before", "bare")), spread(ratios(rows, "after", "bare")),
            spread(ratios(rows, "after", "before"))))
    launch = fig["launch"]
    lines.append("| launch to the first present vs the bare window | %s | %s | %s |" % (
        spread(ratios(launch, "before", "bare")), spread(ratios(launch, "after", "bare")),
        spread(ratios(launch, "after", "before"))))
    lines.append("")
    lines.append("Medians: home screen cores before %.2f, after %.2f, bare %.2f; frames a second %.1f, %.1f, %.1f."
                 % tuple(median([r[k][f] for r in cpu if r[k]]) for f in ("cores", "fps")
                         for k in ("before", "after", "bare")))
    lines.append("")
    soft = fig["software_fps"]
    names = [n for n in ("LoadingScreen", "HelloWorld", "Levels", "LevelsPlay", "pause popup", "Avidance",
                         "Level1_2") if n in soft["before"] or n in soft["after"]]
    lines.append("SDL's software renderer, frames a second")
    lines.append("")
    lines.append("| build | " + " | ".join(names) + " |")
    lines.append("|---|" + "---|" * len(names))
    for key in ("before", "after"):
        lines.append("| %s | " % key + " | ".join(
            "%.1f" % soft[key][n] if n in soft[key] else "-" for n in names) + " |")
    return "\n".join(lines)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    rounds = 5
    if "--rounds" in sys.argv:
        rounds = max(1, int(sys.argv[sys.argv.index("--rounds") + 1]))
    if not (os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY")):
        if not shutil.which("xvfb-run"):
            sys.exit("bench/before_after.py: no display and no xvfb-run")
        sys.exit(subprocess.call(["xvfb-run", "-a", "-s", SCREEN, sys.executable, *sys.argv]))
    before, after = Bench(sys.argv[1]), Bench(sys.argv[2])
    try:
        fig = measure(before, after, rounds)
        if "--json" in sys.argv:
            print(json.dumps(fig))
        print(table(fig))
    finally:
        shutil.rmtree(before.work, ignore_errors=True)
        shutil.rmtree(after.work, ignore_errors=True)


if __name__ == "__main__":
    main()
