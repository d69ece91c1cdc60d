# What `cmake --install` puts where: the programs with their manual pages,
# the two libraries, their public headers (in include/pelkit/, included by
# bare name through the flags), a CMake package (find_package(pelkit
# CONFIG)), one pkg-config module, the README and the reference with the
# pictures they show, and the examples. The window back-end's module is
# installed by kit/. The test hooks and the kit's inside are not installed.
#
# Each file belongs to one of three components (debian/*.install splits the
# packages finer):
#   runtime   the shared libraries and the window module (libpelkit0; what
#             names no component, as kit/'s module, lands here)
#   dev       what building a program against the kit takes (libpelkit-dev)
#   programs  pelkit-ticker, pelkit-hotspots and pelkit-form with their
#             manual pages (pelkit)
# The programs are demonstrations, not games: they go to bin/ with pages in
# section 1, and carry the project's name, so that none of them takes a
# name that another program of the system has (ticker and form have).
foreach(program ticker hotspots form)
  set_target_properties(${program} PROPERTIES OUTPUT_NAME pelkit-${program})
endforeach()
include(CMakePackageConfigHelpers)

set(PELKIT_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/pelkit)
get_target_property(kit_type kit TYPE)
if(kit_type STREQUAL "STATIC_LIBRARY")
  set(PELKIT_STATIC 1)
else()
  set(PELKIT_STATIC 0)
  set_target_properties(kit toolkit PROPERTIES
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  # Installed programs find the libraries beside their own prefix; in a
  # folder the dynamic linker searches anyway (/usr/lib/...) they need no
  # run-time path.
  if(NOT CMAKE_INSTALL_FULL_LIBDIR IN_LIST CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES)
    set_target_properties(ticker hotspots form PROPERTIES
      INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
  endif()
endif()

install(TARGETS ticker hotspots form RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
install(FILES docs/man/pelkit-ticker.1 docs/man/pelkit-hotspots.1 docs/man/pelkit-form.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)
install(TARGETS kit toolkit EXPORT pelkit-targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pelkit)
install(FILES kit/include/fg.h toolkit/toolkit.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pelkit
        COMPONENT dev)
install(FILES docs/man/pelkit.3 DESTINATION ${CMAKE_INSTALL_MANDIR}/man3 COMPONENT dev)

install(EXPORT pelkit-targets NAMESPACE pelkit:: DESTINATION ${PELKIT_CMAKE_DIR} COMPONENT dev)
configure_package_config_file(cmake/pelkitConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/pelkitConfig.cmake INSTALL_DESTINATION ${PELKIT_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/pelkitConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/pelkitConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/pelkitConfigVersion.cmake
        DESTINATION ${PELKIT_CMAKE_DIR} COMPONENT dev)

# pkg-config: one module, written when it is installed, naming the prefix
# the install puts it in (that of --prefix, without DESTDIR), as a system's
# modules do; a tree unpacked elsewhere (a package's, say) is read through
# PKG_CONFIG_SYSROOT_DIR. The folders are quoted in the flags, as
# pkg-config reads them: a prefix with a space in it comes out as one flag
# each, escaped for a shell command line or a make rule, and
# --variable=libdir as the plain folder. The kit loads libpng, giflib and
# SDL2 when a run asks for them instead of linking them, so a program needs
# none of them to link. A static kit brings the C++ run-time and the
# loader along in plain --libs, so that a C program links with `cc` either
# way; a shared one names them for --static.
set(PC_DL_LIBS)
foreach(lib ${CMAKE_DL_LIBS})
  string(APPEND PC_DL_LIBS " -l${lib}")
endforeach()
if(PELKIT_STATIC)
  # The run-time path names the window module's folder, where the kit in the
  # program looks last (see pelkitConfig.cmake.in).
  set(PC_LIBS "-lstdc++ -lm${PC_DL_LIBS} -Wl,-rpath,\"\${libdir}/pelkit\"")
  set(PC_LIBS_PRIVATE)
else()
  set(PC_LIBS)
  set(PC_LIBS_PRIVATE "-lstdc++ -lm${PC_DL_LIBS}")
endif()
# Everything but the prefix now; the prefix at install time.
set(PC_PREFIX "@PC_PREFIX@")
configure_file(cmake/pelkit.pc.in ${CMAKE_CURRENT_BINARY_DIR}/pelkit.pc.in @ONLY)
set(pc_file ${CMAKE_CURRENT_BINARY_DIR}/pelkit.pc)
install(CODE "set(PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  configure_file(\"${pc_file}.in\" \"${pc_file}\" @ONLY)" COMPONENT dev)
install(FILES ${pc_file} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT dev)

# The README and the reference lie as they do in the tree, with the
# pictures they show, so that their links hold.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT dev)
install(FILES docs/kit.md docs/ticker.gif docs/hotspots.gif docs/form.gif docs/paint.gif
              docs/slides.gif docs/web.png docs/palette-16.png docs/palette-256.png
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs COMPONENT dev)
install(FILES examples/hello/CMakeLists.txt examples/hello/hello.c examples/hello/hello.cpp
              examples/hello/expected.png
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/hello COMPONENT dev)
install(FILES examples/paint/paint.c DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/paint
        COMPONENT dev)
install(FILES examples/slides/slides.c examples/slides/make_slides.c examples/slides/SLIDE1.PCX
              examples/slides/SLIDE2.PCX examples/slides/SLIDE3.PCX examples/slides/SLIDE4.PCX
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/slides COMPONENT dev)

# `cmake --build BUILD --target uninstall` removes what the last
# `cmake --install` of this build put there (install_manifest.txt), and the
# folders of pelkit's own it leaves empty below the prefix that install
# used (which --prefix may have changed, so the install notes it).
install(CODE "file(WRITE \"${CMAKE_BINARY_DIR}/install_prefix.txt\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")"
        COMPONENT runtime)
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -DPREFIX_FILE=${CMAKE_BINARY_DIR}/install_prefix.txt
          -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake
  COMMENT "Removing what cmake --install put in place"
  VERBATIM)

# pelkit_program(TARGET), which the package gives a user's project, and the
# DOS kit with its toolchain (a block of its own: cmake/dos-kit.cmake).
install(FILES cmake/pelkitProgram.cmake DESTINATION ${PELKIT_CMAKE_DIR} COMPONENT dev)
include(${CMAKE_CURRENT_LIST_DIR}/dos-kit.cmake)
