# The library as a user meets it: `cmake --install` into a fresh prefix and
# the example built against it through the CMake package and pkg-config
# (install_package, and install_shared with the libraries shared, which
# also checks their exported symbols and the uninstall target), the three
# Debian packages checked with lintian, unpacked into a folder of their own
# and used there, never installed (deb_package; skipped, status 77, without
# dpkg, lintian or a package that building them needs), the manual pages
# (manual_pages), and kit/ or the whole tree built inside
# another project (subproject). They build their own programs with the
# plain compiler, so a sanitized build leaves them out. Those that build the
# tree again say how many cores they take, so that CTest runs no more beside
# them than the machine has.
set(build_jobs 4)
if(NOT KIT_SANITIZE)
  add_test(NAME install_package
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install_test.sh ${CMAKE_BINARY_DIR}
                   ${CMAKE_CURRENT_BINARY_DIR}/install_package)
  set_tests_properties(install_package PROPERTIES TIMEOUT 300)

  add_test(NAME install_shared
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/shared_install_test.sh ${PROJECT_SOURCE_DIR}
                   ${CMAKE_CURRENT_BINARY_DIR}/install_shared)
  add_test(NAME deb_package
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/deb_test.sh $<TARGET_FILE_DIR:ticker>
                   ${CMAKE_CURRENT_BINARY_DIR}/deb_package)
  add_test(NAME subproject
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/subproject_test.sh ${PROJECT_SOURCE_DIR}
                   ${CMAKE_CURRENT_BINARY_DIR}/subproject)
  # The manual pages, as the tree holds them, render without a warning.
  add_test(NAME manual_pages
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/manpages_test.sh ${PROJECT_SOURCE_DIR}/docs/man
                   ${CMAKE_CURRENT_BINARY_DIR}/manual_pages ticker.6 hotspots.6 form.6 pelkit.3)
  set_tests_properties(manual_pages PROPERTIES SKIP_RETURN_CODE 77)
  set_tests_properties(install_shared deb_package subproject PROPERTIES
    TIMEOUT 900 SKIP_RETURN_CODE 77
    PROCESSORS ${build_jobs} ENVIRONMENT CMAKE_BUILD_PARALLEL_LEVEL=${build_jobs})
endif()
