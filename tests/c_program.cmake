# A C program over the public headers, built by the C compiler as C99 with
# the pedantic warnings as errors.
add_executable(c_program c_program.c)
target_link_libraries(c_program PRIVATE toolkit kit)
set_target_properties(c_program PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
target_compile_options(c_program PRIVATE -pedantic-errors -Werror)
add_test(NAME c_program COMMAND c_program)
set_tests_properties(c_program PROPERTIES TIMEOUT 60
  ENVIRONMENT "KIT_VIDEO=headless;KIT_INPUT=${CMAKE_CURRENT_SOURCE_DIR}/c_program.script")

# A C program that meets the kit's endings: calls after the kit has ended,
# and waits for input no window can give (c_endings_test.py runs it).
add_executable(c_endings c_endings.c)
target_link_libraries(c_endings PRIVATE kit)
set_target_properties(c_endings PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
target_compile_options(c_endings PRIVATE -pedantic-errors -Werror)
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME c_endings
           COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/c_endings_test.py
                   --bin $<TARGET_FILE_DIR:c_endings>)
  set_tests_properties(c_endings PROPERTIES TIMEOUT 120)
  if(KIT_WITH_SDL)
    add_test(NAME c_endings_window
             COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/c_endings_test.py
                     --bin $<TARGET_FILE_DIR:c_endings> --window)
    set_tests_properties(c_endings_window PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
  endif()
endif()
