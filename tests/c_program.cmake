# A C program over the public headers, built by the C compiler as C99 with
# the pedantic warnings as errors.
add_executable(c_program c_program.c)
set_target_properties(c_program PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TEST_BIN_DIR})
target_link_libraries(c_program PRIVATE toolkit kit)
set_target_properties(c_program PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
target_compile_options(c_program PRIVATE -pedantic-errors -Werror)
add_test(NAME c_program COMMAND c_program)
set_tests_properties(c_program PROPERTIES TIMEOUT 60
  ENVIRONMENT "KIT_VIDEO=headless;KIT_INPUT=${CMAKE_CURRENT_SOURCE_DIR}/c_program.script")
