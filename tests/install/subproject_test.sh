#!/usr/bin/env bash
# pelkit inside another project's build, as a C/C++ user would take it in:
#   - kit/ alone through add_subdirectory, window back-end included;
#   - the whole tree through add_subdirectory, which leaves the tests out;
#   - the tree on its own with BUILD_TESTING=OFF.
# None of them may need GoogleTest, so it is made unfindable for all three.
#
# Usage: subproject_test.sh SOURCE-DIR WORK-DIR
set -euo pipefail
src=$(cd "$1" && pwd) work=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" && mkdir -p "$work"
no_gtest=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_BUILD_TYPE=Release)
fail() { echo "subproject_test: $*" >&2; exit 1; }

echo "== the tree with BUILD_TESTING=OFF"
cmake -S "$src" -B "$work/tree" -DBUILD_TESTING=OFF -DKIT_WITH_DOS=OFF "${no_gtest[@]}" >"$work/tree.log" ||
  { cat "$work/tree.log"; fail "the tree does not configure without GoogleTest"; }

echo "== kit/ alone"
mkdir -p "$work/kit-alone"
cat >"$work/kit-alone/CMakeLists.txt" <<EOT
cmake_minimum_required(VERSION 3.20)
project(kit_alone LANGUAGES C CXX)
add_subdirectory($src/kit pelkit)
add_executable(box box.c)
target_link_libraries(box PRIVATE pelkit::kit)
EOT
cat >"$work/kit-alone/box.c" <<'EOT'
#include "fg.h"
int main(void) {
  int old = fg_getmode();
  if (!fg_testmode(19, 1)) return 1;
  fg_setmode(19);
  fg_setcolor(40);
  fg_rect(100, 219, 50, 149);
  fg_waitkey();
  fg_setmode(old);
  return 0;
}
EOT
cmake -S "$work/kit-alone" -B "$work/kit-alone/build" "${no_gtest[@]}" >"$work/kit-alone.log" ||
  { cat "$work/kit-alone.log"; fail "kit/ alone does not configure"; }
cmake --build "$work/kit-alone/build" >>"$work/kit-alone.log" ||
  { cat "$work/kit-alone.log"; fail "kit/ alone does not build"; }
[ -n "$(find "$work/kit-alone/build" -name pelkit-window.so)" ] || fail "kit/ alone built no window module"
printf '1 key Esc\n' >"$work/in.txt"
env -u DISPLAY -u WAYLAND_DISPLAY KIT_VIDEO=headless KIT_INPUT="$work/in.txt" "$work/kit-alone/build/box" ||
  fail "the program over kit/ alone ended with status $?"
status=0
python3 "$here/../support/window_check.py" "$work/kit-alone/build/box" || status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 77 ] || fail "the program over kit/ alone did not run in a window"

echo "== the whole tree, tests on in the project that takes it in"
mkdir -p "$work/tree-inside"
cat >"$work/tree-inside/CMakeLists.txt" <<EOT
cmake_minimum_required(VERSION 3.20)
project(tree_inside LANGUAGES C CXX)
include(CTest)
add_subdirectory($src pelkit)
add_executable(hello $src/examples/hello/hello.c)
target_link_libraries(hello PRIVATE pelkit::toolkit)
EOT
cmake -S "$work/tree-inside" -B "$work/tree-inside/build" -DKIT_WITH_DOS=OFF "${no_gtest[@]}" \
  >"$work/tree-inside.log" || { cat "$work/tree-inside.log"; fail "the tree inside a project does not configure"; }
cmake --build "$work/tree-inside/build" --target hello >>"$work/tree-inside.log" ||
  { cat "$work/tree-inside.log"; fail "the tree inside a project does not build"; }
printf '5 shot shot.png\n6 key Esc\n' >"$work/in.txt"
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY KIT_VIDEO=headless KIT_INPUT=in.txt \
  "$work/tree-inside/build/hello")
differ=$(compare -metric AE "$work/shot.png" "$src/examples/hello/expected.png" null: 2>&1 || true)
echo "hello inside another project: $differ pixels differ from expected.png"
[ "$differ" = 0 ]
echo "subproject_test: kit/ alone and the whole tree build inside another project, without GoogleTest"
