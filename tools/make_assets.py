#!/usr/bin/python3
"""Generates every asset file the game loads.

    /usr/bin/python3 tools/make_assets.py --out build/assets [--contact build/contact]

The output depends only on the generator's sources, the level table and the
Debian packages it draws with (Pillow, sox, lame, the Liberation and Noto
Color Emoji fonts). DIR/.stamp holds a hash of those inputs and the list of
files made; when it matches and the files are there, the run ends at once.
The stamp is written last, so an interrupted run is redone next time.
"""

import argparse
import glob
import hashlib
import multiprocessing
import os
import shutil
import signal
import subprocess
import sys
import time

TOOLS = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, TOOLS)

import gen_level_table  # noqa: E402

STAMP = ".stamp"
LICENCES = "THIRD_PARTY.txt"
FONT_SOURCE = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"


def sources():
    own = sorted(glob.glob(os.path.join(TOOLS, "gen_*.py")))
    return [os.path.abspath(__file__), *own, os.path.join(TOOLS, LICENCES), gen_level_table.LEVEL_TABLE]


def input_hash():
    h = hashlib.sha256()
    for path in sources():
        h.update(os.path.basename(path).encode() + b"\0")
        with open(path, "rb") as f:
            h.update(f.read())
    import PIL

    h.update(f"Pillow {PIL.__version__}\n".encode())
    for tool in (["sox", "--version"], ["lame", "--version"]):
        out = subprocess.run(tool, capture_output=True, text=True).stdout.splitlines()
        h.update((out[0] if out else tool[0]).encode())
    return h.hexdigest()


def jobs(contact):
    levels = len(gen_level_table.parse()[0])
    return (
        [("sound", "home"), ("sound", "play")]
        + [("level", n, contact) for n in range(1, levels + 1)]
        + [("screens", part) for part in ("home", "level_select", "evidence", "lineup", "pause", "ui")]
        + [("particles",), ("sound", "effects"), ("icon",), ("copies",)]
    )


def _quiet_worker():
    # Ctrl-C and the build tool's stop reach the parent, which ends the pool.
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    signal.signal(signal.SIGTERM, signal.SIG_DFL)


def run_job(job):
    """Runs one job in a worker; returns the job so the parent can report it."""
    out = os.environ["BRAMBLEWICK_ASSET_OUT"]
    kind = job[0]
    if kind == "level":
        import gen_levels

        gen_levels.write_level(job[1], out, job[2])
    elif kind == "screens":
        import gen_screens
        import gen_ui

        writer = {
            "home": gen_screens.write_home,
            "level_select": gen_screens.write_level_select,
            "evidence": gen_screens.write_evidence,
            "lineup": gen_screens.write_lineup,
            "pause": gen_screens.write_pause,
            "ui": gen_ui.write_ui,
        }[job[1]]
        writer(out)
    elif kind == "particles":
        import gen_particles

        gen_particles.write_particles(out)
    elif kind == "sound":
        import gen_sounds

        gen_sounds.write_sound(job[1], out)
    elif kind == "icon":
        import gen_icon

        gen_icon.write_icon(out)
    elif kind == "copies":
        os.makedirs(os.path.join(out, "fonts"), exist_ok=True)
        _copy(FONT_SOURCE, os.path.join(out, "fonts", "arial.ttf"))
        _copy(os.path.join(TOOLS, LICENCES), os.path.join(out, LICENCES))
    return job


def _copy(src, dst):
    tmp = os.path.join(os.path.dirname(dst), ".tmp-" + os.path.basename(dst))
    shutil.copyfile(src, tmp)
    os.replace(tmp, dst)


def listed_files(out):
    names = []
    for root, _, files in os.walk(out):
        for name in files:
            rel = os.path.relpath(os.path.join(root, name), out)
            if rel != STAMP and not name.startswith(".tmp-"):
                names.append(rel)
    return sorted(names)


def up_to_date(out, contact, digest):
    try:
        with open(os.path.join(out, STAMP), encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError:
        return False
    if not lines or lines[0] != digest:
        return False
    wanted = [os.path.join(out, rel) for rel in lines[1:]]
    if contact:
        wanted += [os.path.join(contact, f"level_{n}.png") for n in range(1, len(gen_level_table.parse()[0]) + 1)]
    return all(os.path.isfile(p) for p in wanted)


def clear_leftovers(out):
    for path in glob.glob(os.path.join(out, ".tmp-*")):
        if os.path.isdir(path):
            shutil.rmtree(path, ignore_errors=True)
        else:
            os.remove(path)


def main(argv=None):
    ap = argparse.ArgumentParser(description="Generates the game's asset files.")
    ap.add_argument("--out", required=True, help="the asset folder to fill")
    ap.add_argument("--contact", help="where to write one contact sheet per level")
    ap.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)), help="worker processes")
    ap.add_argument("--force", action="store_true", help="regenerate even when up to date")
    args = ap.parse_args(argv)

    out = os.path.abspath(args.out)
    contact = os.path.abspath(args.contact) if args.contact else None
    digest = input_hash()
    if not args.force and up_to_date(out, contact, digest):
        os.utime(os.path.join(out, STAMP))  # newer than its inputs, for the build tool
        return 0

    started = time.monotonic()
    os.makedirs(out, exist_ok=True)
    if contact:
        os.makedirs(contact, exist_ok=True)
    stamp = os.path.join(out, STAMP)
    if os.path.exists(stamp):
        os.remove(stamp)
    clear_leftovers(out)
    os.environ["BRAMBLEWICK_ASSET_OUT"] = out
    todo = jobs(contact)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    try:
        # Leaving the block terminates the workers, also on an interruption.
        with multiprocessing.Pool(max(1, min(args.jobs, len(todo))), _quiet_worker) as pool:
            for _ in pool.imap_unordered(run_job, todo):
                pass
    except Exception as e:  # a worker's failure, re-raised here
        print(f"make_assets: {type(e).__name__}: {e}", file=sys.stderr)
        return 1
    files = listed_files(out)
    tmp = stamp + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(digest + "\n" + "".join(rel + "\n" for rel in files))
    os.replace(tmp, stamp)
    print(f"make_assets: {len(files)} files in {out} ({time.monotonic() - started:.1f} s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
