#!/bin/bash
# The libraries of the web build, built with emscripten from Debian's own
# source packages into a cache that every later build reuses:
#   $BW_WEB_CACHE (default ~/.cache/bramblewick-web)
#     src/      the unpacked source packages
#     build/    one build folder per library
#     prefix/   the static libraries, their headers and CMake files
#     stamps/   one file per library built, named by its version and recipe
# A library whose stamp is there is not built again. Emscripten's own ports
# are never asked for: every library is linked by path.
set -euo pipefail

CACHE=${BW_WEB_CACHE:-$HOME/.cache/bramblewick-web}
JOBS=${JOBS:-$(nproc)}
SRC=$CACHE/src
BUILD=$CACHE/build
PREFIX=$CACHE/prefix
STAMPS=$CACHE/stamps
# A library's recipe number, raised whenever its recipe below changes, so
# that it is built again (1 where not given).
declare -A RECIPE=([zlib]=3 [freetype]=4 [harfbuzz]=5 [libsdl2]=3 [libsdl2-image]=3
    [libsdl2-ttf]=4 [libsdl2-mixer]=3 [pugixml]=3)

# Emscripten's tools are node scripts that need Debian's node modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# The system libraries come prebuilt with Debian's emscripten (its cache is
# frozen); our flags must not ask for a variant it lacks. Every library is
# built for size, the page downloads all of it before its first frame, and
# as bitcode for the link's own optimisation across them (web/Libraries.cmake).
export CFLAGS="-Oz -flto"
export CXXFLAGS="-Oz -flto"

mkdir -p "$SRC" "$BUILD" "$PREFIX" "$STAMPS"

# package=version: the newest version of a few is listed but not served by
# the mirror (zlib's security update), so each is pinned to one it serves.
LIBRARIES=(
    zlib=1:1.2.13.dfsg-1
    freetype=2.12.1+dfsg-5+deb12u4
    harfbuzz=6.0.0+dfsg-3
    libsdl2=2.26.5+dfsg-1
    libsdl2-image=2.6.3+dfsg-1
    libsdl2-ttf=2.20.1+dfsg-2
    libsdl2-mixer=2.6.2+dfsg-2
    pugixml=1.13-0.2
)

log() { echo "web-deps: $*" >&2; }

# Unpacks a source package once; prints its folder.
fetch() {
    local package=$1 version=$2
    local upstream=${version#*:}
    upstream=${upstream%-*}
    local dir=$SRC/$package-$upstream
    if [ ! -d "$dir" ]; then
        log "fetching the source of $package $version"
        local tmp
        tmp=$(mktemp -d "$SRC/.fetch.XXXXXX")
        # A failed download is told below, by the missing .dsc.
        (cd "$tmp" && { apt-get source -qq --download-only "$package=$version" 2>&1 |
            grep -v '^W: Download is performed unsandboxed' >&2 || true; })
        local dscs=("$tmp"/*.dsc)
        local dsc=${dscs[0]}
        if [ ! -e "$dsc" ]; then
            echo "web-deps: cannot fetch the source of $package $version (is the deb-src list there? make web-setup)" >&2
            rm -rf "$tmp"
            exit 1
        fi
        # Debian's patches are applied as the package's build would.
        dpkg-source --no-check -x "$dsc" "$tmp/tree" >/dev/null
        mv "$tmp/tree" "$dir"
        rm -rf "$tmp"
    fi
    echo "$dir"
}

cmake_lib() {
    local name=$1 src=$2
    shift 2
    rm -rf "${BUILD:?}/${name:?}"
    emcmake cmake -S "$src" -B "$BUILD/$name" -G Ninja \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$PREFIX" \
        -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
        -DCMAKE_PREFIX_PATH="$PREFIX" \
        -DBUILD_SHARED_LIBS=OFF \
        "$@" >"$BUILD/$name.configure.log" 2>&1 ||
        { tail -n 40 "$BUILD/$name.configure.log" >&2; exit 1; }
    cmake --build "$BUILD/$name" -j "$JOBS" >"$BUILD/$name.build.log" 2>&1 ||
        { tail -n 40 "$BUILD/$name.build.log" >&2; exit 1; }
    cmake --install "$BUILD/$name" >>"$BUILD/$name.build.log" 2>&1
}

build_zlib() {
    # Its CMake file builds a shared library and renames headers; its own
    # configure script makes the plain static libz.a.
    rm -rf "$BUILD/zlib"
    cp -a "$1" "$BUILD/zlib"
    (cd "$BUILD/zlib" &&
        emconfigure ./configure --static --prefix="$PREFIX" >"$BUILD/zlib.configure.log" 2>&1 &&
        emmake make -j "$JOBS" libz.a >"$BUILD/zlib.build.log" 2>&1 &&
        emmake make install >>"$BUILD/zlib.build.log" 2>&1) ||
        { tail -n 40 "$BUILD"/zlib.*.log >&2; exit 1; }
}

build_freetype() {
    # Only what the game's TrueType font needs: its driver (and hinter),
    # the sfnt tables and the anti-aliased renderer; the other font formats,
    # renderers and the auto-hinter (which FreeType takes only for a font
    # without hinting of its own, or for light hinting, which SDL_ttf never
    # asks for) are left out of the module list, so nothing links them.
    rm -rf "$BUILD/freetype-src"
    cp -a "$1" "$BUILD/freetype-src"
    cat >"$BUILD/freetype-src/include/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
MODULES
    cmake_lib freetype "$BUILD/freetype-src" \
        -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$PREFIX" \
        -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

build_harfbuzz() {
    # Debian's SDL2_ttf shapes text with it: without it some pairs of
    # glyphs (a kerned "11") come out a pixel wider or narrower. Built lean:
    # without the tables and APIs that the drawing of the game's text never
    # asks for (Apple's layout, colour, drawing, variations, threads) and the
    # fallbacks of scripts the game never writes. Its legacy part stays: the
    # font's 'kern' table and cmap forms make the labels' widths.
    local lean=(-DHB_LEAN -DHB_NO_AAT -DHB_NO_BORING_EXPANSION -DHB_NO_MT -DHB_NO_UCD_UNASSIGNED
        -DHB_NO_OT_SHAPER_ARABIC_FALLBACK -DHB_NO_OT_SHAPER_HEBREW_FALLBACK -DHB_NO_OT_SHAPER_THAI_FALLBACK
        -DHB_NO_OT_SHAPER_MYANMAR_ZAWGYI -DHB_NO_OT_SHAPER_VOWEL_CONSTRAINTS)
    CXXFLAGS="$CXXFLAGS ${lean[*]}" cmake_lib harfbuzz "$1" \
        -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF \
        -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF
}

build_libsdl2() {
    # No threads: the page runs without cross-origin isolation. Nor the
    # subsystems the game never opens (joysticks, haptics, sensors, power,
    # locale, the opener of web addresses), nor the YUV formats
    # and run-length-encoded surfaces that nothing of it makes.
    CFLAGS="$CFLAGS -DSDL_HAVE_YUV=0 -DSDL_HAVE_RLE=0" cmake_lib sdl2 "$1" \
        -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
        -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF \
        -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF
}

build_libsdl2-image() {
    # PNG and JPEG through its built-in decoder; PNG saving through its
    # built-in deflate (the harness's snapshots).
    cmake_lib sdl2-image "$1" \
        -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
        -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON \
        -DSDL2IMAGE_PNG_SAVE=ON -DSDL2IMAGE_JPG_SAVE=OFF \
        -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF \
        -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
        -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
        -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
}

build_libsdl2-ttf() {
    cmake_lib sdl2-ttf "$1" \
        -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON \
        -DZLIB_ROOT="$PREFIX"
}

build_libsdl2-mixer() {
    # WAV, MP3 and Ogg Vorbis (their built-in decoders), nothing loaded at
    # run time: the page's music is Ogg Vorbis.
    cmake_lib sdl2-mixer "$1" \
        -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
        -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
        -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB \
        -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
        -DSDL2MIXER_WAVE=ON
}

build_pugixml() {
    cmake_lib pugixml "$1" -DPUGIXML_BUILD_TESTS=OFF
}

for entry in "${LIBRARIES[@]}"; do
    package=${entry%%=*}
    version=${entry#*=}
    stamp=$STAMPS/$package-${version//:/_}-r${RECIPE[$package]:-1}
    [ -e "$stamp" ] && continue
    dir=$(fetch "$package" "$version")
    log "building $package $version"
    start=$(date +%s)
    "build_$package" "$dir"
    echo "built in $(($(date +%s) - start)) s" >"$stamp"
    log "$package done in $(($(date +%s) - start)) s"
done
