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
# The DOS kit lies in ../../pelkit/dos from here (cmake/dos-kit.cmake). In
# the kit's own tree the same file builds the DOS kit and programs
# themselves (kit/dos/CMakeLists.txt), into BUILD/kit:
#
#   cmake -S . -B build/dos -DCMAKE_TOOLCHAIN_FILE=cmake/dos-toolchain.cmake
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(PELKIT_DOS 1)
if(EXISTS "${CMAKE_CURRENT_LIST_DIR}/../kit/dos/crt0.S")
  set(PELKIT_DOS_DIR "${CMAKE_BINARY_DIR}/kit")
  get_filename_component(_pelkit_dos_include "${CMAKE_CURRENT_LIST_DIR}/../kit/dos/include"
                         ABSOLUTE)
else()
  get_filename_component(PELKIT_DOS_DIR "${CMAKE_CURRENT_LIST_DIR}/../../pelkit/dos" ABSOLUTE)
  set(_pelkit_dos_include "${PELKIT_DOS_DIR}/include")
  # The package that came with this toolchain, wherever CMAKE_PREFIX_PATH points.
  set(pelkit_DIR "${CMAKE_CURRENT_LIST_DIR}" CACHE PATH "The pelkit package of the DOS toolchain")
endif()

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
# Without a C library of the machine's to link, the compiler checks build
# libraries only.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# The machine's own CFLAGS, CXXFLAGS and LDFLAGS (a package build's
# hardening, say) are for its programs, not for 16-bit code: CMake would put
# them in front of these.
foreach(variable CFLAGS CXXFLAGS ASMFLAGS LDFLAGS)
  unset(ENV{${variable}})
endforeach()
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
# Assembly (the start-up code, and any a program brings) for the same mode.
set(CMAKE_ASM_FLAGS_INIT "-m16")
# The flags of each build type, after the compiler's defaults.
set(CMAKE_USER_MAKE_RULES_OVERRIDE ${CMAKE_CURRENT_LIST_DIR}/dos-flags.cmake)
execute_process(COMMAND gcc -print-file-name=include OUTPUT_VARIABLE _pelkit_gcc_include
                OUTPUT_STRIP_TRAILING_WHITESPACE)
set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES ${_pelkit_dos_include} ${_pelkit_gcc_include})
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${_pelkit_dos_include} ${_pelkit_gcc_include})

# The link: dos-link.cmake runs ld and, when a symbol is missing, says
# which; an executable named NAME.COM (pelkit_program) is written as the
# .COM file, its ELF image beside it as NAME.COM.elf.
find_program(PELKIT_DOS_LD NAMES ld)
find_program(PELKIT_DOS_OBJCOPY NAMES objcopy)
foreach(lang C CXX)
  set(CMAKE_${lang}_LINK_EXECUTABLE
    "\"${CMAKE_COMMAND}\" \"-DLD=${PELKIT_DOS_LD}\" \"-DOBJCOPY=${PELKIT_DOS_OBJCOPY}\" \"-DDOS_DIR=${PELKIT_DOS_DIR}\" -DOUT=<TARGET> -DTARGET=<TARGET_NAME> -P \"${CMAKE_CURRENT_LIST_DIR}/dos-link.cmake\" -- <LINK_FLAGS> <OBJECTS> <LINK_LIBRARIES>")
endforeach()
