# The programs as DOS .COM files in the DOS build's folder (TICKER.COM,
# HOTSPOTS.COM, FORM.COM, PAINT.COM, TUNE.COM, SLIDES.COM), made by
# pelkit_program as a user's program is, and the toolkit's library beside
# the kit's (the slide viewer's sample slides go beside it:
# examples/CMakeLists.txt).
include(${PROJECT_SOURCE_DIR}/cmake/pelkitProgram.cmake)
set_target_properties(toolkit PROPERTIES ARCHIVE_OUTPUT_DIRECTORY ${PELKIT_DOS_DIR})
foreach(program ticker hotspots form paint tune slides)
  set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  pelkit_program(${program})
endforeach()
