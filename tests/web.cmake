# The programs' web pages in Debian's chromium, driven by playwright-core
# (tests/web/, whose npm packages ./dev test installs), against the headless
# back-end's frames. The pages come from the Emscripten build that ./dev test
# makes first (./dev web --no-serve); without it they are skipped (77).
set(KIT_WEB_SITE ${PROJECT_SOURCE_DIR}/build/web CACHE PATH "The built web pages the browser tests load")
find_program(NODE_EXECUTABLE NAMES node nodejs)
if(NODE_EXECUTABLE)
  foreach(case ticker hotspots form scales index endings missing)
    add_test(NAME web_${case}
             COMMAND ${NODE_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/web/pages_test.js
                     --site ${KIT_WEB_SITE} --bin ${PROGRAM_DIR} --src ${PROJECT_SOURCE_DIR}
                     --out ${CMAKE_CURRENT_BINARY_DIR}/web-output ${case})
    set_tests_properties(web_${case} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
  endforeach()
endif()
