kit_test(ticker_motion_test ticker_motion_test.cpp LIBS ticker_scroll)
kit_test(ticker_program_test ticker_program_test.cpp)
target_compile_definitions(ticker_program_test PRIVATE PROGRAM_DIR="${PROGRAM_DIR}")
add_dependencies(ticker_program_test ticker)
