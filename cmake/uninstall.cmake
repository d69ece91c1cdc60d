# Removes the files an install of this build put in place, as listed in its
# install_manifest.txt (with DESTDIR, if the install had one), and then the
# folders below the install's prefix that are pelkit's own (their path below
# the prefix names pelkit, as include/pelkit/ and share/doc/pelkit/examples/)
# and are left empty. Files it did not install stay, and so do the folders
# that hold them; include/, share/man/ and the like are everyone's.
#
# Every line of the manifest is one path, whatever characters it holds: it
# is never read as a CMake list (a `;` would split it) nor matched as a
# pattern (`[`, `*` and `?` would), and a path that does not lie below the
# prefix is left alone. (Only where cmake --install itself broke a path at
# a `;` of the prefix are its lines joined again.) A folder goes only by
# rmdir, which takes nothing but an empty folder.
#
#   cmake -DMANIFEST=BUILD/install_manifest.txt -DPREFIX_FILE=BUILD/install_prefix.txt -P uninstall.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT EXISTS "${MANIFEST}")
  message(STATUS "Nothing to remove: ${MANIFEST} is missing (cmake --install writes it)")
  return()
endif()
if(NOT EXISTS "${PREFIX_FILE}")
  message(FATAL_ERROR "${PREFIX_FILE} is missing, so which prefix ${MANIFEST} belongs to is "
                      "unknown; nothing is removed (cmake --install writes both)")
endif()
file(READ "${PREFIX_FILE}" prefix)
if(NOT prefix MATCHES "^/")
  message(FATAL_ERROR "The install's prefix \"${prefix}\" is relative, to a folder that is not "
                      "known here; nothing is removed")
endif()
# Without its last slashes: / becomes "", below which every path lies.
string(REGEX REPLACE "/+$" "" prefix "${prefix}")
file(READ "${MANIFEST}" manifest)

# True when PATH lies below the prefix: it starts with the prefix and a
# slash, and no `..` in it leads back out.
function(below_prefix path out)
  string(LENGTH "${prefix}/" n)
  string(SUBSTRING "${path}" 0 ${n} head)
  set(inside FALSE)
  if(head STREQUAL "${prefix}/" AND NOT "${path}/" MATCHES "/\\.\\.?/")
    set(inside TRUE)
  endif()
  set(${out} ${inside} PARENT_SCOPE)
endfunction()

# Removes FOLDER if it is empty, then its parent, and so on, while the
# folder is one of pelkit's own below the prefix.
function(remove_empty_folders folder)
  while(TRUE)
    below_prefix("${folder}" inside)
    if(NOT inside)
      return()
    endif()
    string(LENGTH "${prefix}" n)
    string(SUBSTRING "${folder}" ${n} -1 below)
    if(NOT below MATCHES "pelkit" OR IS_SYMLINK "${folder}" OR NOT IS_DIRECTORY "${folder}")
      return()
    endif()
    execute_process(COMMAND rmdir -- "${folder}" RESULT_VARIABLE failed ERROR_QUIET)
    if(failed)
      return()  # not empty: it holds what the install did not put there
    endif()
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endfunction()

# Takes the manifest's next line into OUT, as a string of its own.
macro(next_line out)
  string(FIND "${manifest}" "\n" end)
  if(end EQUAL -1)
    set(${out} "${manifest}")
    set(manifest "")
  else()
    string(SUBSTRING "${manifest}" 0 ${end} ${out})
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${manifest}" ${end} -1 manifest)
  endif()
endmacro()

# True when TEXT followed by `;` begins the prefix.
function(begins_prefix text out)
  string(LENGTH "${text};" n)
  string(SUBSTRING "${prefix}" 0 ${n} head)
  set(${out} FALSE PARENT_SCOPE)
  if(head STREQUAL "${text};")
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

while(NOT manifest STREQUAL "")
  next_line(f)
  # cmake --install writes the manifest as a list, an entry a line, so a `;`
  # in the prefix breaks every path there: the pieces are joined again while
  # they are the prefix's beginning.
  begins_prefix("${f}" broken)
  while(broken AND NOT manifest STREQUAL "")
    next_line(piece)
    set(f "${f};${piece}")
    begins_prefix("${f}" broken)
  endwhile()
  if(f STREQUAL "")
    continue()
  endif()
  below_prefix("${f}" inside)
  if(NOT inside)
    message(STATUS "Leaving ${f}: it is not below the install's prefix ${prefix}")
    continue()
  endif()
  if(IS_SYMLINK "${f}" OR (EXISTS "${f}" AND NOT IS_DIRECTORY "${f}"))
    message(STATUS "Removing ${f}")
    file(REMOVE "${f}")
    get_filename_component(folder "${f}" DIRECTORY)
    remove_empty_folders("${folder}")
  endif()
endwhile()
file(REMOVE "${MANIFEST}" "${PREFIX_FILE}")
