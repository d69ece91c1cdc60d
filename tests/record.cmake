find_package(GIF REQUIRED)
kit_test(record_test record_test.cpp LIBS GIF::GIF)
target_compile_definitions(record_test PRIVATE PROGRAM_DIR="${PROGRAM_DIR}"
                                               SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(record_test ticker hotspots form)

# The README's pictures, rendered again, must be the committed ones.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME docs_pictures
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/docs_pictures_test.py
                 --bin ${PROGRAM_DIR} --source ${PROJECT_SOURCE_DIR}
                 --out ${CMAKE_CURRENT_BINARY_DIR}/docs_pictures)

# Recording in the window ends cleanly on every way a program ends: one
# test a row of the table of endings, each on its own Xvfb server.
if(KIT_WITH_SDL)
  foreach(ending key esc close_scrolling close_waiting sigint sigterm sighup key_recording_close)
    add_test(NAME e2e_record_window_${ending}
             COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/e2e_record_window_test.py
                     --bin ${PROGRAM_DIR} ${ending})
    set_tests_properties(e2e_record_window_${ending} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
  endforeach()
endif()
