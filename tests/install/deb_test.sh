#!/usr/bin/env bash
# The Debian packages as a user meets them, checked without installing them:
# the machine's installed packages are the same after the test as before it,
# and the test fails if they are not. It builds the packages (./dev deb,
# told to install nothing), libpelkit0, libpelkit-dev and pelkit, checks
# them with lintian, checks each one's control fields and files and
# unpacks them all into one folder that stands for the root of an install,
# has apt-get simulate installing them (which resolves their dependencies
# against the machine's package lists), runs the unpacked ticker headless
# against the tree's own ticker, builds the unpacked example against the
# unpacked package both ways and runs it (example_check.sh), and runs both
# in a window, and builds the example for DOS from the unpacked package's
# toolchain file. The unpacked shared libraries export what their headers
# declare (symbols_test.py), the manual pages render (manpages_test.sh), and
# the packages' version is the headers' and pkg-config's.
#
# Usage: deb_test.sh TREE-BIN-DIR WORK-DIR
set -euo pipefail
bin=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "deb_test: $*" >&2; exit 1; }

if ! command -v dpkg-deb >/dev/null || ! command -v dpkg-query >/dev/null; then
  echo "deb_test: skipped: no dpkg here"
  exit 77
fi
rm -rf "$2" && mkdir -p "$2"
work=$(cd "$2" && pwd)
root=$work/root
mkdir -p "$root"

installed() { dpkg-query -W -f='${binary:Package} ${Version} ${db:Status-Abbrev}\n' | sort; }
installed >"$work/installed-before.txt"

status=0
DEV_NO_INSTALL=1 "$here/../../dev" deb "$work/build" >"$work/deb.txt" || status=$?
if [ "$status" -eq 77 ]; then
  echo "deb_test: skipped: building the package needs packages that are not installed"
  exit 77
fi
[ "$status" -eq 0 ] || { cat "$work/deb.txt"; fail "./dev deb ended with status $status"; }
debs=("$work/build"/*.deb)
[ -f "${debs[0]}" ] || fail "./dev deb made no .deb in $work/build"
packages=$(for deb in "${debs[@]}"; do dpkg-deb --field "$deb" Package; done | sort | tr '\n' ' ')
[ "$packages" = "libpelkit-dev libpelkit0 pelkit " ] || fail "./dev deb made the packages $packages"

# lintian passes on them: no error and no warning (a tag that does not
# apply is overridden in packaging/debian/, with its reason).
have_lintian=0
if command -v lintian >/dev/null; then
  have_lintian=1
  status=0
  # Its own temporary files go into the test's folder, not the system's.
  mkdir -p "$work/tmp"
  TMPDIR="$work/tmp" lintian --fail-on error,warning --display-level '>=pedantic' "${debs[@]}" \
    >"$work/lintian.txt" 2>&1 ||
    status=$?
  grep -v '^running with root privileges' "$work/lintian.txt" || true
  [ "$status" -eq 0 ] || fail "lintian finds fault with the packages (status $status)"
fi

arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
version=$(dpkg-deb --field "${debs[0]}" Version)
lib=usr/lib/$multiarch
for deb in "${debs[@]}"; do
  echo "== $(basename "$deb"): $(stat -c %s "$deb") bytes"
  dpkg-deb --field "$deb" Package Version Architecture Depends
  # Named as dpkg-name would name it, and built for this machine's
  # architecture or for any.
  # shellcheck disable=SC2016  # the fields are dpkg-deb's to fill in
  [ "$(dpkg-deb --show --showformat='${Package}_${Version}_${Architecture}.deb' "$deb")" = "$(basename "$deb")" ] ||
    fail "$(basename "$deb") is not named after its package, version and architecture"
  case "$(dpkg-deb --field "$deb" Architecture)" in
    "$arch" | all) ;;
    *) fail "$(basename "$deb") is not for $arch" ;;
  esac
  # Everything below /usr, where a package of the system puts its files.
  outside=$(dpkg-deb --contents "$deb" | awk '{ print $6 }' | grep -v -e '^\./$' -e '^\./usr/' || true)
  [ -z "$outside" ] || fail "$(basename "$deb") puts files outside /usr: $outside"
  # What each package holds and needs: the split of a library in Debian.
  package=$(dpkg-deb --field "$deb" Package)
  depends=$(dpkg-deb --field "$deb" Depends)
  files=$(dpkg-deb --contents "$deb" | awk '{ print $6 }' | sed 's|^\./||')
  has() { for f in "$@"; do grep -qx "$f" <<<"$files" || fail "$package lacks $f"; done; }
  lacks() { ! grep -E "$1" <<<"$files" || fail "$package holds what belongs elsewhere (above)"; }
  case "$package" in
    libpelkit0)
      has "$lib/libpelkit.so.0" "$lib/libpelkit-toolkit.so.0" "$lib/pelkit/pelkit-window.so"
      lacks '^usr/(include|bin)/|\.a$|/lib[^/]*\.so$'
      ! grep -q -- '-dev' <<<"$depends" || fail "libpelkit0 depends on development packages: $depends"
      # The kit loads these at run time rather than linking them, so no
      # tool finds them in its ELF files; the package must name them.
      for d in libpng libgif; do
        grep -q "$d" <<<"$depends" || fail "libpelkit0 does not depend on $d's package: $depends"
      done
      ;;
    libpelkit-dev)
      has usr/include/pelkit/fg.h usr/include/pelkit/toolkit.h "$lib/libpelkit.a" "$lib/libpelkit-toolkit.a" \
        "$lib/libpelkit.so" "$lib/libpelkit-toolkit.so" "$lib/cmake/pelkit/pelkitConfig.cmake" \
        "$lib/pkgconfig/pelkit.pc" usr/share/man/man3/pelkit.3.gz usr/share/doc/libpelkit-dev/docs/kit.md
      # The DOS kit with its toolchain, and the web kit in a prefix of its own.
      has "$lib/cmake/pelkit/dos-toolchain.cmake" "$lib/cmake/pelkit/pelkitProgram.cmake" \
        "$lib/pelkit/dos/libpelkit.a" "$lib/pelkit/dos/libpelkit-toolkit.a" "$lib/pelkit/dos/libc.a" \
        "$lib/pelkit/dos/crt0.o" "$lib/pelkit/dos/com.ld" "$lib/pelkit/dos/include/stdio.h" \
        "$lib/pelkit/web/lib/libpelkit.a" "$lib/pelkit/web/lib/cmake/pelkit/pelkitConfig.cmake" \
        "$lib/pelkit/web/lib/cmake/pelkit/page.js" "$lib/pelkit/web/include/pelkit/fg.h"
      lacks '\.so\.[0-9]|^usr/bin/'
      for d in "libpelkit0 (= $version)" libpng-dev libgif-dev; do
        grep -qF "$d" <<<"$depends" || fail "libpelkit-dev does not depend on $d: $depends"
      done
      ;;
    pelkit)
      has usr/bin/ticker usr/bin/hotspots usr/bin/form usr/share/man/man6/ticker.6.gz \
        usr/share/man/man6/hotspots.6.gz usr/share/man/man6/form.6.gz
      lacks '^usr/(include|lib)/'
      grep -q 'libpelkit0' <<<"$depends" || fail "pelkit does not depend on libpelkit0: $depends"
      ;;
  esac
  # Each says its licence, the project's LICENSE, and has Debian's changelog.
  has "usr/share/doc/$package/copyright" "usr/share/doc/$package/changelog.Debian.gz"
  dpkg-deb --extract "$deb" "$root"
  grep -q "^License: Expat" "$root/usr/share/doc/$package/copyright" &&
    grep -qF "$(sed -n 's/^Permission/ Permission/p' "$here/../../LICENSE")" "$root/usr/share/doc/$package/copyright" ||
    fail "$package's copyright file does not give the LICENSE"
done

# Nothing unpacked names the folder it was built in or the sources: the
# package works on a machine that has neither.
leaked=$(grep -rlF -e "$work/build" -e "$(cd "$here/../.." && pwd)/" "$root" || true)
[ -z "$leaked" ] || fail "these name the build or source folder: $leaked"
for program in ticker hotspots form; do
  [ -x "$root/usr/bin/$program" ] || fail "no /usr/bin/$program in the packages"
  # The programs link the shared libraries of libpelkit0.
  readelf -d "$root/usr/bin/$program" | grep -q 'NEEDED.*libpelkit' ||
    fail "/usr/bin/$program does not link the shared libraries"
done
# The unpacked programs and the example find the unpacked libraries as a
# user would find a library outside the system's folders.
export LD_LIBRARY_PATH=$root/$lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}

python3 "$here/symbols_test.py" "$root/usr/include/pelkit/fg.h" "$root/$lib/libpelkit.so.0" \
  "$root/usr/include/pelkit/toolkit.h" "$root/$lib/libpelkit-toolkit.so.0"
header_version=$(printf '#include "fg.h"\nPELKIT_VERSION_MAJOR.PELKIT_VERSION_MINOR.PELKIT_VERSION_PATCH\n' |
  cc -E -P -I "$root/usr/include/pelkit" - | tail -1 | tr -d ' ')
pc_version=$(PKG_CONFIG_PATH=$root/$lib/pkgconfig pkg-config --modversion pelkit)
echo "versions: packages $version, fg.h $header_version, pkg-config $pc_version"
[ "${version%-*}" = "$header_version" ] && [ "$header_version" = "$pc_version" ] || fail "the versions differ"
"$here/../docs/manpages_test.sh" "$root/usr/share/man" "$work/man" man6/ticker.6 man6/hotspots.6 man6/form.6 man3/pelkit.3

# Their dependencies install here: apt-get simulates installing the packages
# as a user would install them. Simulating needs no root and takes no lock.
sim=(apt-get --simulate -q -o Debug::NoLocking=1 install)
if ! command -v apt-get >/dev/null; then
  echo "deb_test: dependencies not checked: no apt-get here"
elif ! "${sim[@]}" >"$work/apt-probe.log" 2>&1; then
  echo "deb_test: dependencies not checked: apt-get cannot simulate an install here:"
  cat "$work/apt-probe.log"
else
  "${sim[@]}" "${debs[@]}" >"$work/apt-install.log" 2>&1 ||
    { cat "$work/apt-install.log"; fail "apt-get cannot install the packages' dependencies"; }
  grep '^Inst ' "$work/apt-install.log" || true
fi

# The unpacked ticker draws what the tree's ticker draws.
printf '40 shot half.png\n80 key Enter\n' >"$work/in.txt"
for t in unpacked tree; do
  mkdir -p "$work/$t"
  program=$root/usr/bin/ticker
  [ $t = tree ] && program=$bin/ticker
  (cd "$work/$t" && env -u DISPLAY -u WAYLAND_DISPLAY KIT_VIDEO=headless KIT_INPUT="$work/in.txt" "$program") ||
    fail "$program ended with status $?"
done
differ=$(compare -metric AE "$work/unpacked/half.png" "$work/tree/half.png" null: 2>&1 || true)
echo "unpacked ticker: $differ pixels differ from the tree's"
[ "$differ" = 0 ]

"$here/../support/example_check.sh" "$root/usr/share/doc/libpelkit-dev/examples/hello" "$work/example" "$root/usr"
# CMake found the unpacked package, not one the machine may have installed.
grep -q "^pelkit_DIR:PATH=$root/" "$work/example/cmake/CMakeCache.txt" ||
  fail "the example was not built against the unpacked package: $(grep '^pelkit_DIR' "$work/example/cmake/CMakeCache.txt")"

# The example builds for DOS from the unpacked package's toolchain file.
cmake -S "$root/usr/share/doc/libpelkit-dev/examples/hello" -B "$work/example-dos" \
  -DCMAKE_TOOLCHAIN_FILE="$root/$lib/cmake/pelkit/dos-toolchain.cmake" >"$work/example-dos.log" 2>&1 &&
  cmake --build "$work/example-dos" >>"$work/example-dos.log" 2>&1 ||
  { cat "$work/example-dos.log"; fail "the example does not build for DOS from the package"; }
[ -s "$work/example-dos/HELLO.COM" ] || fail "the example's DOS build from the package wrote no HELLO.COM"

# In a window too: the unpacked ticker, and the example built against the package.
status=0
python3 "$here/../support/window_check.py" "$root/usr/bin/ticker" "$work/example/cmake/hello" "$work/example/hello-cpp-pc" ||
  status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 77 ] || fail "a window run failed"

installed >"$work/installed-after.txt"
diff "$work/installed-before.txt" "$work/installed-after.txt" ||
  fail "the machine's installed packages changed while the test ran"
echo "deb_test: checked, unpacked, ran and built against ${debs[*]##*/}; nothing installed"
if [ "$have_lintian" = 0 ]; then
  echo "deb_test: skipped: lintian is not installed, so the packages were not checked with it"
  exit 77
fi
