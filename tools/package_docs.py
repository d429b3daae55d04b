#!/usr/bin/env python3
"""The changelogs of the installed game, made from CHANGELOG.md:

    package_docs.py CHANGELOG.md VERSION OUT_DIR [REVISION MAINTAINER]

OUT_DIR/changelog.gz is CHANGELOG.md itself (the project's changelog); with
REVISION and MAINTAINER, OUT_DIR/changelog.Debian.gz holds the same versions
in Debian's changelog format instead, each VERSION-REVISION signed by
MAINTAINER ("Name <mail>") at noon UTC of the day its heading gives. Both are compressed at the highest level without a time
stamp, so the same input makes the same bytes. The newest version must be
VERSION. Bad input ends with one line on standard error and status 1.
"""
import datetime
import gzip
import os
import re
import sys
import textwrap

HEADING = re.compile(r"^## (\S+) \((\d{4}-\d{2}-\d{2})\)$")
MAINTAINER = re.compile(r"^[^<>\n]+ <[^<>@\s]+@[^<>@\s]+>$")
PACKAGE = "bramblewick"


class BadInput(Exception):
    pass


def versions(text):
    """[(version, date, [item, ...]), ...], newest first, from CHANGELOG.md."""
    out = []
    for number, line in enumerate(text.splitlines(), 1):
        if line.startswith("## "):
            m = HEADING.match(line)
            if not m:
                raise BadInput(f"line {number}: a version heading is '## VERSION (YYYY-MM-DD)': {line!r}")
            try:
                day = datetime.date.fromisoformat(m.group(2))
            except ValueError:
                raise BadInput(f"line {number}: no such day: {m.group(2)}") from None
            out.append((m.group(1), day, []))
        elif not out or not line.strip():
            continue
        elif line.startswith("- "):
            out[-1][2].append(line[2:].strip())
        elif line.startswith("  ") and out[-1][2]:
            out[-1][2][-1] += " " + line.strip()
        else:
            raise BadInput(f"line {number}: an item starts with '- ' and goes on indented by two spaces: {line!r}")
    if not out:
        raise BadInput("no version heading '## VERSION (YYYY-MM-DD)'")
    for version, _, items in out:
        if not items:
            raise BadInput(f"version {version} has no items")
    return out


def debian_changelog(entries, revision, maintainer):
    blocks = []
    for version, day, items in entries:
        lines = [f"{PACKAGE} ({version}-{revision}) unstable; urgency=medium", ""]
        for item in items:
            lines += textwrap.wrap(item, width=78, initial_indent="  * ", subsequent_indent="    ",
                                   break_on_hyphens=False)
        # Noon UTC of the heading's day, in the form of RFC 5322.
        stamp = datetime.datetime(day.year, day.month, day.day, 12, tzinfo=datetime.timezone.utc)
        lines += ["", f" -- {maintainer}  {stamp.strftime('%a, %d %b %Y %H:%M:%S +0000')}"]
        blocks.append("\n".join(lines) + "\n")
    return "\n".join(blocks)


def write_gz(path, text):
    with open(path, "wb") as raw:
        with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=raw, mtime=0) as f:
            f.write(text.encode("utf-8"))


def main(argv):
    if len(argv) not in (4, 6):
        print("usage: package_docs.py CHANGELOG.md VERSION OUT_DIR [REVISION MAINTAINER]", file=sys.stderr)
        return 2
    source, version, out = argv[1:4]
    debian = argv[4:]
    try:
        if debian:
            revision, maintainer = debian
            if not maintainer:
                raise BadInput('no maintainer for the Debian package: make package MAINTAINER="Name <mail>"')
            if not MAINTAINER.match(maintainer):
                raise BadInput(f"the maintainer is 'Name <mail>': {maintainer!r}")
            if not re.fullmatch(r"[0-9][0-9A-Za-z.+~]*", revision):
                raise BadInput(f"not a Debian revision: {revision!r}")
        try:
            with open(source, encoding="utf-8") as f:
                text = f.read()
        except (OSError, UnicodeDecodeError) as e:
            raise BadInput(f"cannot read it: {e}") from None
        entries = versions(text)
        if entries[0][0] != version:
            raise BadInput(f"the newest version is {entries[0][0]}, the project's {version}")
        os.makedirs(out, exist_ok=True)
        if debian:
            write_gz(os.path.join(out, "changelog.Debian.gz"), debian_changelog(entries, revision, maintainer))
        else:
            write_gz(os.path.join(out, "changelog.gz"), text)
    except BadInput as e:
        print(f"package_docs: {source}: {e}", file=sys.stderr)
        return 1
    except OSError as e:
        print(f"package_docs: cannot write {out}: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
