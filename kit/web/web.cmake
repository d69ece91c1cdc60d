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
set(installed $<INSTALL_PREFIX>/${PELKIT_WEB_PAGE_DIR})
set(page_js $<BUILD_INTERFACE:${KIT_WEB_DIR}/page.js>$<INSTALL_INTERFACE:${installed}/page.js>)
set(asyncify_remove $<BUILD_INTERFACE:${KIT_WEB_DIR}/asyncify-remove.txt>)
string(APPEND asyncify_remove $<INSTALL_INTERFACE:${installed}/asyncify-remove.txt>)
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
  # The page's download, kept small: emmalloc is a third of dlmalloc's code,
  # and the kit allocates little once it runs. Asyncify instruments every
  # function that may be on the stack when a wait hands the thread back,
  # and so every function that makes an indirect call; the C and C++
  # run-times' strings, containers, allocation and formatted output never
  # wait, nor does the kit's clock, nor the calls into the system
  # (kit::platform::, kit_platform_, which call back only signal handlers
  # and folder listings that never wait either), so asyncify-remove.txt
  # (beside page.js) leaves them as they are: a fifth of the program's code.
  # Nor do the kit's own functions it names after them, which call through
  # pointers only to start the kit, to present, to hand on the page's
  # events, to record and to end by a signal; kit::instance() among them
  # keeps every drawing call uninstrumented. Only the back-end's wait_until
  # and poll sleep, reached through Kit::wait_until and Kit::poll. The
  # browser tests run the pages linked with -sASSERTIONS too, where a wait
  # that meets one of these on its stack stops the page.
  -sMALLOC=emmalloc
  "-sASYNCIFY_REMOVE=@${asyncify_remove}"
  # page.js from the tree, or from the web kit's install (cmake/web-kit.cmake).
  "SHELL:--pre-js ${page_js}")
# Built for size (MinSizeRel, as ./dev and the Debian package build it):
# -Oz, a little smaller than -Os, for the kit's code and for the
# optimizations the program's link runs (binaryen's wasm-opt among them),
# and those once more after Asyncify has instrumented the code.
target_compile_options(kit PRIVATE $<$<CONFIG:MinSizeRel>:-Oz>)
target_link_options(kit INTERFACE "$<$<CONFIG:MinSizeRel>:-Oz;-sBINARYEN_EXTRA_PASSES=-Oz>")
set_property(TARGET kit APPEND PROPERTY INTERFACE_LINK_DEPENDS ${page_js} ${asyncify_remove})
