#!/usr/bin/env python3
"""The page's asset folder plays the same game as the build's: the native
headless harness writes the very same trace, byte for byte, on the page's
copy (tools/page_assets.py: its music in Ogg Vorbis, its large pictures in
JPEG, its font cut down, all under their own names) as on the build's
folder, for the whole autoplay, a script and a monkey's run, and ends with
the same exit status. The traces hold every label's size and every sound
that could not be played, so a glyph drawn or spaced otherwise, or music
the engine refuses, shows here. Every differing line is listed."""
import argparse
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compare_traces import SCRIPT  # noqa: E402 (beside this file)


def run(command, workdir):
    done = subprocess.run(command, cwd=workdir, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600)
    return done.returncode, done.stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--native", required=True, help="the native bramblewick")
    parser.add_argument("--assets", required=True, help="the build's asset folder")
    parser.add_argument("--page-assets", required=True, help="the page's copy of it")
    args = parser.parse_args()
    # Each run is in a folder of its own.
    args.native, args.assets, args.page_assets = (
        os.path.abspath(p) for p in (args.native, args.assets, args.page_assets))
    for path, what in ((args.native, "no native build"), (args.assets, "no asset folder"),
                       (args.page_assets, "no page asset folder")):
        if not os.path.exists(path):
            print(f"page_assets_play_alike: {what} at {path}")
            return 1

    failures = checks = 0
    with tempfile.TemporaryDirectory() as tmp:
        script = os.path.join(tmp, "play.txt")
        with open(script, "w") as f:
            f.write(SCRIPT)
        runs = {
            "autoplay": ["--headless", "--autoplay", "--trace", "-"],
            "script": ["--headless", "--script", script, "--trace", "-"],
            "monkey": ["--headless", "--monkey", "2000", "--seed", "7", "--trace", "-"],
        }
        for name, options in runs.items():
            traces = {}
            for folder, assets in (("build", args.assets), ("page", args.page_assets)):
                workdir = os.path.join(tmp, folder + "-" + name)
                os.makedirs(workdir)
                traces[folder] = run([args.native] + options + ["--assets", assets], workdir)
            checks += 1
            build, page = traces["build"], traces["page"]
            if build == page and build[1]:
                print(f"ok: {name}: {len(build[1].splitlines())} trace lines alike, exit status {build[0]}")
                continue
            failures += 1
            print(f"FAILED: {name}")
            if build[0] != page[0]:
                print(f"  exit status: build's assets {build[0]}, page's {page[0]}")
            a, b = build[1].splitlines(), page[1].splitlines()
            if len(a) != len(b):
                print(f"  trace lines: build's assets {len(a)}, page's {len(b)}")
            shown = 0
            for i, (x, y) in enumerate(zip(a, b)):
                if x != y:
                    shown += 1
                    print(f"  line {i + 1}:\n    build {x.decode(errors='replace')}\n    page  {y.decode(errors='replace')}")
                    if shown == 20:
                        print("  ...")
                        break
    print(f"{checks - failures} passed, {failures} failed")
    return 0 if failures == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
