#!/usr/bin/env bash
# Installs the build into a fresh prefix, as `cmake --install BUILD --prefix
# P` would for a user, checks that the public headers and nothing private
# went in, then builds the installed example against that prefix both ways
# and runs it headless (example_check.sh).
#
# Usage: prefix_test.sh BUILD-DIR WORK-DIR
set -euo pipefail
build=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
prefix="$work/prefix"
# A build without the window back-end installs no window module, and its
# programs open no window.
window=1
grep -qx 'KIT_WITH_SDL:BOOL=OFF' "$build/CMakeCache.txt" && window=0

rm -rf "$work" && mkdir -p "$work"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
(cd "$prefix" && find . -type f | sed 's|^\./||' | sort) >"$work/installed.txt"
echo "== installed into $prefix:"
cat "$work/installed.txt"

fail() { echo "prefix_test: $*" >&2; exit 1; }
headers=$(cd "$prefix/include/pelkit" && ls)
[ "$headers" = "$(printf 'fg.h\ntoolkit.h')" ] || fail "include/pelkit/ holds $headers, not fg.h and toolkit.h alone"
wanted=(bin/ticker bin/hotspots bin/form lib/pkgconfig/pelkit.pc lib/cmake/pelkit/pelkitConfig.cmake
        share/doc/pelkit/kit.md)
[ "$window" = 0 ] || wanted+=(lib/pelkit/pelkit-window.so)
for f in "${wanted[@]}"; do
  [ -f "$prefix/$f" ] || fail "$f is missing"
done
ls "$prefix"/lib/libpelkit.* "$prefix"/lib/libpelkit-toolkit.* >/dev/null || fail "a library is missing"
! grep -q 'testing\|kit/src' "$work/installed.txt" || fail "the test hooks were installed"

# An installed program runs from the prefix.
printf '80 key Enter\n' >"$work/in.txt"
env -u DISPLAY -u WAYLAND_DISPLAY KIT_VIDEO=headless KIT_INPUT="$work/in.txt" "$prefix/bin/ticker" ||
  fail "the installed ticker ended with status $?"

"$here/../support/example_check.sh" "$prefix/share/doc/pelkit/examples/hello" "$work/example" "$prefix"

# And in a window: the installed ticker, and the example built both ways
# against this prefix, which the build was not configured for; each finds
# the window module the install put there.
[ "$window" = 1 ] || exit 0
status=0
LD_LIBRARY_PATH="$prefix/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" python3 "$here/../support/window_check.py" "$prefix/bin/ticker" "$work/example/cmake/hello" \
  "$work/example/hello-pc" "$work/example/hello-cpp-pc" || status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 77 ] || fail "an installed program did not run in a window"
