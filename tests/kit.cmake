kit_test(kit_tables_test kit_tables_test.cpp)
kit_test(kit_adapter_test kit_adapter_test.cpp)
kit_test(kit_input_test kit_input_test.cpp)
kit_test(kit_script_test kit_script_test.cpp)
