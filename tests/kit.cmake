kit_test(kit_tables_test kit_tables_test.cpp)
