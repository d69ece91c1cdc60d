# The web page's back-end (web_backend.cpp), compiled with Emscripten: each
# program becomes a .js and a .wasm file, and kit_web_page gives it a page.
#
# The program runs on the page's one thread; Asyncify lets its blocking waits
# hand the thread back to the browser until their deadline. page.js, the
# page's side of the back-end, goes in front of the program's .js file.
target_sources(kit PRIVATE web/web_backend.cpp)
set(KIT_WEB_DIR ${CMAKE_CURRENT_LIST_DIR})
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
  "SHELL:--pre-js ${KIT_WEB_DIR}/page.js")
set_property(TARGET kit APPEND PROPERTY INTERFACE_LINK_DEPENDS ${KIT_WEB_DIR}/page.js)

# kit_web_page(TARGET TITLE): TARGET.html beside TARGET.js, a page that shows
# the program on a canvas.
function(kit_web_page target title)
  set(KIT_PAGE_PROGRAM ${target})
  set(KIT_PAGE_TITLE ${title})
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/page.html.in
                 ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${target}.html @ONLY)
endfunction()
