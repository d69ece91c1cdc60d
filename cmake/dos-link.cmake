# Links a DOS program's image (dos-toolchain.cmake's link rule): crt0.o
# first, then the program's objects and libraries, then the DOS kit's small
# C library, laid out by com.ld, which also stops a program too big for its
# segment. A symbol that none of them defines ends the link with a note
# that names it and says where it is missing.
#
#   cmake -DLD=ld -DOBJCOPY=objcopy -DDOS_DIR=DIR -DOUT=FILE -DTARGET=NAME -P dos-link.cmake \
#         -- ARGUMENTS...
set(arguments)
set(after_dashes OFF)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(after_dashes)
    set(a "${CMAKE_ARGV${i}}")
    # Options meant for the compiler's driver go to ld as they are.
    if(a MATCHES "^-Wl,(.*)$")
      string(REPLACE "," ";" a "${CMAKE_MATCH_1}")
    endif()
    list(APPEND arguments ${a})
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(after_dashes ON)
  endif()
endforeach()

execute_process(COMMAND ${LD} --help OUTPUT_VARIABLE help ERROR_QUIET)
set(quiet)
if(help MATCHES "--no-warn-rwx-segments")
  # A .COM program is one segment, code and data alike.
  set(quiet --no-warn-rwx-segments)
endif()
# A .COM file is the image's bytes alone, as DOS loads them at 100h.
set(image ${OUT})
if(OUT MATCHES "\\.COM$")
  set(image ${OUT}.elf)
  file(REMOVE ${OUT})
endif()
execute_process(
  COMMAND ${LD} -m elf_i386 -nostdlib ${quiet} --gc-sections -T ${DOS_DIR}/com.ld -o ${image}
          ${DOS_DIR}/crt0.o --start-group ${arguments} ${DOS_DIR}/libc.a --end-group
  RESULT_VARIABLE status ERROR_VARIABLE errors)
if(status EQUAL 0)
  if(NOT image STREQUAL OUT)
    execute_process(COMMAND ${OBJCOPY} -O binary ${image} ${OUT} COMMAND_ERROR_IS_FATAL ANY)
  endif()
  return()
endif()
message("${errors}")
string(REGEX MATCHALL "undefined reference to `[^']+'" missing "${errors}")
list(TRANSFORM missing REPLACE "undefined reference to `([^']+)'" "\\1")
list(REMOVE_DUPLICATES missing)
set(program ${TARGET})
if(missing)
  list(JOIN missing ", " names)
  message(FATAL_ERROR "${program} calls what the DOS build does not have: ${names}. A DOS "
    "program has the kit's fg_ operations, the toolkit's routines and the DOS kit's small C "
    "library (printf, fprintf, puts, stdout and stderr, exit, atexit, abs, the string and memory "
    "routines, stat) and nothing else: no heap and no files.")
endif()
message(FATAL_ERROR "${program}: the DOS link failed (status ${status})")
