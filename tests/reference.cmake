# docs/kit.md in step with the kit: every declaration of the public headers
# in it as declared, its palette tables and pictures as the kit shows them.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME reference_declarations
           COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/reference_test.py
                   ${PROJECT_SOURCE_DIR}/kit/include/fg.h ${PROJECT_SOURCE_DIR}/toolkit/toolkit.h
                   ${PROJECT_SOURCE_DIR}/docs/kit.md)
endif()

kit_test(reference_palette_test reference_palette_test.cpp)
target_compile_definitions(reference_palette_test PRIVATE
  REFERENCE_MD="${PROJECT_SOURCE_DIR}/docs/kit.md")

add_executable(palette_swatches palette_swatches.c)
set_target_properties(palette_swatches PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TEST_BIN_DIR})
target_link_libraries(palette_swatches PRIVATE toolkit)
add_test(NAME reference_palette_pictures
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/palette_pictures.sh $<TARGET_FILE:palette_swatches>
                 ${PROJECT_SOURCE_DIR}/docs ${CMAKE_CURRENT_BINARY_DIR}/palette_pictures)
