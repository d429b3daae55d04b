#!/usr/bin/python3
"""Checks that every project header has one spelling and one name.

    /usr/bin/python3 tests/check_includes.py SOURCE_DIR

Every include of a project header is written from the repository's root
("engine/Stage.h", "backends/sdl/SdlView.h"): an include in quotes must name
a file by its path from the root, never from the including file's folder or
another include folder. And no two project headers share a file name, so
that no file can take one for the other.
"""

import os
import re
import subprocess
import sys

INCLUDE_LINE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SOURCES = (".h", ".hpp", ".cpp", ".cc")


def tracked(source):
    listed = subprocess.run(["git", "-C", source, "ls-files"], capture_output=True, text=True)
    if listed.returncode == 0 and listed.stdout:
        return listed.stdout.split()
    files = []
    for root, dirs, names in os.walk(source):
        dirs[:] = [d for d in dirs if not d.startswith((".", "build")) and d != "node_modules"]
        files += [os.path.relpath(os.path.join(root, n), source) for n in names]
    return files


def faults_in(source, files):
    faults = []
    headers = [f for f in files if f.endswith((".h", ".hpp"))]
    by_name = {}
    for h in headers:
        by_name.setdefault(os.path.basename(h), []).append(h)
    for name, paths in sorted(by_name.items()):
        if len(paths) > 1:
            faults.append(f"{len(paths)} headers are called {name}: {', '.join(sorted(paths))}")
    known = set(files)
    for path in files:
        if not path.endswith(SOURCES):
            continue
        with open(os.path.join(source, path), encoding="utf-8", errors="replace") as f:
            included = INCLUDE_LINE.findall(f.read())
        for name in included:
            if name in known:
                continue
            beside = os.path.normpath(os.path.join(os.path.dirname(path), name))
            if beside in known:
                faults.append(f'{path} includes "{name}": write it from the root, "{beside}"')
            elif os.path.basename(name) in by_name:
                faults.append(f'{path} includes "{name}": the header is {" or ".join(by_name[os.path.basename(name)])}')
    return faults


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    source = os.path.realpath(sys.argv[1])
    files = tracked(source)
    faults = faults_in(source, files)
    for fault in faults:
        print(fault)
    if not faults:
        print(f"includes: {sum(f.endswith(SOURCES) for f in files)} files, each project header one name and one spelling")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
