# The web kit's install: what `cmake --install` of the Emscripten build puts
# into a prefix of its own (./dev web --install PREFIX), so that a user's
# project built with `emcmake cmake -DCMAKE_PREFIX_PATH=PREFIX` finds
# pelkit::kit and pelkit::toolkit compiled to WebAssembly, with the link
# options the page needs (kit/web/web.cmake), and pelkit_program makes its
# page from the template installed here. The page's script page.js and its
# template lie beside the CMake package, and so do the list of functions
# that asyncify leaves alone (kit/web/web.cmake) and the script that
# shrinks a program's script (kit/web/minify.js). All in component dev.
include(CMakePackageConfigHelpers)

set(PELKIT_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/pelkit)
install(TARGETS kit toolkit EXPORT pelkit-targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pelkit)
install(FILES kit/include/fg.h toolkit/toolkit.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pelkit
        COMPONENT dev)
install(EXPORT pelkit-targets NAMESPACE pelkit:: DESTINATION ${PELKIT_CMAKE_DIR} COMPONENT dev)
# The page's side of the kit goes in front of every program's script; the
# page shows the program.
install(FILES kit/web/page.js kit/web/page.html.in kit/web/asyncify-remove.txt kit/web/minify.js
              cmake/pelkitProgram.cmake
        DESTINATION ${PELKIT_CMAKE_DIR} COMPONENT dev)

# The package file the host's install writes, without the host's libraries
# a static kit brings along there (the web kit has neither libpng, giflib
# nor a window module).
set(PELKIT_STATIC 0)
configure_package_config_file(cmake/pelkitConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/pelkitConfig.cmake INSTALL_DESTINATION ${PELKIT_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/pelkitConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/pelkitConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/pelkitConfigVersion.cmake
        DESTINATION ${PELKIT_CMAKE_DIR} COMPONENT dev)

# The example a program starts from, as the host's install has it.
install(FILES examples/hello/CMakeLists.txt examples/hello/hello.c examples/hello/hello.cpp
              examples/hello/expected.png
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/hello COMPONENT dev)
