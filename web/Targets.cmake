# The web build's link and its tests. For now build-web/bramblewick.js is
# the headless harness under node: the host's files through node's own file
# system (the asset folder, scripts, traces, the data folder), the exit
# status handed to node's.
set(BW_WEB_NODE_LINK
  -sENVIRONMENT=node
  -sNODERAWFS=1
  -sEXIT_RUNTIME=1
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  # Node has a fetch of its own, which this emscripten then takes for the
  # way to load the .wasm; compiled at once, the file is read instead.
  -sWASM_ASYNC_COMPILATION=0
  # SDL's audio calls these from its JavaScript side; a file, because their
  # names start with a dollar sign.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library_functions.json")
target_link_options(bramblewick PRIVATE ${BW_WEB_NODE_LINK})
set_target_properties(bramblewick PROPERTIES SUFFIX ".js")

# The numbers as text, under node: the native build's values.
add_executable(web_decimal_text tests/web/decimal_text_main.cpp engine/DecimalText.cpp)
target_include_directories(web_decimal_text PRIVATE ${CMAKE_SOURCE_DIR})
target_link_options(web_decimal_text PRIVATE ${BW_WEB_NODE_LINK})
set_target_properties(web_decimal_text PROPERTIES SUFFIX ".js")

find_program(BW_NODE NAMES node nodejs REQUIRED)
set(BW_NATIVE_BINARY "${CMAKE_SOURCE_DIR}/build/bramblewick" CACHE FILEPATH
  "The native harness whose traces the web build's must match")
enable_testing()
add_test(NAME web_decimal_text COMMAND ${BW_NODE} $<TARGET_FILE:web_decimal_text>)
# The same game, proven: the autoplay's, a script's and a monkey's traces
# under node against the native build's.
add_test(NAME web_traces_match_native
  COMMAND ${BW_PYTHON} ${CMAKE_SOURCE_DIR}/tests/web/compare_traces.py
    --node ${BW_NODE} --web $<TARGET_FILE:bramblewick> --native ${BW_NATIVE_BINARY}
    --assets ${BW_ASSET_DIR} --source ${CMAKE_SOURCE_DIR})
set_tests_properties(web_traces_match_native PROPERTIES TIMEOUT 900)

# The game for the browser: build-web/site/, a folder any static host serves
# as it is (README, "Hosting the page"): index.html, game.js, game.wasm, the
# page's scripts, and packs/, the asset folder in packs the page fetches and
# mounts at /assets (tools/page_packs.py), each file also compressed beside
# itself (.gz, .br) for hosts that serve those.
# The page carries the asset folder as tools/page_assets.py makes it: the
# same files under the same names, some encoded for a smaller download.
set(BW_SITE_DIR ${CMAKE_BINARY_DIR}/site)
find_program(BW_SOX sox REQUIRED)
set(BW_PAGE_ASSET_DIR ${CMAKE_BINARY_DIR}/page-assets)
add_custom_command(OUTPUT ${BW_PAGE_ASSET_DIR}/.stamp
  COMMAND ${BW_PYTHON} ${CMAKE_SOURCE_DIR}/tools/page_assets.py ${BW_ASSET_DIR} ${BW_PAGE_ASSET_DIR} --sox ${BW_SOX}
    --report ${CMAKE_BINARY_DIR}/page-assets.txt
  DEPENDS ${BW_ASSET_DIR}/.stamp ${CMAKE_SOURCE_DIR}/tools/page_assets.py VERBATIM)
add_custom_target(page_assets DEPENDS ${BW_PAGE_ASSET_DIR}/.stamp)
add_dependencies(page_assets assets)
# The page's copy plays the same game: the native harness's traces on it
# and on the build's folder, alike.
add_test(NAME page_assets_play_alike
  COMMAND ${BW_PYTHON} ${CMAKE_SOURCE_DIR}/tests/web/page_assets_play_alike.py
    --native ${BW_NATIVE_BINARY} --assets ${BW_ASSET_DIR} --page-assets ${BW_PAGE_ASSET_DIR})
set_tests_properties(page_assets_play_alike PROPERTIES TIMEOUT 900)

add_executable(bramblewick_page app/PageMain.cpp)
target_link_libraries(bramblewick_page PRIVATE bw_app PkgConfig::SDL2)
set_target_properties(bramblewick_page PROPERTIES OUTPUT_NAME game SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY ${BW_SITE_DIR})
target_link_options(bramblewick_page PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  # The page writes the packs' files into the file system as they arrive.
  -sFORCE_FILESYSTEM=1
  -sEXPORTED_FUNCTIONS=_main,_bw_page_nodes,_bw_page_pack_arrived
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS,addRunDependency,removeRunDependency
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library_functions.json")

# The page's own scripts beside it, as they are.
file(GLOB BW_PAGE_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.js)
# But the service worker, which web/Install.cmake writes for each build.
list(FILTER BW_PAGE_SCRIPTS EXCLUDE REGEX "/sw\\.js$")
foreach(script ${BW_PAGE_SCRIPTS})
  get_filename_component(name ${script} NAME)
  add_custom_command(OUTPUT ${BW_SITE_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${script} ${BW_SITE_DIR}/${name} DEPENDS ${script} VERBATIM)
  list(APPEND BW_PAGE_SCRIPT_COPIES ${BW_SITE_DIR}/${name})
endforeach()
add_custom_target(page_scripts ALL DEPENDS ${BW_PAGE_SCRIPT_COPIES})

# The packs and the page with their table and its poster (the native
# harness draws the loading screen's first frame). The page records the
# sizes of game.js and game.wasm, so it is written after them.
file(GLOB BW_PAGE_TOOLS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/page_packs.py ${CMAKE_SOURCE_DIR}/web/*.js)
add_custom_command(OUTPUT ${BW_SITE_DIR}/index.html
  COMMAND ${BW_PYTHON} ${CMAKE_SOURCE_DIR}/tools/page_packs.py --assets ${BW_PAGE_ASSET_DIR} --out ${BW_SITE_DIR}
    --html ${CMAKE_SOURCE_DIR}/web/index.html --native ${BW_NATIVE_BINARY}
  DEPENDS ${BW_PAGE_ASSET_DIR}/.stamp ${CMAKE_SOURCE_DIR}/web/index.html ${BW_PAGE_TOOLS} bramblewick_page
    ${BW_NATIVE_BINARY} VERBATIM)
add_custom_target(page_site ALL DEPENDS ${BW_SITE_DIR}/index.html)
add_dependencies(page_site page_assets)

# Every file of the site compressed beside itself, last.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/site-compressed.stamp
  COMMAND ${BW_NODE} ${CMAKE_SOURCE_DIR}/tools/compress_site.mjs ${BW_SITE_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/site-compressed.stamp
  DEPENDS ${BW_SITE_DIR}/index.html ${BW_SITE_DIR}/sw.js ${BW_PAGE_SCRIPT_COPIES}
    ${CMAKE_SOURCE_DIR}/tools/compress_site.mjs VERBATIM)
add_custom_target(page_compressed ALL DEPENDS ${CMAKE_BINARY_DIR}/site-compressed.stamp)
add_dependencies(page_compressed page_site page_scripts page_worker)

# The packs cover every screen: the native autoplay over each run of packs
# in order never asks for a file before its pack is due.
add_test(NAME web_packs_cover_each_screen
  COMMAND ${BW_PYTHON} ${CMAKE_SOURCE_DIR}/tools/page_packs.py --assets ${BW_PAGE_ASSET_DIR} --out ${BW_SITE_DIR}
    --html ${CMAKE_SOURCE_DIR}/web/index.html --native ${BW_NATIVE_BINARY} --check)

include(web/Install.cmake)
