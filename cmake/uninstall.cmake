# Removes the files an install of this build put in place, as listed in its
# install_manifest.txt (with DESTDIR, if the install had one), and then the
# folders below the install's prefix that are pelkit's own (their path below
# the prefix names pelkit, as include/pelkit/ and share/doc/pelkit/examples/)
# and are left empty. Files it did not install stay, and so do the folders
# that hold them; include/, share/man/ and the like are everyone's.
#
#   cmake -DMANIFEST=BUILD/install_manifest.txt -DPREFIX_FILE=BUILD/install_prefix.txt -P uninstall.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT EXISTS "${MANIFEST}")
  message(STATUS "Nothing to remove: ${MANIFEST} is missing (cmake --install writes it)")
  return()
endif()
file(STRINGS "${MANIFEST}" files)
set(prefix)
if(EXISTS "${PREFIX_FILE}")
  file(READ "${PREFIX_FILE}" prefix)
endif()

set(folders)
foreach(f IN LISTS files)
  if(IS_SYMLINK "${f}" OR EXISTS "${f}")
    message(STATUS "Removing ${f}")
    file(REMOVE "${f}")
    get_filename_component(folder "${f}" DIRECTORY)
    list(APPEND folders "${folder}")
  endif()
endforeach()

if(prefix)
  list(REMOVE_DUPLICATES folders)
  foreach(folder IN LISTS folders)
    while(TRUE)
      string(FIND "${folder}/" "${prefix}/" at)
      if(NOT at EQUAL 0)
        break()
      endif()
      file(RELATIVE_PATH below "${prefix}" "${folder}")
      file(GLOB left LIST_DIRECTORIES true "${folder}/*" "${folder}/.*")
      if(NOT below MATCHES "pelkit" OR left OR NOT IS_DIRECTORY "${folder}")
        break()
      endif()
      file(REMOVE_RECURSE "${folder}")
      get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
  endforeach()
endif()
file(REMOVE "${MANIFEST}" "${PREFIX_FILE}")
