#!/usr/bin/env python3
"""The sprite bench and its peers alone, interleaved round by round, in this
process's display: the game, the bare SDL loop, LÖVE and SFML at each N, and
the game's ratio to each by the median of the rounds' ratios (min..max).

    bench/sprite_rounds.py BUILD_DIR [--rounds K] [--counts N,N,...]
                           [--game PATH] [--bare PATH]

--game and --bare measure other binaries (a build from before a change) with
BUILD_DIR's assets and peers. Pin it as a whole, e.g. under xvfb-run:
    taskset -c 0-2 xvfb-run -a -s "-screen 0 1280x1024x24" \\
        /usr/bin/python3 bench/sprite_rounds.py build --rounds 5
Standard library only."""

import json
import sys

from common import median, spread
from report import Bench
from window import SPRITE_COUNTS, WindowFigures


def option(name, default):
    return sys.argv[sys.argv.index(name) + 1] if name in sys.argv else default


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    rounds = max(1, int(option("--rounds", "5")))
    counts = [int(n) for n in option("--counts", ",".join(map(str, SPRITE_COUNTS))).split(",")]
    bench = Bench(sys.argv[1])
    bench.game = option("--game", bench.game)
    bare = option("--bare", bench.tool("bw_bare_sprites"))
    tool = bench.tool
    bench.tool = lambda name: bare if name == "bw_bare_sprites" else tool(name)
    figures = WindowFigures(bench)
    runs = {n: [] for n in counts}
    for _ in range(rounds):  # every N in each round, so that a slow spell touches them all
        for n in counts:
            runs[n].append(figures.sprite_round(n))
    print("| N | game ms | bare ms | LÖVE ms | SFML ms | game/bare | game/LÖVE | game/SFML | faults a frame, "
          "game / bare |")
    print("|---|---|---|---|---|---|---|---|---|")
    for n in counts:
        rs = runs[n]

        def ms(who):
            got = [r[who]["median_ms"] for r in rs if r.get(who)]
            return "%.2f" % median(got) if got else "-"

        def ratio(who):
            got = [r["game"]["median_ms"] / r[who]["median_ms"] for r in rs if r.get(who)]
            return spread(got) + (" (%d of %d over 1)" % (sum(v > 1 for v in got), len(got)) if got else "")

        print("| %d | %s | %s | %s | %s | %s | %s | %s | %.1f / %.1f |" % (
            n, ms("game"), ms("bare"), ms("love"), ms("sfml"), ratio("bare"), ratio("love"), ratio("sfml"),
            median([r["game"]["faults_per_frame"] for r in rs]), median([r["bare"]["faults_per_frame"] for r in rs])))
    if "--json" in sys.argv:
        print(json.dumps(runs))


if __name__ == "__main__":
    main()
