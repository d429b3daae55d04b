#!/usr/bin/env python3
"""The asset folder as the page carries it: the same files under the same
names, some of them encoded for a smaller download.

    page_assets.py SOURCE DEST [--sox sox]

DEST becomes a full copy of SOURCE (the build's asset folder); what differs:
 - Lunch_Music.wav, the home screen's music and most of the download, is
   resampled to 32 kHz (the desktop's stays at 44.1 kHz): the same notes and
   levels with nothing lost below 16 kHz.
DEST/.stamp is written last, so a build that stopped half-way is made again.
"""
import argparse
import os
import shutil
import subprocess
import sys


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("source")
    parser.add_argument("dest")
    parser.add_argument("--sox", default="sox")
    args = parser.parse_args()
    if os.path.isdir(args.dest):
        shutil.rmtree(args.dest)
    shutil.copytree(args.source, args.dest, ignore=shutil.ignore_patterns(".stamp"))
    music = os.path.join(args.dest, "Lunch_Music.wav")
    resampled = music + ".tmp.wav"
    result = subprocess.run([args.sox, "-R", os.path.join(args.source, "Lunch_Music.wav"), "-b", "16", resampled,
                             "rate", "-v", "32000"], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"page_assets: sox failed on Lunch_Music.wav: {result.stderr.strip()}")
    os.replace(resampled, music)
    with open(os.path.join(args.dest, ".stamp"), "w", encoding="utf-8"):
        pass


if __name__ == "__main__":
    main()
