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

# The game for the browser: build-web/index.html (web/index.html, as it is),
# game.js, game.wasm and game.data, the asset folder packed for the page to
# download and mount at /assets; any static host serves them as they are.
# The page carries the asset folder as tools/page_assets.py makes it: the
# same files under the same names, some encoded for a smaller download.
find_program(BW_SOX sox REQUIRED)
set(BW_PAGE_ASSET_DIR ${CMAKE_BINARY_DIR}/page-assets)
add_custom_command(OUTPUT ${BW_PAGE_ASSET_DIR}/.stamp
  COMMAND ${BW_PYTHON} ${CMAKE_SOURCE_DIR}/tools/page_assets.py ${BW_ASSET_DIR} ${BW_PAGE_ASSET_DIR} --sox ${BW_SOX}
  DEPENDS ${BW_ASSET_DIR}/.stamp ${CMAKE_SOURCE_DIR}/tools/page_assets.py VERBATIM)
add_custom_target(page_assets DEPENDS ${BW_PAGE_ASSET_DIR}/.stamp)
add_dependencies(page_assets assets)

add_executable(bramblewick_page app/PageMain.cpp)
target_link_libraries(bramblewick_page PRIVATE bw_app PkgConfig::SDL2)
add_dependencies(bramblewick_page page_assets)
set_target_properties(bramblewick_page PROPERTIES OUTPUT_NAME game SUFFIX ".js"
  LINK_DEPENDS "${BW_PAGE_ASSET_DIR}/.stamp")
target_link_options(bramblewick_page PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sEXPORTED_FUNCTIONS=_main,_bw_page_nodes
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library_functions.json"
  "SHELL:--preload-file ${BW_PAGE_ASSET_DIR}@/assets"
  "SHELL:--exclude-file ${BW_PAGE_ASSET_DIR}/.stamp")
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_BINARY_DIR}/index.html
  DEPENDS ${CMAKE_SOURCE_DIR}/web/index.html VERBATIM)
add_custom_target(page_html ALL DEPENDS ${CMAKE_BINARY_DIR}/index.html)
# The page's own scripts beside it, as they are.
file(GLOB BW_PAGE_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.js)
# But the service worker, which web/Install.cmake writes for each build.
list(FILTER BW_PAGE_SCRIPTS EXCLUDE REGEX "/sw\\.js$")
foreach(script ${BW_PAGE_SCRIPTS})
  get_filename_component(name ${script} NAME)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${script} ${CMAKE_BINARY_DIR}/${name} DEPENDS ${script} VERBATIM)
  list(APPEND BW_PAGE_SCRIPT_COPIES ${CMAKE_BINARY_DIR}/${name})
endforeach()
add_custom_target(page_scripts ALL DEPENDS ${BW_PAGE_SCRIPT_COPIES})
include(web/Install.cmake)
