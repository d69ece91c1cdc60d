# What `cmake --install` puts where: the programs, the two libraries, their
# public headers (in include/pelkit/, included by bare name through the
# flags), a CMake package (find_package(pelkit CONFIG)), one pkg-config
# module, the reference and the example. The window back-end's module is
# installed by kit/. The test hooks and the kit's inside are not installed.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(PELKIT_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/pelkit)
get_target_property(kit_type kit TYPE)
if(kit_type STREQUAL "STATIC_LIBRARY")
  set(PELKIT_STATIC 1)
else()
  set(PELKIT_STATIC 0)
  set_target_properties(kit toolkit PROPERTIES
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  # Installed programs find the libraries beside their own prefix.
  set_target_properties(ticker hotspots form PROPERTIES
    INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
endif()

install(TARGETS ticker hotspots form RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS kit toolkit EXPORT pelkit-targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pelkit)
install(FILES kit/include/fg.h toolkit/toolkit.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pelkit)

install(EXPORT pelkit-targets NAMESPACE pelkit:: DESTINATION ${PELKIT_CMAKE_DIR})
configure_package_config_file(cmake/pelkitConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/pelkitConfig.cmake INSTALL_DESTINATION ${PELKIT_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/pelkitConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/pelkitConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/pelkitConfigVersion.cmake
        DESTINATION ${PELKIT_CMAKE_DIR})

# pkg-config: the folders are taken from where the .pc file lies, so the
# module holds wherever the prefix is installed. A static kit brings its
# dependencies and the C++ run-time along in plain --libs, so that a C
# program links with `cc` either way; a shared one names them for --static.
file(RELATIVE_PATH PC_PREFIX_FROM_PCFILEDIR
  /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" PC_PREFIX_FROM_PCFILEDIR "${PC_PREFIX_FROM_PCFILEDIR}")
set(PC_DL_LIBS)
foreach(lib ${CMAKE_DL_LIBS})
  string(APPEND PC_DL_LIBS " -l${lib}")
endforeach()
if(PELKIT_STATIC)
  set(PC_REQUIRES libpng)
  set(PC_REQUIRES_PRIVATE)
  # The run-time path names the window module's folder, where the kit in the
  # program looks last (see pelkitConfig.cmake.in).
  set(PC_LIBS "-lgif -lstdc++ -lm${PC_DL_LIBS} -Wl,-rpath,\${libdir}/pelkit")
  set(PC_LIBS_PRIVATE)
else()
  set(PC_REQUIRES)
  set(PC_REQUIRES_PRIVATE libpng)
  set(PC_LIBS)
  set(PC_LIBS_PRIVATE "-lgif -lstdc++ -lm${PC_DL_LIBS}")
endif()
configure_file(cmake/pelkit.pc.in ${CMAKE_CURRENT_BINARY_DIR}/pelkit.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/pelkit.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(FILES docs/kit.md README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES examples/hello/CMakeLists.txt examples/hello/hello.c examples/hello/hello.cpp
              examples/hello/expected.png
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/hello)

# The Debian package: everything above, under /usr. Its run-time
# dependencies come from the libraries the installed files link (SDL2's
# through the window module, libpng's and giflib's through the programs);
# libpng-dev and libgif-dev are what a program built against the static
# library needs besides.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelkit)
set(CPACK_PACKAGE_VENDOR pelkit)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
  "Programs written against the pelkit graphics operations, in C or C++, run
in an SDL2 window or headless on a virtual clock with scripted input and
captured frames. With the example programs ticker, hotspots and form, the
static libraries, the headers, the CMake and pkg-config package files and
the reference.")
set(CPACK_PACKAGE_CONTACT "pelkit developers <pelkit@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libpng-dev, libgif-dev")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "pkg-config, cmake")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
