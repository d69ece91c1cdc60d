# The DOS kit's install (component dev, in libpelkit-dev): what a user's
# project needs to build its programs for DOS from the same CMakeLists
# (dos-toolchain.cmake). In LIBDIR/pelkit/dos/: the kit and the toolkit
# built for 16-bit real mode by the tree's DOS build (libpelkit.a,
# libpelkit-toolkit.a), the small C library (libc.a) with its headers
# (include/), the start-up code crt0.o and the linker script com.ld. Beside
# the CMake package: the toolchain file with its flags and its link step,
# and the DOS kit's imported targets. fg.h and toolkit.h are the ones this
# machine's kit installs.
if(NOT TARGET dos_programs)
  return()
endif()

# The package's version file turns away a project whose pointers are not
# this machine's size; the DOS toolchain's are 4 bytes, and its project
# takes the DOS kit. (The version file runs in a scope of its own.)
set(version_file ${CMAKE_CURRENT_BINARY_DIR}/pelkitConfigVersion.cmake)
file(READ ${version_file} version_check)
set(dos_clause "# The DOS toolchain's project takes the DOS kit, whatever its pointer size.
if(PELKIT_DOS)
  set(CMAKE_SIZEOF_VOID_P \"\")
endif()
")
string(FIND "${version_check}" "${dos_clause}" at)
if(NOT at EQUAL 0)
  file(WRITE ${version_file} "${dos_clause}${version_check}")
endif()
set(PELKIT_DOS_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/pelkit/dos)
install(FILES ${DOS_DIR}/kit/libpelkit.a ${DOS_DIR}/kit/libpelkit-toolkit.a ${DOS_DIR}/kit/libc.a
              ${DOS_DIR}/kit/crt0.o kit/dos/com.ld
        DESTINATION ${PELKIT_DOS_INSTALL_DIR} COMPONENT dev)
install(DIRECTORY kit/dos/include/ DESTINATION ${PELKIT_DOS_INSTALL_DIR}/include COMPONENT dev)
configure_file(cmake/pelkit-dos-targets.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/pelkit-dos-targets.cmake
               @ONLY)
install(FILES cmake/dos-toolchain.cmake cmake/dos-flags.cmake cmake/dos-link.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/pelkit-dos-targets.cmake
        DESTINATION ${PELKIT_CMAKE_DIR} COMPONENT dev)
