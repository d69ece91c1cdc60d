kit_test(dialogs_input_test dialogs_input_test.cpp LIBS toolkit)
