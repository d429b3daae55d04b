#!/usr/bin/env python3
"""The page's asset folder plays the same game as the build's: the native
headless harness writes the very same trace, byte for byte, on the page's
copy (tools/page_assets.py: its music in Ogg Vorbis, its large pictures in
JPEG, its font cut down, all under their own names) as on the build's
folder, for the whole autoplay, a script and a monkey's run, and ends with
the same exit status. The traces hold every label's size and every sound
that could not be played, so a glyph drawn or spaced otherwise, or music
the engine refuses, shows here. Every differing line is listed. The
autoplay's picture of each screen, drawn from either folder, must be of one
size and within 40 dB PSNR of the other: the player sees the same game."""
import argparse
import math
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compare_traces import SCRIPT  # noqa: E402 (beside this file)


LEAST_PSNR = 40.0


def psnr(a, b):
    """The peak signal-to-noise ratio of two pictures of one size, in dB."""
    from PIL import ImageChops

    histogram = ImageChops.difference(a.convert("RGB"), b.convert("RGB")).histogram()
    mean = sum(count * (value % 256) ** 2 for value, count in enumerate(histogram)) / (a.width * a.height * 3)
    return math.inf if mean == 0 else 10 * math.log10(255 * 255 / mean)


def compare_pictures(build_shots, page_shots):
    """One line for each screen's picture that differs too much; none when
    all are alike."""
    from PIL import Image

    def listed(folder):
        return sorted(os.listdir(folder)) if os.path.isdir(folder) else []

    names = listed(build_shots)
    if not names or names != listed(page_shots):
        return [f"  pictures: build's assets {names}, page's {listed(page_shots)}"]
    problems = []
    for name in names:
        with Image.open(os.path.join(build_shots, name)) as a, Image.open(os.path.join(page_shots, name)) as b:
            if a.size != b.size:
                problems.append(f"  {name}: build's assets {a.size}, page's {b.size}")
            elif (db := psnr(a, b)) < LEAST_PSNR:
                problems.append(f"  {name}: {db:.1f} dB PSNR, less than {LEAST_PSNR:.0f}")
    return problems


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
            "autoplay": ["--headless", "--autoplay", "--trace", "-", "--snapshot-dir", "SHOTS"],
            "script": ["--headless", "--script", script, "--trace", "-"],
            "monkey": ["--headless", "--monkey", "2000", "--seed", "7", "--trace", "-"],
        }
        for name, options in runs.items():
            traces = {}
            for folder, assets in (("build", args.assets), ("page", args.page_assets)):
                workdir = os.path.join(tmp, folder + "-" + name)
                os.makedirs(workdir)
                shots = os.path.join(workdir, "shots")
                opts = [o if o != "SHOTS" else shots for o in options]
                traces[folder] = run([args.native] + opts + ["--assets", assets], workdir)
            checks += 1
            build, page = traces["build"], traces["page"]
            pictures = []
            if "SHOTS" in options:
                pictures = compare_pictures(os.path.join(tmp, "build-" + name, "shots"),
                                            os.path.join(tmp, "page-" + name, "shots"))
            if build == page and build[1] and not pictures:
                shots = os.path.join(tmp, "page-" + name, "shots")
                alike = f" and {len(os.listdir(shots))} pictures" if "SHOTS" in options else ""
                print(f"ok: {name}: {len(build[1].splitlines())} trace lines{alike} alike, exit status {build[0]}")
                continue
            failures += 1
            print(f"FAILED: {name}")
            for line in pictures:
                print(line)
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
