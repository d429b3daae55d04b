#!/usr/bin/env python3
"""The page's service worker, written for one build of the site.

    web_sw.py SITE --template web/sw.js [--exclude NAME ...] [--print]

Writes SITE/sw.js: the template with its placeholder (the comment @SITE@
between slashes and stars, and the default object after it) replaced by
the site's list, a JSON object:
  version  a hash of every listed file's name and content and of the
           template, so that any change of the site makes a new worker;
  core     the files the page needs to start, fetched at the worker's
           install: every file under SITE but those below;
  packs    the files under packs/, kept as the page fetches them.
Not part of the site: packs/ (listed apart), the test output (browser-test/),
the asset folder as the page's package is made from it (page-assets/),
build folders (CMakeFiles/, Testing/, host-headers/, any folder with a
cmake_install.cmake), CMake's and Ninja's files, static libraries, object
files, stamps, hidden files, symbolic links (the build's links to elsewhere),
compressed copies (*.gz, *.br), sw.js itself, and each --exclude NAME (a
path under SITE: a program that is not the page's; NAME.js takes its .wasm
along). The run ends with a one-line message and status 1 when SITE has no
index.html or the template no placeholder. sw.js is rewritten only when it
changes. --print prints the list instead of writing anything.
"""
import argparse
import hashlib
import json
import os
import re
import sys

PACKS = "packs"
NOT_SITE_DIRS = {"browser-test", "page-assets", "CMakeFiles", "Testing", "host-headers"}
NOT_SITE_FILES = {"CMakeCache.txt", "build.ninja", "compile_commands.json", "install_manifest.txt", "sw.js"}
NOT_SITE_SUFFIXES = (".cmake", ".ninja", ".a", ".o", ".stamp", ".gz", ".br")
PLACEHOLDER = re.compile(r"/\*@SITE@\*/\s*\{[^;\n]*\}")


class SiteError(Exception):
    pass


def _excluded(excludes):
    names = set()
    for name in excludes:
        name = name.replace(os.sep, "/").strip("/")
        names.add(name)
        if name.endswith(".js"):
            names.add(name[:-3] + ".wasm")
    return names


def site_files(site, excludes=()):
    """(core, packs): the site's files as paths under SITE with '/', sorted."""
    if not os.path.isdir(site):
        raise SiteError(f"{site} is not a folder")
    skip = _excluded(excludes)
    core, packs = [], []
    for root, dirs, files in os.walk(site):
        rel_root = os.path.relpath(root, site).replace(os.sep, "/")
        rel_root = "" if rel_root == "." else rel_root + "/"
        if rel_root and "cmake_install.cmake" in files:
            dirs[:] = []
            continue
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and not os.path.islink(os.path.join(root, d))
                         and not (rel_root == "" and d in NOT_SITE_DIRS) and d not in ("CMakeFiles", "Testing"))
        for name in files:
            rel = rel_root + name
            if (name.startswith(".") or name in NOT_SITE_FILES or name.endswith(NOT_SITE_SUFFIXES) or rel in skip
                    or os.path.islink(os.path.join(root, name))):
                continue
            (packs if rel.startswith(PACKS + "/") else core).append(rel)
    if "index.html" not in core:
        raise SiteError(f"{site} has no index.html")
    return sorted(core), sorted(packs)


def site_list(site, template_text, excludes=()):
    core, packs = site_files(site, excludes)
    h = hashlib.sha256()
    h.update(b"sw.js\0" + template_text.encode("utf-8") + b"\0")
    for rel in core + packs:
        h.update(rel.encode("utf-8") + b"\0")
        with open(os.path.join(site, rel), "rb") as f:
            for block in iter(lambda: f.read(1 << 20), b""):
                h.update(block)
        h.update(b"\0")
    return {"version": h.hexdigest()[:16], "core": core, "packs": packs}


def worker_text(template_text, listing):
    found = PLACEHOLDER.findall(template_text)
    if len(found) != 1:
        raise SiteError(f"the template has {len(found)} placeholders /*@SITE@*/ {{...}}, not one")
    text = json.dumps(listing, separators=(", ", ": "))
    return PLACEHOLDER.sub(lambda _: text, template_text)


def write_worker(site, template, excludes=()):
    """Writes SITE/sw.js; returns the list."""
    try:
        with open(template, encoding="utf-8") as f:
            template_text = f.read()
    except OSError as e:
        raise SiteError(f"cannot read the template {template}: {e.strerror}")
    listing = site_list(site, template_text, excludes)
    text = worker_text(template_text, listing)
    out = os.path.join(site, "sw.js")
    try:
        with open(out, encoding="utf-8") as f:
            if f.read() == text:
                return listing
    except OSError:
        pass
    tmp = out + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, out)
    return listing


def main(argv=None):
    ap = argparse.ArgumentParser(description="Writes the page's service worker for one build of the site.")
    ap.add_argument("site", help="the built site (build-web)")
    ap.add_argument("--template", required=True, help="the worker's source (web/sw.js)")
    ap.add_argument("--exclude", action="append", default=[], metavar="NAME", help="a file under SITE not of the site")
    ap.add_argument("--print", action="store_true", help="print the list, write nothing")
    args = ap.parse_args(argv)
    try:
        if args.print:
            with open(args.template, encoding="utf-8") as f:
                print(json.dumps(site_list(args.site, f.read(), args.exclude), indent=1))
        else:
            write_worker(args.site, args.template, args.exclude)
    except (SiteError, OSError) as e:
        print(f"web_sw: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
