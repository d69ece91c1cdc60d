#!/usr/bin/env bash
# Installs the build into a fresh prefix, as `cmake --install BUILD --prefix
# P` would for a user, checks that the public headers and nothing private
# went in, then builds the installed example against that prefix both ways
# and runs it headless (example_check.sh). The prefix's name holds a space,
# which every flag and folder pkg-config gives must keep.
#
# Usage: prefix_test.sh BUILD-DIR WORK-DIR
set -euo pipefail
build=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
prefix="$work/pre fix"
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
wanted=(bin/pelkit-ticker bin/pelkit-hotspots bin/pelkit-form lib/pkgconfig/pelkit.pc
        lib/cmake/pelkit/pelkitConfig.cmake share/doc/pelkit/README.md share/doc/pelkit/docs/kit.md
        share/man/man1/pelkit-ticker.1 share/man/man1/pelkit-hotspots.1 share/man/man1/pelkit-form.1
        share/man/man3/pelkit.3)
[ "$window" = 0 ] || wanted+=(lib/pelkit/pelkit-window.so)
for f in "${wanted[@]}"; do
  [ -f "$prefix/$f" ] || fail "$f is missing"
done
ls "$prefix"/lib/libpelkit.* "$prefix"/lib/libpelkit-toolkit.* >/dev/null || fail "a library is missing"
! grep -q 'testing\|kit/src' "$work/installed.txt" || fail "the test hooks were installed"
# The README and the reference come with every picture they show, where
# their links point.
doc=$prefix/share/doc/pelkit
for md in README.md docs/kit.md; do
  for picture in $(grep -o '](\([^)]*\.\(png\|gif\)\))' "$doc/$md" | sed 's/^](\(.*\))$/\1/'); do
    [ -f "$(dirname "$doc/$md")/$picture" ] || fail "$md shows $picture, which is not installed beside it"
  done
done

# One version everywhere: fg.h's macros, the CMake package's and
# pkg-config's.
header_version=$(printf '#include "fg.h"\nPELKIT_VERSION_MAJOR.PELKIT_VERSION_MINOR.PELKIT_VERSION_PATCH\n' |
  cc -E -P -I "$prefix/include/pelkit" - | tail -1 | tr -d ' ')
cmake_version=$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' "$prefix/lib/cmake/pelkit/pelkitConfigVersion.cmake")
pc_version=$(PKG_CONFIG_PATH=$prefix/lib/pkgconfig pkg-config --modversion pelkit)
# pkg-config names the prefix as it is: its folders as they are, its flags
# escaped so that a shell reads each as one word; and it asks for none of the
# libraries the kit loads at run time.
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
[ "$(pkg-config --variable=libdir pelkit)" = "$prefix/lib" ] ||
  fail "pkg-config gives libdir $(pkg-config --variable=libdir pelkit), not $prefix/lib"
for how in "" --static; do
  flags=$(pkg-config --cflags --libs $how pelkit)
  eval "words=($flags)"
  [ "${words[0]}" = "-I$prefix/include/pelkit" ] && [ "${words[1]}" = "-L$prefix/lib" ] ||
    fail "pkg-config $how gives flags a shell splits: $flags"
  ! grep -qE -- '-l(png|gif|SDL)' <<<"$flags" ||
    fail "pkg-config $how asks for a loaded library: $flags"
done
echo "versions: fg.h $header_version, CMake $cmake_version, pkg-config $pc_version"
[[ "$header_version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "fg.h gives no version: $header_version"
[ "$header_version" = "$cmake_version" ] && [ "$header_version" = "$pc_version" ] ||
  fail "the versions differ"

# An installed program runs from the prefix.
printf '80 key Enter\n' >"$work/in.txt"
env -u DISPLAY -u WAYLAND_DISPLAY KIT_VIDEO=headless KIT_INPUT="$work/in.txt" \
  "$prefix/bin/pelkit-ticker" ||
  fail "the installed pelkit-ticker ended with status $?"

"$here/../support/example_check.sh" "$prefix/share/doc/pelkit/examples/hello" "$work/example" "$prefix"

# And in a window: the installed ticker, and the example built both ways
# against this prefix, which the build was not configured for; each finds
# the window module the install put there.
[ "$window" = 1 ] || exit 0
status=0
LD_LIBRARY_PATH="$prefix/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" python3 \
  "$here/../support/window_check.py" "$prefix/bin/pelkit-ticker" "$work/example/cmake/hello" \
  "$work/example/hello-pc" "$work/example/hello-cpp-pc" || status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 77 ] || fail "an installed program did not run in a window"
