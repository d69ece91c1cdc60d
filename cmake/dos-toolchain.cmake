# Builds a project's programs for DOS with the host's gcc and g++, which emit
# 16-bit code for a 386 in real mode, and its binutils: each executable is
# linked at 100h with the DOS kit's com.ld after its start-up code crt0.o,
# against the kit's small C library, and pelkit_program(TARGET) writes its
# .COM file. find_package(pelkit) then gives the DOS kit's pelkit::kit and
# pelkit::toolkit.
#
#   cmake -S . -B bd -DCMAKE_TOOLCHAIN_FILE=PREFIX/lib/cmake/pelkit/dos-toolchain.cmake \
#         -DCMAKE_PREFIX_PATH=PREFIX
#
# The DOS kit lies in ../../pelkit/dos from here (cmake/dos-kit.cmake).
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(PELKIT_DOS 1)
get_filename_component(PELKIT_DOS_DIR "${CMAKE_CURRENT_LIST_DIR}/../../pelkit/dos" ABSOLUTE)
# The package that came with this toolchain, wherever CMAKE_PREFIX_PATH points.
set(pelkit_DIR "${CMAKE_CURRENT_LIST_DIR}" CACHE PATH "The pelkit package of the DOS toolchain")

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
# Without a C library of the machine's to link, the compiler checks build
# libraries only.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# Freestanding code without what needs a run-time the DOS kit lacks, each
# function in its own section so that the link keeps only what is called;
# the headers are the DOS C library's and the compiler's own (stddef.h,
# stdarg.h, stdint.h), never the machine's. In C a call of an undeclared
# function is an error: the DOS headers declare only what exists.
set(_pelkit_dos_flags "-m16 -march=i386 -Os -ffreestanding -fno-pie -fno-asynchronous-unwind-tables \
-fno-unwind-tables -fno-stack-protector -fno-builtin -fno-tree-loop-distribute-patterns \
-mpreferred-stack-boundary=2 -ffunction-sections -fdata-sections -fno-common -nostdinc")
set(CMAKE_C_FLAGS_INIT "${_pelkit_dos_flags} -Werror=implicit-function-declaration")
set(CMAKE_CXX_FLAGS_INIT "${_pelkit_dos_flags} -fno-exceptions -fno-rtti -fno-threadsafe-statics")
# Small code by default: it shares one 64 KB segment with the data and stack.
foreach(lang C CXX)
  set(CMAKE_${lang}_FLAGS_RELEASE_INIT "-Os -DNDEBUG")
  set(CMAKE_${lang}_FLAGS_MINSIZEREL_INIT "-Os -DNDEBUG")
endforeach()
execute_process(COMMAND gcc -print-file-name=include OUTPUT_VARIABLE _pelkit_gcc_include
                OUTPUT_STRIP_TRAILING_WHITESPACE)
set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES ${PELKIT_DOS_DIR}/include ${_pelkit_gcc_include})
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${PELKIT_DOS_DIR}/include ${_pelkit_gcc_include})

# The link: dos-link.cmake runs ld and, when a symbol is missing, says which.
find_program(PELKIT_DOS_LD NAMES ld)
foreach(lang C CXX)
  set(CMAKE_${lang}_LINK_EXECUTABLE
    "\"${CMAKE_COMMAND}\" \"-DLD=${PELKIT_DOS_LD}\" \"-DDOS_DIR=${PELKIT_DOS_DIR}\" -DOUT=<TARGET> -P \"${CMAKE_CURRENT_LIST_DIR}/dos-link.cmake\" -- <LINK_FLAGS> <OBJECTS> <LINK_LIBRARIES>")
endforeach()
