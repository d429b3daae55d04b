#!/usr/bin/env python3
"""The engine, the advertising bridge and the game know nothing of SDL.

SDL belongs to the backends (backends/). Two ways it could creep back
without anything failing: a source names an SDL header or type, which still
builds while bw_engine happens to have SDL's include path, or bw_engine (or
what it links) gets SDL's include path again, so that the next such source
builds. This test catches both:

- no header or source under engine, ads and game includes
  an SDL header or names an SDL, SDL_image, SDL_ttf or SDL_mixer type or call
  outside its comments;
- the build's own compile line of each of their sources (compile_commands.json)
  has none of SDL's include folders: the build that just ran compiled them
  without SDL.

Usage: engine_without_sdl.py SOURCE_DIR COMPILE_COMMANDS SDL_INCLUDE_DIR...
"""
import json
import os
import re
import shlex
import sys

FOLDERS = ("engine", "ads", "game")

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"](?:SDL2/)?SDL[^\n]*', re.M)
NAME = re.compile(r"(?<![A-Za-z0-9])_?(?:SDL|IMG|TTF|Mix)_[A-Za-z0-9_]+")
STRING = re.compile(r'"(?:\\.|[^"\\\n])*"' + r"|'(?:\\.|[^'\\\n])*'")
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)


def sources(root, suffixes):
    for folder in FOLDERS:
        for name in sorted(os.listdir(os.path.join(root, folder))):
            if name.endswith(suffixes):
                yield os.path.join(folder, name)


def code_of(text):
    """The text without its comments and the contents of its literals."""
    out, pos = [], 0
    for match in re.finditer(COMMENT.pattern + "|" + STRING.pattern, text, re.S):
        out.append(text[pos : match.start()])
        out.append("" if match.group().startswith("/") else '""')
        pos = match.end()
    out.append(text[pos:])
    return "".join(out)


def named_sdl(root):
    faults = []
    for path in sources(root, (".h", ".cpp")):
        with open(os.path.join(root, path), encoding="utf-8") as f:
            text = f.read()
        for match in INCLUDE.finditer(text):
            faults.append("%s includes %s" % (path, match.group().strip()))
        for name in sorted(set(NAME.findall(code_of(text)))):
            faults.append("%s names %s" % (path, name))
    return faults


def include_folders(entry):
    args = entry.get("arguments") or shlex.split(entry["command"])
    folders = []
    for i, arg in enumerate(args):
        for flag in ("-I", "-isystem", "-iquote", "-idirafter"):
            if arg == flag and i + 1 < len(args):
                folders.append(args[i + 1])
            elif arg.startswith(flag) and len(arg) > len(flag):
                folders.append(arg[len(flag) :])
    return [os.path.normpath(os.path.join(entry["directory"], f)) for f in folders]


def compiled_with_sdl(root, commands_file, sdl_folders):
    with open(commands_file, encoding="utf-8") as f:
        entries = json.load(f)
    by_file = {}
    for entry in entries:
        path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        by_file.setdefault(path, []).append(entry)
    faults = []
    for path in sources(root, (".cpp",)):
        found = by_file.get(os.path.normpath(os.path.join(root, path)))
        if not found:
            faults.append("%s is not in %s: its compile line cannot be checked" % (path, commands_file))
            continue
        for entry in found:
            for folder in sorted(set(include_folders(entry)) & sdl_folders):
                faults.append("%s is compiled with SDL's include folder %s" % (path, folder))
    return faults


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    root, commands_file = os.path.abspath(sys.argv[1]), sys.argv[2]
    # Of what SDL's packages need, the folders that hold SDL's own headers.
    sdl_folders = {
        os.path.normpath(folder)
        for folder in sys.argv[3:]
        if os.path.isdir(folder) and any(re.match(r"SDL.*\.h$", n) for n in os.listdir(folder))
    }
    if not sdl_folders:
        sys.exit("none of %s holds SDL's headers: nothing to check against" % sys.argv[3:])
    faults = named_sdl(root) + compiled_with_sdl(root, commands_file, sdl_folders)
    for fault in faults:
        print(fault)
    if faults:
        sys.exit("%d places where the engine or the game depend on SDL" % len(faults))
    print("the engine, the bridge and the game build without SDL (%s)" % ", ".join(sorted(sdl_folders)))


if __name__ == "__main__":
    main()
