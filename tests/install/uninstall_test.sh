#!/usr/bin/env bash
# `cmake --build BUILD --target uninstall` takes back what `cmake --install`
# put into a fresh prefix: afterwards the prefix holds no file but the one
# the test put there itself beside the installed ones (which stays, with
# the folder that holds it), and none of pelkit's own folders is left empty.
# The same for prefixes whose names hold what a pattern or a CMake list would
# read (`[..]`, `*`, `;`) and a space, with a file of the user's beside the
# prefix that a misread path would name; and a manifest line that names a
# file outside the prefix leaves that file alone.
#
# Usage: uninstall_test.sh BUILD-DIR WORK-DIR
set -euo pipefail
build=$1 work=$2
fail() { echo "uninstall_test: $*" >&2; exit 1; }
rm -rf "$work" && mkdir -p "$work"
work=$(cd "$work" && pwd)

# uninstall_in NAME: install into WORK/NAME, uninstall, check what is left.
uninstall_in() {
  local name=$1 prefix=$work/$1 log=$work/log
  cmake --install "$build" --prefix "$prefix" >"$log" || { cat "$log"; fail "install failed"; }
  [ -f "$prefix/include/pelkit/fg.h" ] || fail "the install put no include/pelkit/fg.h into $prefix"
  # A file of the user's own, in one of pelkit's folders.
  echo "my notes" >"$prefix/share/doc/pelkit/mine.txt"
  # Files the manifest names that are not below the prefix: a line going
  # out of it by `..` and one outside it altogether.
  echo "theirs" >"$work/outside.txt"
  # (The manifest's last line has no line end.)
  printf '\n%s\n%s\n' "$prefix/../outside.txt" "$work/outside.txt" >>"$build/install_manifest.txt"

  cmake --build "$build" --target uninstall >"$log" 2>&1 ||
    { cat "$log"; fail "uninstall from $prefix failed"; }
  local left empty
  left=$(cd "$prefix" && find . \( -type f -o -type l \) | sort)
  [ "$left" = "./share/doc/pelkit/mine.txt" ] || fail "after uninstall $prefix holds: $left"
  empty=$(cd "$prefix" && find . -type d -empty -path '*pelkit*' | sort)
  [ -z "$empty" ] || fail "uninstall left these folders in $prefix empty: $empty"
  [ -f "$work/outside.txt" ] || fail "uninstall from $prefix removed $work/outside.txt, outside it"
  # Run again, it has nothing left to take back.
  cmake --build "$build" --target uninstall >"$log" 2>&1 ||
    { cat "$log"; fail "a second uninstall failed"; }
  echo "uninstall_test: uninstalled from '$name'; the user's files stayed"
}

# s;t read as a list names s, the user's file beside it.
echo "mine" >"$work/s"
for name in prefix 'p[..]q' 'a*b' 's;t' 'with space'; do
  uninstall_in "$name"
done
[ -f "$work/s" ] || fail "uninstall from s;t removed the file s beside it"
