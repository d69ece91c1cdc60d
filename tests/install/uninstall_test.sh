#!/usr/bin/env bash
# `cmake --build BUILD --target uninstall` takes back what `cmake --install`
# put into a fresh prefix: afterwards the prefix holds no file but the one
# the test put there itself beside the installed ones (which stays, with
# the folder that holds it), and none of pelkit's own folders is left empty.
#
# Usage: uninstall_test.sh BUILD-DIR WORK-DIR
set -euo pipefail
build=$1 work=$2
fail() { echo "uninstall_test: $*" >&2; exit 1; }
rm -rf "$work" && mkdir -p "$work"
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >"$work/install.log"
[ -f "$prefix/include/pelkit/fg.h" ] || fail "the install put no include/pelkit/fg.h into $prefix"
echo "installed: $(find "$prefix" -type f -o -type l | wc -l) files"
# A file of the user's own, in one of pelkit's folders.
echo "my notes" >"$prefix/share/doc/pelkit/notes.txt"

cmake --build "$build" --target uninstall >"$work/uninstall.log" || { cat "$work/uninstall.log"; fail "uninstall failed"; }
left=$(cd "$prefix" && find . \( -type f -o -type l \) | sort)
[ "$left" = "./share/doc/pelkit/notes.txt" ] || fail "after uninstall the prefix holds: $left"
empty=$(cd "$prefix" && find . -type d -empty -path '*pelkit*' | sort)
[ -z "$empty" ] || fail "uninstall left these folders empty: $empty"
# Run again, it has nothing left to take back.
cmake --build "$build" --target uninstall >>"$work/uninstall.log" || fail "a second uninstall failed"
echo "uninstall_test: uninstalled; the user's file stayed"
