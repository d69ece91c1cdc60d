# The DOS build in DOSBox, against the headless executables.
if(TARGET dos_programs)
  kit_test(dos_programs_test dos_programs_test.cpp)
  target_compile_definitions(dos_programs_test PRIVATE PROGRAM_DIR="${PROGRAM_DIR}"
                                                       DOS_DIR="${DOS_DIR}")
  add_dependencies(dos_programs_test dos_programs ticker hotspots form)
endif()
