# The kit for MinGW users: what `cmake --install` of the Windows build puts
# into a prefix of its own (./dev windows zips it), so that a user's project
# configured with the toolchain file installed here
# (PREFIX/lib/cmake/pelkit/mingw-toolchain.cmake) finds pelkit::kit and
# pelkit::toolkit as static libraries for 64-bit Windows, and
# pelkit_program(TARGET) as every build has it. All in component dev.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(PELKIT_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/pelkit)
install(TARGETS kit toolkit EXPORT pelkit-targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pelkit)
install(FILES kit/include/fg.h toolkit/toolkit.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pelkit
        COMPONENT dev)
install(EXPORT pelkit-targets NAMESPACE pelkit:: DESTINATION ${PELKIT_CMAKE_DIR} COMPONENT dev)
install(FILES cmake/pelkitProgram.cmake cmake/mingw-toolchain.cmake
        DESTINATION ${PELKIT_CMAKE_DIR} COMPONENT dev)

# The package file as the web kit's: the kit is C++ inside, which the
# exported targets say, so CMake links a C program with the C++ compiler;
# there is no window module to find (the window is in the kit).
set(PELKIT_STATIC 0)
configure_package_config_file(cmake/pelkitConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/pelkitConfig.cmake INSTALL_DESTINATION ${PELKIT_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/pelkitConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/pelkitConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/pelkitConfigVersion.cmake
        DESTINATION ${PELKIT_CMAKE_DIR} COMPONENT dev)

# The example a program starts from, the README and the reference.
install(FILES examples/hello/CMakeLists.txt examples/hello/hello.c examples/hello/hello.cpp
              examples/hello/expected.png
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/hello COMPONENT dev)
install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT dev)
install(FILES docs/kit.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs COMPONENT dev)
