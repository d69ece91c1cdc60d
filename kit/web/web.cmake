# The web page's back-end (web_backend.cpp), compiled with Emscripten: each
# program becomes a .js and a .wasm file, and pelkit_program
# (cmake/pelkitProgram.cmake) gives it a page.
#
# The program runs on the page's one thread; Asyncify lets its blocking waits
# hand the thread back to the browser until their deadline. page.js, the
# page's side of the back-end, goes in front of the program's .js file.
target_sources(kit PRIVATE web/web_backend.cpp)
set(KIT_WEB_DIR ${CMAKE_CURRENT_LIST_DIR})
# Where the web kit's install puts page.js and the page's template: beside
# the CMake package (cmake/web-kit.cmake).
set(PELKIT_WEB_PAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/pelkit)
target_link_options(kit INTERFACE
  -sASYNCIFY
  # The program's call stack while it waits: the kit's operations, the
  # toolkit's dialogs and the back-end's wait; 16 KB is plenty.
  -sASYNCIFY_STACK_SIZE=16384
  # A program's end runs its exit handlers and tells the page its status.
  -sEXIT_RUNTIME=1
  -sENVIRONMENT=web
  # The canvas's picture grows with the screen it is shown on.
  -sALLOW_MEMORY_GROWTH=1
  # page.js from the tree, or from the web kit's install (cmake/web-kit.cmake).
  "SHELL:--pre-js $<BUILD_INTERFACE:${KIT_WEB_DIR}/page.js>$<INSTALL_INTERFACE:$<INSTALL_PREFIX>/${PELKIT_WEB_PAGE_DIR}/page.js>")
set_property(TARGET kit APPEND PROPERTY INTERFACE_LINK_DEPENDS
  $<BUILD_INTERFACE:${KIT_WEB_DIR}/page.js>$<INSTALL_INTERFACE:$<INSTALL_PREFIX>/${PELKIT_WEB_PAGE_DIR}/page.js>)
