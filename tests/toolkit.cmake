kit_test(toolkit_font_test toolkit_font_test.cpp LIBS toolkit)
kit_test(toolkit_screen_test toolkit_screen_test.cpp LIBS toolkit)
