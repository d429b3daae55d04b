"""What the benchmark scripts share: running a program, its JSON lines, and
the median and spread of a round's figures. Standard library only."""

import json
import statistics
import subprocess
import sys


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


def spread(values):
    """The median and the spread of a round's figures, as Markdown text."""
    if not values:
        return "not measured"
    return "%.2f (%.2f..%.2f)" % (median(values), min(values), max(values))
