#!/bin/sh
# The web build's tools: Debian's emscripten (its clang, lld, binaryen and
# node come with it), chromium for the browser tests, the packaging tools
# that unpack a source package, the encoders of the page's assets (Pillow
# for its pictures, fontTools for its font, sox for its music), and the
# source list that `apt-get source` reads; npm where the machine's node
# lacks it. Does nothing when all is there already.
set -eu

SUDO=
[ "$(id -u)" = 0 ] || SUDO=sudo

PACKAGES="emscripten dpkg-dev cmake ninja-build make python3 xz-utils bzip2 chromium python3-pil python3-fonttools sox"
SOURCES=/etc/apt/sources.list.d/bramblewick-deb-src.sources

missing=
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q 'install ok installed' || missing="$missing $p"
done

# The source list names the machine's own Debian mirrors, as its binary list
# does: the same suites and components, `deb-src` in place of `deb`.
need_sources=
if [ ! -e "$SOURCES" ]; then
    if ls /etc/apt/sources.list.d/*.sources >/dev/null 2>&1 &&
        grep -qs '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources; then
        : # a deb-src stanza is there already
    elif grep -qs '^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list; then
        : # the one-line form has one
    else
        need_sources=yes
    fi
fi

if [ -n "$need_sources" ]; then
    tmp=$(mktemp)
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -e "$f" ] || continue
        grep -qs 'debian' "$f" || continue
        # A deb822 file: each stanza of `Types: deb` again as `deb-src`.
        sed -e 's/^Types: deb$/Types: deb-src/' "$f" >>"$tmp"
        echo >>"$tmp"
    done
    if [ ! -s "$tmp" ] && [ -e /etc/apt/sources.list ]; then
        # The one-line form: each `deb` line again as `deb-src`.
        grep '^deb ' /etc/apt/sources.list | sed -e 's/^deb /deb-src /' >"$tmp.list"
        $SUDO cp "$tmp.list" /etc/apt/sources.list.d/bramblewick-deb-src.list
        rm -f "$tmp.list"
    else
        $SUDO cp "$tmp" "$SOURCES"
        $SUDO chmod 644 "$SOURCES"
    fi
    rm -f "$tmp"
    echo "web-setup: added Debian's source list"
fi

# Debian's npm only where no npm came with the machine's node (another
# node's npm conflicts with Debian's package).
command -v npm >/dev/null 2>&1 || missing="$missing npm"

if [ -n "$missing" ] || [ -n "$need_sources" ]; then
    $SUDO apt-get update -qq
fi
if [ -n "$missing" ]; then
    echo "web-setup: installing:$missing"
    # shellcheck disable=SC2086 # $missing is a list of package names, one word each
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
fi
