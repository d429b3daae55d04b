# The page installable to a phone's home screen and playable offline after
# one visit: its icons, drawn by tools/gen_icon.py from the game's own, and
# the web app manifest beside index.html; last of all the service worker,
# build-web/site/sw.js, written by tools/web_sw.py from web/sw.js with the list
# and version of every file of the site. The page registers it from
# install.js (one of the page's scripts).
set(BW_PAGE_ICONS icon-192.png icon-512.png icon-maskable-512.png apple-touch-icon.png favicon.png)
list(TRANSFORM BW_PAGE_ICONS PREPEND ${BW_SITE_DIR}/ OUTPUT_VARIABLE BW_PAGE_ICON_FILES)
add_custom_command(OUTPUT ${BW_PAGE_ICON_FILES}
  COMMAND ${BW_PYTHON} ${CMAKE_SOURCE_DIR}/tools/gen_icon.py --page ${BW_SITE_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_icon.py ${CMAKE_SOURCE_DIR}/tools/gen_common.py VERBATIM)
add_custom_command(OUTPUT ${BW_SITE_DIR}/manifest.webmanifest
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest ${BW_SITE_DIR}/manifest.webmanifest
  DEPENDS ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest VERBATIM)
add_custom_target(page_install ALL DEPENDS ${BW_PAGE_ICON_FILES} ${BW_SITE_DIR}/manifest.webmanifest)

# Run on every build, after every target that writes into the folder (a new
# one joins the add_dependencies below), so that nothing is half-written
# while the list is made; sw.js is rewritten only when the list or a file
# changed. The node programs beside the page are not of the site.
add_custom_target(page_worker ALL
  COMMAND ${BW_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web_sw.py ${BW_SITE_DIR}
    --template ${CMAKE_SOURCE_DIR}/web/sw.js
  BYPRODUCTS ${BW_SITE_DIR}/sw.js
  COMMENT "The page's service worker" VERBATIM)
add_dependencies(page_worker bramblewick_page page_site page_scripts page_install)

# The worker's list, and the icons and manifest as built.
add_test(NAME web_sw_list COMMAND ${BW_PYTHON} ${CMAKE_SOURCE_DIR}/tools/test_web_sw.py)
add_test(NAME web_page_icons COMMAND ${BW_PYTHON} ${CMAKE_SOURCE_DIR}/tools/test_page_icons.py ${BW_SITE_DIR})
