# The DOS build in DOSBox, against the headless executables.
if(TARGET dos_programs)
  # The kit's edge cases as a program, here over the headless back-end.
  add_executable(kitcheck dos/kitcheck.cpp)
  set_target_properties(kitcheck PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TEST_BIN_DIR})
  target_link_libraries(kitcheck PRIVATE kit)
  target_compile_options(kitcheck PRIVATE ${PORTABLE_FLAGS})
  kit_test(dos_programs_test dos_programs_test.cpp)
  target_compile_definitions(dos_programs_test PRIVATE PROGRAM_DIR="${PROGRAM_DIR}"
                                                       TEST_BIN_DIR="$<TARGET_FILE_DIR:kitcheck>"
                                                       DOS_DIR="${DOS_DIR}")
  add_dependencies(dos_programs_test dos_programs ticker hotspots form kitcheck)
endif()
