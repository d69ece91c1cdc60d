# The DOS toolchain's flags for each build type (dos-toolchain.cmake names
# this file as CMAKE_USER_MAKE_RULES_OVERRIDE, which CMake reads after the
# compiler's own defaults, whose -O3 or -O2 would otherwise follow the
# toolchain's -Os). Small code in every build type: it shares one 64 KB
# segment with the data and stack.
foreach(lang C CXX)
  set(CMAKE_${lang}_FLAGS_DEBUG_INIT "-g")
  set(CMAKE_${lang}_FLAGS_RELEASE_INIT "-DNDEBUG")
  set(CMAKE_${lang}_FLAGS_MINSIZEREL_INIT "-DNDEBUG")
  set(CMAKE_${lang}_FLAGS_RELWITHDEBINFO_INIT "-g -DNDEBUG")
endforeach()
