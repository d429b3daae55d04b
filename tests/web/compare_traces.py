#!/usr/bin/env python3
"""The web build plays the same game: its headless harness under node must
write the very trace the native harness writes, byte for byte, for the
whole autoplay, a script (touches, the background, dump, nodes, the
settings file) and a monkey's run, and end with the same exit status,
including a script's error status. Every differing line is listed."""
import argparse
import os
import subprocess
import sys
import tempfile

SCRIPT = """\
wait 12
dump
nodes
tapnode playButton
wait 2
tapnode levelButtons[3]
wait 13
nodes
tapnode hintButton
wait 1
tapnode objects[2]
tap 3 3
background
wait 2
tap 500 400
foreground
wait 0.5
dump
"""

FAILING_SCRIPT = """\
wait 0.5
tapnode noSuchNode
"""


def run(command, workdir):
    done = subprocess.run(command, cwd=workdir, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600)
    return done.returncode, done.stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--node", required=True)
    parser.add_argument("--web", required=True, help="build-web/bramblewick.js")
    parser.add_argument("--native", required=True, help="the native bramblewick")
    parser.add_argument("--assets", required=True)
    parser.add_argument("--source", required=True)
    args = parser.parse_args()
    if not os.path.exists(args.native):
        print(f"compare_traces: no native build at {args.native} (make build)")
        return 1

    failures = 0
    checks = 0
    with tempfile.TemporaryDirectory() as tmp:
        script = os.path.join(tmp, "play.txt")
        with open(script, "w") as f:
            f.write(SCRIPT)
        failing = os.path.join(tmp, "failing.txt")
        with open(failing, "w") as f:
            f.write(FAILING_SCRIPT)
        runs = {
            "autoplay": ["--headless", "--autoplay", "--trace", "-"],
            "script": ["--headless", "--script", script, "--trace", "-", "--data-dir", "DATA"],
            "monkey": ["--headless", "--monkey", "2000", "--seed", "7", "--trace", "-"],
            "failing script": ["--headless", "--script", failing, "--trace", "-"],
        }
        for name, options in runs.items():
            traces = {}
            for build, command in (("native", [args.native]), ("web", [args.node, args.web])):
                workdir = os.path.join(tmp, build + "-" + name.replace(" ", "-"))
                os.makedirs(workdir)
                opts = [o if o != "DATA" else os.path.join(workdir, "data") for o in options]
                traces[build] = run(command + opts + ["--assets", args.assets], workdir)
                if name == "script":
                    settings = os.path.join(workdir, "data", "settings.json")
                    with open(settings, "rb") if os.path.exists(settings) else open(os.devnull, "rb") as f:
                        traces[build] += (f.read(),)
            checks += 1
            native, web = traces["native"], traces["web"]
            if native == web:
                print(f"ok: {name}: {len(native[1].splitlines())} trace lines alike, exit status {native[0]}")
                continue
            failures += 1
            print(f"FAILED: {name}")
            if native[0] != web[0]:
                print(f"  exit status: native {native[0]}, web {web[0]}")
            if len(native) > 2 and native[2] != web[2]:
                print(f"  settings.json: native {native[2]!r}, web {web[2]!r}")
            a, b = native[1].splitlines(), web[1].splitlines()
            if len(a) != len(b):
                print(f"  trace lines: native {len(a)}, web {len(b)}")
            shown = 0
            for i, (x, y) in enumerate(zip(a, b)):
                if x != y:
                    shown += 1
                    print(f"  line {i + 1}:\n    native {x.decode(errors='replace')}\n    web    {y.decode(errors='replace')}")
                    if shown == 20:
                        print("  ...")
                        break
    print(f"{checks - failures} passed, {failures} failed")
    return 0 if failures == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
