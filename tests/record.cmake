find_package(GIF REQUIRED)
kit_test(record_test record_test.cpp LIBS GIF::GIF)
target_compile_definitions(record_test PRIVATE PROGRAM_DIR="${PROGRAM_DIR}"
                                               SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(record_test ticker hotspots form)

