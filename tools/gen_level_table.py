"""Reads the object and icon positions out of game/LevelTable.h.

The header keeps one row per line ("/* n */ {{x, y}, ...},") so that the
game and the asset generator share one source of the numbers.
"""

import os
import re

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LEVEL_TABLE = os.path.join(REPO, "game", "LevelTable.h")

_POINT = re.compile(r"\{\s*(-?\d+(?:\.\d*)?)f?\s*,\s*(-?\d+(?:\.\d*)?)f?\s*\}")
_ROW = re.compile(r"^\s*/\*\s*(\d+)\s*\*/\s*\{(.*)\}\s*,?\s*$")


def _points(text):
    return [(float(x), float(y)) for x, y in _POINT.findall(text)]


def _block(source, name):
    """The text between `name ... = {` and its closing `};`."""
    start = re.search(re.escape(name) + r"\s*\[[^=]*=\s*\{", source)
    if not start:
        raise ValueError(f"{name} not found in the level table")
    end = source.index("};", start.end())
    return source[start.end() : end]


def counts(path=LEVEL_TABLE):
    """Returns (levels, objects): kLevelCount and kObjectCount as the table declares them."""
    with open(path, encoding="utf-8") as f:
        source = f.read()
    found = []
    for name in ("kLevelCount", "kObjectCount"):
        m = re.search(r"constexpr int " + name + r" = (\d+);", source)
        if not m:
            raise ValueError(f"no {name} in {path}")
        found.append(int(m.group(1)))
    return tuple(found)


def parse(path=LEVEL_TABLE):
    """Returns (objects, icons): objects[n - 1][k - 1] and icons[k - 1] as (x, y)."""
    with open(path, encoding="utf-8") as f:
        source = f.read()
    rows = {}
    for line in _block(source, "kObjectPositions").splitlines():
        m = _ROW.match(line)
        if m:
            rows[int(m.group(1))] = _points(m.group(2))
    levels = [rows[n] for n in sorted(rows)]
    if sorted(rows) != list(range(1, len(rows) + 1)):
        raise ValueError("the level rows are not numbered 1, 2, 3, ...")
    icons = _points(_block(source, "kIconPositions"))
    if not levels or any(len(r) != len(icons) for r in levels):
        raise ValueError("every level needs one position per panel icon")
    return levels, icons
