#!/usr/bin/env bash
# The Debian package as a player gets it: built (`make package`), checked
# against Debian's policy by lintian (an error fails; the warnings are
# listed), installed with apt, played (the installed game's autoplay,
# headless), removed with apt, and nothing it installed left behind but the
# folders other packages share. Needs root (or sudo), apt and lintian;
# leaves the machine as it found it. MAINTAINER and HOMEPAGE go to
# `make package`.
#
#     tools/check_package.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."

# A machine with no maintainer of its own (no DEBEMAIL, no git identity)
# still checks the package, under the project's name.
if [ -z "${MAINTAINER:-}" ] && [ -z "${DEBEMAIL:-}" ] && ! git config user.email >/dev/null; then
    export MAINTAINER="Bramblewick developers <developers@bramblewick.example>"
fi

SUDO=$([ "$(id -u)" = 0 ] || echo sudo)
export DEBIAN_FRONTEND=noninteractive

if dpkg-query -W -f='${Status}' bramblewick 2>/dev/null | grep -q 'install ok installed'; then
    echo "check_package: bramblewick is installed already; remove it first" >&2
    exit 1
fi

make package JOBS="${1:-$(nproc)}"
# The newest package built, should older ones be there too.
deb=
for f in build/bramblewick_*.deb; do
    if [ -z "$deb" ] || [ "$f" -nt "$deb" ]; then deb=$f; fi
done
if [ ! -e "$deb" ]; then
    echo "check_package: make package left no build/bramblewick_*.deb" >&2
    exit 1
fi
echo "check_package: $deb"
dpkg-deb --field "$deb" Package Version Section Maintainer Homepage Depends

# Debian's policy: lintian's errors fail, its warnings are told.
if ! command -v lintian >/dev/null; then
    echo "check_package: lintian is missing (make setup installs it)" >&2
    exit 1
fi
lintian --fail-on error --display-info "$deb" >"${deb%.deb}.lintian" 2>&1 || {
    echo "check_package: lintian finds errors in $deb:" >&2
    grep '^E:' "${deb%.deb}.lintian" >&2 || cat "${deb%.deb}.lintian" >&2
    exit 1
}
echo "check_package: lintian: no errors, $(grep -c '^W:' "${deb%.deb}.lintian" || true) warnings," \
    "$(grep -c '^I:' "${deb%.deb}.lintian" || true) notes"
grep '^[WI]:' "${deb%.deb}.lintian" || true

# The licences and changelogs Debian wants beside every package.
contents=$(dpkg-deb --contents "$deb")
for doc in copyright changelog.gz changelog.Debian.gz; do
    grep -q " \./usr/share/doc/bramblewick/$doc\$" <<<"$contents" || {
        echo "check_package: $deb has no /usr/share/doc/bramblewick/$doc" >&2
        exit 1
    }
done

work=$(mktemp -d)
cleanup() {
    if dpkg-query -W -f='${Status}' bramblewick 2>/dev/null | grep -q 'install ok installed'; then
        $SUDO apt-get remove -y -qq bramblewick >/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# apt wants a path with a slash to take a file for a package.
$SUDO apt-get install -y -qq "$PWD/$deb" >"$work/install.log" 2>&1 || {
    cat "$work/install.log" >&2
    exit 1
}
dpkg -L bramblewick | sort >"$work/files"

# Debian's games live in /usr/games, on every player's PATH.
test "$(PATH=/usr/local/bin:/usr/bin:/bin:/usr/games command -v bramblewick)" = /usr/games/bramblewick
desktop-file-validate /usr/share/applications/bramblewick.desktop
# From a folder of its own, without --assets: the installed game finds its
# assets from where it is installed.
(cd "$work" && /usr/games/bramblewick --headless --autoplay >/dev/null 2>"$work/autoplay.err") || {
    echo "check_package: the installed game's autoplay failed:" >&2
    tail -5 "$work/autoplay.err" >&2
    exit 1
}
echo "check_package: the installed game played through"

$SUDO apt-get remove -y -qq bramblewick >"$work/remove.log" 2>&1 || {
    cat "$work/remove.log" >&2
    exit 1
}
if dpkg-query -W -f='${Status}' bramblewick 2>/dev/null | grep -q 'installed'; then
    echo "check_package: bramblewick is still installed after apt remove" >&2
    exit 1
fi

# Every path the package listed is gone, but the folders other packages
# also own (/usr, /usr/share/icons/hicolor/48x48/apps, ...).
left=0
while read -r path; do
    [ -e "$path" ] || [ -L "$path" ] || continue
    if [ -d "$path" ] && [ ! -L "$path" ] && [ -n "$(dpkg -S "$path" 2>/dev/null)" ]; then
        continue
    fi
    echo "check_package: left behind: $path" >&2
    left=1
done <"$work/files"
[ "$left" = 0 ]
echo "check_package: installed, played and removed cleanly ($(wc -l <"$work/files") paths)"
