# The rules every build shares (kit/core/), each tested on its own.
kit_test(core_draw_test ${CMAKE_CURRENT_LIST_DIR}/core_draw_test.cpp)
kit_test(core_modes_test ${CMAKE_CURRENT_LIST_DIR}/core_modes_test.cpp)
kit_test(core_clock_test ${CMAKE_CURRENT_LIST_DIR}/core_clock_test.cpp)
kit_test(core_shapes_test ${CMAKE_CURRENT_LIST_DIR}/core_shapes_test.cpp)
