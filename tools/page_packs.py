#!/usr/bin/env python3
"""The page's download in packs, and the page that fetches them.

    page_packs.py --assets PAGE_ASSETS --out SITE --html web/index.html
                  [--native build/bramblewick] [--check]

The asset folder as the page carries it (tools/page_assets.py) is cut into
packs, in the order the game needs them:
  boot    the loading screen's files, fetched with the engine;
  front   the home screen's and the level select's, needed when the loading
          screen hands over, ten seconds later;
  play    what every case's play, evidence and line-up screens share;
  caseN   case N's own background and objects.
A file that two packs would hold goes into the earlier. A pack is its files
one after another; SITE/packs/NAME.HASH.pack, named by its content so that
no cache ever mixes two builds' packs. SITE/index.html is the page with the
packs' table (each file's place in its pack, each pack's size) written in,
the poster it shows until the game draws (the loading screen's first frame
as the native harness draws it, --native, small), and the page's own small
scripts (web/*.js named in a <script src>) written in.

--check plays the native harness's autoplay over each run of packs in order
(boot; boot and front; ... ; all) and fails if the game asks for a file that
is not in before the screen that the next pack is for: the table above is
then wrong, and the page would draw an empty picture.
"""
import argparse
import base64
import hashlib
import io
import json
import os
import plistlib
import re
import shutil
import subprocess
import sys
import tempfile

PACK_ORDER = ["boot", "front", "play"] + [f"case{n}" for n in range(1, 11)]

BOOT = ["mainscreen_bg.png", "loading_landscape.png", "Loadinddot.png", "Loadindbar_1.png", "Loadindbar_2.png",
        "fonts/arial.ttf"]
# The home screen (its music, buttons, smoke, steam and lights) and the
# level select (its buttons and title).
FRONT = ["Lunch_Music.wav", "Button Tap.wav", "Bullet.png", "Gangster.png", "Gun.png", "main_screen_label.png",
         "main_screen_more.png", "main_screen_play.png", "sound_off.png", "sound_on.png", "Rain.plist", "Smoke.plist",
         "small_light.plist", "smoke2.plist", "bg level.png", "level_home.png", "level_label.png"] + [
             f"level_{n:02d}.png" for n in range(1, 11)]
CASE_FILE = re.compile(r"^(?:Bg_(\d+)\.jpg|level_(\d+)_(?:big|small)_obj_\d+\.png)$")
# Not the game's: the window's icons and the licences' text.
LEFT_OUT = re.compile(r"^(?:icons/.*|THIRD_PARTY\.txt|\.stamp)$")


def asset_files(root):
    out = []
    for folder, _, names in os.walk(root):
        for name in names:
            rel = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
            if not LEFT_OUT.match(rel):
                out.append(rel)
    return sorted(out)


def particle_texture(path):
    with open(path, "rb") as f:
        try:
            plist = plistlib.load(f)
        except Exception as e:  # a broken file is the asset generator's fault: say which
            sys.exit(f"page_packs: {path}: not a property list ({e})")
    return plist.get("textureFileName") if isinstance(plist, dict) else None


def assign(root):
    """{pack name: [file, ...]} over every file of the folder."""
    files = asset_files(root)
    present = set(files)
    where = {}

    def put(name, pack):
        if name not in present:
            sys.exit(f"page_packs: {name} is in the {pack} pack's list but not in {root}")
        if name not in where or PACK_ORDER.index(pack) < PACK_ORDER.index(where[name]):
            where[name] = pack

    for name in BOOT:
        put(name, "boot")
    for name in FRONT:
        put(name, "front")
    for name in files:
        m = CASE_FILE.match(name)
        if m:
            level = int(m.group(1) or m.group(2))
            if not 1 <= level <= 10:
                sys.exit(f"page_packs: {name} belongs to no case")
            put(name, f"case{level}")
    for name in files:
        if name not in where:
            put(name, "play")
    # A particle file's picture goes with it.
    for name in files:
        if name.endswith(".plist"):
            texture = particle_texture(os.path.join(root, name))
            if texture:
                put(texture, where[name])
    packs = {p: [] for p in PACK_ORDER}
    for name in files:
        packs[where[name]].append(name)
    return packs


def write_packs(root, packs, out):
    folder = os.path.join(out, "packs")
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.makedirs(folder)
    table = []
    for pack in PACK_ORDER:
        body = bytearray()
        entries = []
        for name in packs[pack]:
            with open(os.path.join(root, name), "rb") as f:
                data = f.read()
            entries.append([name, len(body), len(data)])
            body += data
        digest = hashlib.sha256(body).hexdigest()[:12]
        file = f"packs/{pack}.{digest}.pack"
        with open(os.path.join(out, file), "wb") as f:
            f.write(body)
        table.append({"name": pack, "url": file, "size": len(body), "files": entries})
    return table


def poster(native, assets):
    """The loading screen's first frame, 256 x 192, as a JPEG data URL."""
    from PIL import Image  # Debian's python3-pil

    with tempfile.TemporaryDirectory() as tmp:
        script = os.path.join(tmp, "poster.txt")
        png = os.path.join(tmp, "poster.png")
        with open(script, "w", encoding="utf-8") as f:
            f.write(f"wait 0.05\nsnapshot {png}\nquit\n")
        result = subprocess.run([native, "--headless", "--script", script, "--assets", assets,
                                 "--data-dir", os.path.join(tmp, "data")], capture_output=True, text=True)
        if result.returncode != 0 or not os.path.exists(png):
            sys.exit(f"page_packs: the native harness drew no poster: {result.stderr.strip()}")
        image = Image.open(png).convert("RGB").resize((256, 192), Image.LANCZOS)
        out = io.BytesIO()
        image.save(out, "JPEG", quality=70, optimize=True, progressive=True)
    return "data:image/jpeg;base64," + base64.b64encode(out.getvalue()).decode("ascii")


def write_page(template, out, table, poster_url):
    with open(template, encoding="utf-8") as f:
        html = f.read()
    sizes = {}
    for name in ("game.js", "game.wasm"):
        path = os.path.join(out, name)
        sizes[name] = os.path.getsize(path) if os.path.exists(path) else 0
    site = json.dumps({"packs": table, "sizes": sizes}, separators=(",", ":"))
    for marker, value in (("/*@SITE@*/null", site), ("@POSTER@", poster_url)):
        if marker not in html:
            sys.exit(f"page_packs: {template} has no {marker}")
        html = html.replace(marker, value)
    # The page's small scripts are written into it: each would be one more
    # round trip before the game's downloads start.
    folder = os.path.dirname(os.path.abspath(template))

    def inline(m):
        with open(os.path.join(folder, m.group(1)), encoding="utf-8") as f:
            return "<script>\n" + f.read().replace("</script", "<\\/script") + "</script>"

    html = re.sub(r'<script src="([a-z]+\.js)"></script>', inline, html)
    tmp = os.path.join(out, "index.html.tmp")
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(html)
    os.replace(tmp, os.path.join(out, "index.html"))


def check(native, root, packs):
    """Each run of packs in order plays the autoplay up to the screen that
    the next pack is for without asking for a missing file."""
    # Where each pack is first needed: the n-th screen of these names.
    first_needed = {"front": ("HelloWorld", 1), "play": ("LevelsPlay", 1)}
    for n in range(1, 11):
        first_needed[f"case{n}"] = ("LevelsPlay", n)
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        for k in range(1, len(PACK_ORDER) + 1):
            folder = os.path.join(tmp, f"prefix{k}")
            for pack in PACK_ORDER[:k]:
                for name in packs[pack]:
                    dest = os.path.join(folder, name)
                    os.makedirs(os.path.dirname(dest), exist_ok=True)
                    os.symlink(os.path.abspath(os.path.join(root, name)), dest)
            os.makedirs(folder, exist_ok=True)
            result = subprocess.run([native, "--headless", "--autoplay", "--assets", folder, "--trace", "-",
                                     "--data-dir", os.path.join(tmp, "data")], capture_output=True, text=True)
            until = first_needed.get(PACK_ORDER[k]) if k < len(PACK_ORDER) else None
            records = [json.loads(line) for line in result.stdout.splitlines()]
            # The next screen is built in the frame of its record: what it
            # asks for then is the next pack's.
            end = None
            if until:
                screens = [r["frame"] for r in records if r.get("ev") == "screen" and r.get("name") == until[0]]
                if len(screens) < until[1]:
                    problems.append(f"with {', '.join(PACK_ORDER[:k])}: the autoplay never reached "
                                    f"{until[0]} #{until[1]} (exit status {result.returncode})")
                    continue
                end = screens[until[1] - 1]
            for record in records:
                if end is not None and record["frame"] >= end:
                    break
                if record.get("ev") == "log" and record.get("text", "").startswith("cannot"):
                    problems.append(f"with {', '.join(PACK_ORDER[:k])}: {record['text']}")
                    break
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--html", required=True)
    parser.add_argument("--native")
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    packs = assign(args.assets)
    if args.check:
        if not args.native:
            sys.exit("page_packs: --check needs --native")
        problems = check(args.native, args.assets, packs)
        for p in problems:
            print(f"page_packs: {p}", file=sys.stderr)
        sys.exit(1 if problems else 0)
    table = write_packs(args.assets, packs, args.out)
    poster_url = poster(args.native, args.assets) if args.native else ""
    write_page(args.html, args.out, table, poster_url)
    for entry in table:
        print(f"page_packs: {entry['name']}: {len(entry['files'])} files, {entry['size']} bytes")


if __name__ == "__main__":
    main()
