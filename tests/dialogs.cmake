kit_test(dialogs_input_test dialogs_input_test.cpp LIBS toolkit)
kit_test(dialogs_help_test dialogs_help_test.cpp LIBS toolkit)
kit_test(dialogs_editor_test dialogs_editor_test.cpp LIBS toolkit)
