#!/usr/bin/python3
"""Checks that the game stands apart from its benchmarks and its tests.

    /usr/bin/python3 tests/check_layering.py SOURCE_DIR BUILD_DIR PRODUCT_TARGET...

PRODUCT_TARGET... are the targets of this build that bramblewick is linked
from (CMake lists them at configure time). Nothing they compile may come
from, or look into, bench/, rig/ or tests/; no test may look into bench/.
The build's compile_commands.json says what each target compiles and with
which include folders; the sources themselves are read for includes that
name a file of those folders by a path of their own.
"""

import json
import os
import re
import shlex
import sys

PRODUCT_FOLDERS = ["app", "game", "engine", "backends", "ads"]
# What each kind of code must never reach.
KEPT_FROM_PRODUCT = ["bench", "rig", "tests"]
KEPT_FROM_TESTS = ["bench"]

INCLUDE_FLAGS = ("-I", "-isystem", "-iquote", "-idirafter")
INCLUDE_LINE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
TARGET_OF_OUTPUT = re.compile(r"CMakeFiles/([^/]+)\.dir/")


def under(path, folder):
    return os.path.commonpath([path, folder]) == folder


def first_folder(path, source, folders):
    """The folder of source/folders that path lies in, or None."""
    for name in folders:
        if under(path, os.path.join(source, name)):
            return name
    return None


def include_folders(arguments, directory):
    found = []
    rest = iter(arguments)
    for arg in rest:
        for flag in INCLUDE_FLAGS:
            if arg == flag:
                found.append(next(rest, ""))
            elif arg.startswith(flag):
                found.append(arg[len(flag) :])
    return [os.path.realpath(os.path.join(directory, f)) for f in found if f]


def compiled_by_target(build):
    """{target: [(source file, [include folders])]} from compile_commands.json."""
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    targets = {}
    for e in entries:
        arguments = e.get("arguments") or shlex.split(e["command"])
        output = e.get("output")
        if output is None and "-o" in arguments:
            output = arguments[arguments.index("-o") + 1]
        match = TARGET_OF_OUTPUT.search(output or "")
        if not match:
            continue
        source = os.path.realpath(os.path.join(e["directory"], e["file"]))
        targets.setdefault(match.group(1), []).append((source, include_folders(arguments, e["directory"])))
    return targets


def check_compiles(source, targets, product):
    faults = []
    if "bramblewick" not in targets:
        faults.append("compile_commands.json has nothing of bramblewick: nothing was checked")
    for name, compiles in sorted(targets.items()):
        is_test = any(first_folder(file, source, ["tests"]) for file, _ in compiles)
        if name in product:
            kept = KEPT_FROM_PRODUCT
        elif is_test:
            kept = KEPT_FROM_TESTS
        else:
            continue
        for file, folders in compiles:
            where = first_folder(file, source, kept)
            if where:
                faults.append(f"{name} compiles {os.path.relpath(file, source)}, from {where}/")
            for folder in folders:
                where = first_folder(folder, source, kept)
                fault = f"{name} has {os.path.relpath(folder, source)}/ on its include path"
                if where and fault not in faults:
                    faults.append(fault)
    # A product target with nothing to compile (an interface library) shows
    # in the include folders of the targets linked to it.
    return faults


def sources_under(folder):
    for root, _, files in os.walk(folder):
        for name in sorted(files):
            if name.endswith((".h", ".hpp", ".cpp", ".cc")):
                yield os.path.join(root, name)


def check_includes(source):
    """Includes that reach a kept folder by a path, whatever the include path."""
    faults = []
    for folders, kept in [(PRODUCT_FOLDERS, KEPT_FROM_PRODUCT), (["tests"], KEPT_FROM_TESTS)]:
        for top in folders:
            for path in sources_under(os.path.join(source, top)):
                with open(path, encoding="utf-8", errors="replace") as f:
                    included = INCLUDE_LINE.findall(f.read())
                for name in included:
                    for candidate in (os.path.join(os.path.dirname(path), name), os.path.join(source, name)):
                        where = first_folder(os.path.realpath(candidate), source, kept)
                        if where and os.path.exists(candidate):
                            faults.append(f"{os.path.relpath(path, source)} includes {name}, from {where}/")
                            break
    return faults


def main():
    if len(sys.argv) < 4:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    source, build, product = os.path.realpath(sys.argv[1]), sys.argv[2], set(sys.argv[3:])
    faults = check_compiles(source, compiled_by_target(build), product) + check_includes(source)
    for fault in faults:
        print(fault)
    if not faults:
        print(f"layering: none of {' '.join(sorted(product))} reaches bench/, rig/ or tests/")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
