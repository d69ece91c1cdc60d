kit_test(hotspots_regions_test hotspots_regions_test.cpp LIBS hotspots_regions)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME hotspots_program_test
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/hotspots_program_test.py
                 ${PROGRAM_DIR}/hotspots -v)
