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
add_executable(web_decimal_text tests/web/decimal_text_main.cpp platform/engine/DecimalText.cpp)
target_include_directories(web_decimal_text PRIVATE platform/engine tests/engine)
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
