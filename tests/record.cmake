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
