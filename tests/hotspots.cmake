kit_test(hotspots_regions_test hotspots_regions_test.cpp LIBS hotspots_regions)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME hotspots_program_test
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/hotspots_program_test.py
                 ${PROGRAM_DIR}/hotspots -v)

# In the window on a virtual X display; skipped (77) without xvfb-run,
# xdotool or ImageMagick. xvfb-run -a can race for a display number, hence
# the lock.
if(KIT_WITH_SDL)
  add_test(NAME e2e_hotspots_window
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e_hotspots_window.sh ${PROGRAM_DIR}/hotspots)
  set_tests_properties(e2e_hotspots_window PROPERTIES
                       SKIP_RETURN_CODE 77 TIMEOUT 120 RESOURCE_LOCK x_display)
endif()
