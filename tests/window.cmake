# The window back-end: its pure pieces under GoogleTest, and the real ticker in
# a window on a private Xvfb server (skipped, status 77, without Xvfb or
# xdotool).
if(KIT_WITH_SDL)
  find_package(SDL2 REQUIRED)
  kit_test(sdl_keymap_test sdl_keymap_test.cpp $<TARGET_OBJECTS:kit_window_parts> LIBS SDL2::SDL2)
  kit_test(sdl_layout_test sdl_layout_test.cpp LIBS SDL2::SDL2)

  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    foreach(case picture keys fullscreen storm size close signals display_lost idle no_display)
      add_test(NAME e2e_window_${case}
               COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/e2e_window_test.py
                       --bin $<TARGET_FILE_DIR:ticker> --out ${CMAKE_CURRENT_BINARY_DIR}/e2e_window
                       ${case})
      set_tests_properties(e2e_window_${case} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
    endforeach()
    # The pointer storm measures how hotspots keeps up, so it runs alone; a
    # sanitized build reads X events several times slower (every allocation
    # of libxcb's and Xlib's goes through the sanitizer), so its storm is
    # slower too, still far beyond what SDL could take one crossing at a time.
    set_tests_properties(e2e_window_storm PROPERTIES RUN_SERIAL TRUE)
    if(KIT_SANITIZE)
      set_property(TEST e2e_window_storm APPEND PROPERTY ENVIRONMENT E2E_STORM_RATE=20000)
    endif()

    # A headless run maps nothing of the window; a window run loads the
    # module, and one whose module is missing or foreign says so.
    add_test(NAME window_module_test
             COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/window_module_test.py
                     $<TARGET_FILE_DIR:ticker> -v)
  endif()
endif()

# Endings at random moments (seeded; E2E_ENDINGS_RUNS and E2E_ENDINGS_SEED
# look harder): headless runs ended by signals, and the programs in a window
# ended every way a window can end.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME e2e_endings_headless
           COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/e2e_endings_test.py
                   --bin ${PROGRAM_DIR} headless)
  set_tests_properties(e2e_endings_headless PROPERTIES TIMEOUT 120)
  if(KIT_WITH_SDL)
    add_test(NAME e2e_endings_window
             COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/e2e_endings_test.py
                     --bin ${PROGRAM_DIR} window)
    set_tests_properties(e2e_endings_window PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
  endif()
endif()
