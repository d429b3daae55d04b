# The web build's libraries, in place of the desktop's packages: the static
# archives that web/deps.sh built with emscripten into BW_WEB_CACHE, linked
# by path under the targets' desktop names, so that the targets themselves
# are the desktop's. Nothing here asks emscripten for a port of its own (a
# `-lSDL2_mixer` would be taken for one and silently replaced).
set(BW_WEB_CACHE "$ENV{HOME}/.cache/bramblewick-web" CACHE PATH "The web build's library cache (web/deps.sh)")
set(BW_WEB_PREFIX "${BW_WEB_CACHE}/prefix")
foreach(archive SDL2 SDL2_image SDL2_ttf SDL2_mixer harfbuzz freetype z pugixml)
  if(NOT EXISTS "${BW_WEB_PREFIX}/lib/lib${archive}.a")
    message(FATAL_ERROR "${BW_WEB_PREFIX}/lib/lib${archive}.a is missing: run make web-setup")
  endif()
endforeach()

# One optimisation over the game and its libraries at the link (web/deps.sh
# builds them as bitcode too): what no code reaches goes, and small
# functions are inlined across them.
add_compile_options(-flto)
add_link_options(-flto)

# CLI11 and the C++ exceptions of the command line and of nlohmann-json.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# SDL2 and its companions. The companions' headers sit beside SDL's own; the
# SDL2 folder is named first, or emscripten's SDL 1.2 headers answer for
# SDL_image.h and SDL_mixer.h.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE "${BW_WEB_PREFIX}/include/SDL2")
target_link_libraries(PkgConfig::SDL2 INTERFACE
  "${BW_WEB_PREFIX}/lib/libSDL2_mixer.a"
  "${BW_WEB_PREFIX}/lib/libSDL2_ttf.a"
  "${BW_WEB_PREFIX}/lib/libSDL2_image.a"
  "${BW_WEB_PREFIX}/lib/libharfbuzz.a"
  "${BW_WEB_PREFIX}/lib/libfreetype.a"
  "${BW_WEB_PREFIX}/lib/libz.a"
  "${BW_WEB_PREFIX}/lib/libSDL2.a")
set(SDL2_INCLUDE_DIRS "${BW_WEB_PREFIX}/include/SDL2")

add_library(pugixml::pugixml INTERFACE IMPORTED)
target_include_directories(pugixml::pugixml INTERFACE "${BW_WEB_PREFIX}/include")
target_link_libraries(pugixml::pugixml INTERFACE "${BW_WEB_PREFIX}/lib/libpugixml.a")

# The header-only libraries are Debian's own. Only their folders are put on
# the include path, never the host's /usr/include.
set(BW_WEB_HOST_HEADERS "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${BW_WEB_HOST_HEADERS}")
foreach(folder nlohmann CLI)
  if(NOT EXISTS "/usr/include/${folder}")
    message(FATAL_ERROR "/usr/include/${folder} is missing: run make setup")
  endif()
  file(CREATE_LINK "/usr/include/${folder}" "${BW_WEB_HOST_HEADERS}/${folder}" SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${BW_WEB_HOST_HEADERS}")
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 INTERFACE "${BW_WEB_HOST_HEADERS}")

# No threads: the image decoder works on the frame loop there.
add_library(Threads::Threads INTERFACE IMPORTED)
