#!/usr/bin/env bash
# The libraries built shared (BUILD_SHARED_LIBS=ON), installed into a fresh
# prefix and used as prefix_test.sh uses the static ones; their exported
# symbols against the headers (symbols_test.py); and the build's uninstall
# target (uninstall_test.sh).
#
# Usage: shared_test.sh SOURCE-DIR WORK-DIR
set -euo pipefail
src=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" && mkdir -p "$work"
cmake -S "$src" -B "$work/build" -DBUILD_SHARED_LIBS=ON -DBUILD_TESTING=OFF -DKIT_WITH_DOS=OFF \
  -DCMAKE_BUILD_TYPE=Release >"$work/build.log" || { cat "$work/build.log"; exit 1; }
cmake --build "$work/build" >>"$work/build.log" || { cat "$work/build.log"; exit 1; }
"$here/prefix_test.sh" "$work/build" "$work/install"
prefix="$work/install/pre fix"
ls "$prefix/lib/libpelkit.so" "$prefix/lib/libpelkit-toolkit.so" >/dev/null
# The shared libraries export what their headers declare, and no more.
python3 "$here/symbols_test.py" "$prefix/include/pelkit/fg.h" "$prefix/lib/libpelkit.so" \
  "$prefix/include/pelkit/toolkit.h" "$prefix/lib/libpelkit-toolkit.so"
# This build is the test's own, so uninstalling its install touches no other.
"$here/uninstall_test.sh" "$work/build" "$work/uninstall"
