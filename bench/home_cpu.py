#!/usr/bin/env python3
"""The home screen's CPU in the window against the bare full-screen picture,
for one or more builds of the game, interleaved round by round.

    bench/home_cpu.py BUILD_DIR [--game BINARY]... [--rounds K] [--json]

BUILD_DIR gives the bare program and the assets; each --game is a game
binary to measure over those assets (default: BUILD_DIR's own). Each round
runs every game, each followed by the bare program (game 1, bare, game 2,
bare, ...), with bench/window.py's home_cpu and bare_cpu: cores used over
10 s after 2 s of settling. Prints each game's ratios to the bare program
that ran right after it, the median and the spread, and the cores and
frames a second. Pin it to cores of its own (`taskset -c 3-5 xvfb-run ...`);
without a display it runs itself under xvfb-run. Standard library only.
"""

import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from common import median, spread  # noqa: E402
from report import SCREEN, Bench  # noqa: E402
from window import WindowFigures  # noqa: E402


def measure(bench, games, rounds):
    rows = {game: [] for game in games}
    for r in range(rounds):
        for game in games:
            bench.game = game
            figures = WindowFigures(bench)
            row = {"game": figures.home_cpu(), "bare": figures.bare_cpu()}
            rows[game].append(row)
            print("round %d %s: %s" % (r + 1, game, json.dumps(row)), file=sys.stderr, flush=True)
    return rows


def report(rows):
    lines = ["| game | game / bare | game cores | bare cores | game fps | bare fps |", "|---|---|---|---|---|---|"]
    for game, pairs in rows.items():
        kept = [p for p in pairs if p["game"] and p["bare"]]
        ratios = [p["game"]["cores"] / p["bare"]["cores"] for p in kept]
        lines.append("| %s | %s | %.3f | %.3f | %.1f | %.1f |" % (
            game, spread(ratios), median([p["game"]["cores"] for p in kept]),
            median([p["bare"]["cores"] for p in kept]), median([p["game"]["fps"] for p in kept]),
            median([p["bare"]["fps"] for p in kept])))
    return "\n".join(lines)


def main():
    args = sys.argv[1:]
    if not args:
        sys.exit(__doc__)
    if not (os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY")):
        if not shutil.which("xvfb-run"):
            sys.exit("bench/home_cpu.py: no display and no xvfb-run")
        sys.exit(subprocess.call(["xvfb-run", "-a", "-s", SCREEN, sys.executable, *sys.argv]))
    rounds, games = 5, []
    build = args[0]
    i = 1
    while i < len(args):
        if args[i] == "--rounds":
            rounds = max(1, int(args[i + 1]))
            i += 2
        elif args[i] == "--game":
            games.append(os.path.abspath(args[i + 1]))
            i += 2
        elif args[i] == "--json":
            i += 1
        else:
            sys.exit("bench/home_cpu.py: unknown argument %s" % args[i])
    bench = Bench(build)
    try:
        rows = measure(bench, games or [bench.game], rounds)
        if "--json" in args:
            print(json.dumps(rows))
        print(report(rows))
    finally:
        shutil.rmtree(bench.work, ignore_errors=True)


if __name__ == "__main__":
    main()
