# Builds for 64-bit Windows with Debian's MinGW-w64 cross compilers, so that
# each program is one .exe that runs with no DLL beside it:
#
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-toolchain.cmake
#
# The -posix compilers are the ones whose C++ library has threads and
# mutexes (the -win32 ones have neither). The C and C++ run-times and the
# threads library are linked into each program (-static): without it an
# .exe needs libwinpthread-1.dll, libstdc++-6.dll and libgcc_s_seh-1.dll
# beside it, and ends at once where they are not.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_pelkit_mingw x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${_pelkit_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_pelkit_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_pelkit_mingw}-windres)
set(CMAKE_AR ${_pelkit_mingw}-gcc-ar-posix CACHE FILEPATH "The archiver")
set(CMAKE_RANLIB ${_pelkit_mingw}-gcc-ranlib-posix CACHE FILEPATH "The archive indexer")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Libraries and headers come from the cross compiler's own tree, programs
# (Python, the code generators) from this machine. Installed with the kit
# (PREFIX/lib/cmake/pelkit/), this file has the kit's prefix searched too,
# so that find_package(pelkit) finds the kit for Windows there.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${_pelkit_mingw})
get_filename_component(_pelkit_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(EXISTS "${_pelkit_prefix}/lib/cmake/pelkit/pelkitConfig.cmake")
  list(APPEND CMAKE_FIND_ROOT_PATH "${_pelkit_prefix}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs run under Wine where tests run them on this machine.
find_program(PELKIT_WINE wine)
if(PELKIT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PELKIT_WINE})
endif()
