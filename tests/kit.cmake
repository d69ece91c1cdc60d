kit_test(kit_tables_test kit_tables_test.cpp)
kit_test(kit_adapter_test kit_adapter_test.cpp)
kit_test(kit_input_test kit_input_test.cpp)
kit_test(kit_script_test kit_script_test.cpp)
kit_test(kit_trace_test kit_trace_test.cpp)
kit_test(kit_frames_test kit_frames_test.cpp)
kit_test(kit_keytable_test kit_keytable_test.cpp)
kit_test(backend_present_test backend/present_test.cpp)
kit_test(backend_scale_test backend/scale_test.cpp)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME kit_settings_test
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/kit_settings_test.py
                 ${PROGRAM_DIR} -v)
kit_test(kit_signals_test kit_signals_test.cpp)
