#!/usr/bin/env bash
# The Debian packages as Debian builds them, checked without installing
# them: the machine's installed packages are the same after the test as
# before it, and the test fails if they are not. ./dev deb (told to install
# nothing) runs dpkg-buildpackage over debian/ in a copy of the tree and
# leaves its results alone in a folder. The test checks them with lintian
# at pedantic, checks the split (each package's files, fields and
# dependencies), that no file of theirs is another package's, that the
# libraries link none of what the kit loads at run time and that neither
# pkg-config nor the CMake package asks for it, the symbols against
# debian/libpelkit0.symbols (dpkg-gensymbols), and has apt-get simulate
# installing them. It unpacks them all into one folder that stands for the
# root of an install, runs the unpacked pelkit-ticker headless against the
# tree's own, builds the unpacked example against the unpacked packages
# both ways and runs it (example_check.sh) and in a window, builds it for
# DOS from the unpacked DOS kit and runs it in DOSBox, and builds it for
# the web from the unpacked web kit and shows it in chromium.
#
# Usage: deb_test.sh TREE-BIN-DIR WORK-DIR [TREE-DOS-DIR]
set -euo pipefail
bin=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "deb_test: $*" >&2; exit 1; }

if ! command -v dpkg-buildpackage >/dev/null || ! command -v dpkg-query >/dev/null; then
  echo "deb_test: skipped: no dpkg here"
  exit 77
fi
src=$(cd "$here/../.." && pwd)
tree_dos=${3:-}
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
# The folder holds the build's results and nothing else.
others=$(cd "$work/build" && ls -A | grep -vE '\.(deb|buildinfo|changes)$' || true)
[ -z "$others" ] || fail "./dev deb left more than its results: $others"
grep -q 'dh_builddeb' "$work/deb.txt" || fail "./dev deb showed no progress: $(cat "$work/deb.txt")"
# The packages, without the debugging symbols debhelper splits off.
debs=()
for deb in "$work/build"/*.deb; do [[ "$deb" = *-dbgsym_* ]] || debs+=("$deb"); done
[ -f "${debs[0]:-}" ] || fail "./dev deb made no .deb in $work/build"
packages=$(for deb in "${debs[@]}"; do dpkg-deb --field "$deb" Package; done | sort | tr '\n' ' ')
[ "$packages" = "libpelkit-dev libpelkit0 pelkit pelkit-cross-kits pelkit-doc " ] ||
  fail "./dev deb made the packages $packages"

# lintian passes on them: no error and no warning (a tag that does not
# apply is overridden in debian/*.lintian-overrides, with its reason).
have_lintian=0
if command -v lintian >/dev/null; then
  have_lintian=1
  status=0
  # Its own temporary files go into the test's folder, not the system's.
  mkdir -p "$work/tmp"
  TMPDIR="$work/tmp" lintian --fail-on error,warning,info,pedantic --display-level '>=pedantic' \
    "$work/build"/*.changes \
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
  recommends=$(dpkg-deb --field "$deb" Recommends)
  case "$package" in
    libpelkit0)
      has "$lib/libpelkit.so.0" "$lib/libpelkit-toolkit.so.0" "$lib/pelkit/pelkit-window.so"
      lacks '^usr/(include|bin)/|\.a$|/lib[^/]*\.so$'
      # What the kit loads at run time is recommended, not required: a
      # headless run needs none of it.
      for d in libsdl2 libpng libgif; do
        ! grep -q "$d" <<<"$depends" ||
          fail "libpelkit0 depends on $d, which it only loads: $depends"
        grep -q "$d" <<<"$recommends" || fail "libpelkit0 does not recommend $d: $recommends"
      done
      ;;
    libpelkit-dev)
      has usr/include/pelkit/fg.h usr/include/pelkit/toolkit.h "$lib/libpelkit.a" \
        "$lib/libpelkit-toolkit.a" "$lib/libpelkit.so" "$lib/libpelkit-toolkit.so" \
        "$lib/cmake/pelkit/pelkitConfig.cmake" "$lib/cmake/pelkit/pelkitProgram.cmake" \
        "$lib/pkgconfig/pelkit.pc" usr/share/man/man3/pelkit.3.gz \
        usr/share/doc/libpelkit-dev/examples/hello/hello.c
      lacks '\.so\.[0-9]|^usr/bin/|/pelkit/(dos|web)/|dos-toolchain'
      [ "$depends" = "libpelkit0 (= $version)" ] ||
        fail "libpelkit-dev depends on more than libpelkit0: $depends"
      ;;
    pelkit-cross-kits)
      [ "$(dpkg-deb --field "$deb" Architecture)" = all ] ||
        fail "pelkit-cross-kits is not Architecture: all"
      has usr/lib/pelkit/dos/lib/cmake/pelkit/dos-toolchain.cmake \
        usr/lib/pelkit/dos/lib/pelkit/dos/libpelkit.a usr/lib/pelkit/dos/lib/pelkit/dos/libc.a \
        usr/lib/pelkit/dos/lib/pelkit/dos/crt0.o usr/lib/pelkit/dos/lib/pelkit/dos/include/stdio.h \
        usr/lib/pelkit/web/lib/libpelkit.a usr/lib/pelkit/web/lib/cmake/pelkit/pelkitConfig.cmake \
        usr/lib/pelkit/web/lib/cmake/pelkit/page.js usr/lib/pelkit/web/lib/cmake/pelkit/minify.js \
        usr/lib/pelkit/web/include/pelkit/fg.h
      lacks "^usr/lib/$multiarch/|^usr/(bin|include)/|/pkgconfig/|pelkit-targets[^/]*-none"
      ;;
    pelkit-doc)
      [ "$(dpkg-deb --field "$deb" Architecture)" = all ] ||
        fail "pelkit-doc is not Architecture: all"
      # Compressed as debhelper compresses documents, the pictures as they are.
      has usr/share/doc/pelkit-doc/README.md.gz usr/share/doc/pelkit-doc/docs/kit.md.gz \
        usr/share/doc/pelkit-doc/docs/ticker.gif usr/share/doc/pelkit-doc/docs/palette-16.png
      ;;
    pelkit)
      has usr/bin/pelkit-ticker usr/bin/pelkit-hotspots usr/bin/pelkit-form \
        usr/share/man/man1/pelkit-ticker.1.gz usr/share/man/man1/pelkit-hotspots.1.gz \
        usr/share/man/man1/pelkit-form.1.gz
      lacks '^usr/(include|lib|games)/|/man6/'
      for d in libpelkit0 libsdl2; do
        grep -q "$d" <<<"$depends" || fail "pelkit does not depend on $d: $depends"
      done
      ;;
  esac
  # Nothing uncompressed above 4 KB among the documents but the pictures,
  # the examples and the copyright.
  big=$(dpkg-deb --contents "$deb" | awk '$3 > 4096 { print $6 }' |
    grep -E '^\./usr/share/(doc|man)/' | grep -vE '\.(gz|gif|png)$|/examples/|/copyright$' || true)
  [ -z "$big" ] || fail "$package holds large documents uncompressed: $big"
  # Each says its licence, the project's LICENSE, and has the changelog (a
  # native package's, debian/changelog).
  has "usr/share/doc/$package/copyright" "usr/share/doc/$package/changelog.gz"
  dpkg-deb --extract "$deb" "$root"
  grep -q "^License: Expat" "$root/usr/share/doc/$package/copyright" &&
    grep -qF "$(sed -n 's/^Permission/ Permission/p' "$here/../../LICENSE")" "$root/usr/share/doc/$package/copyright" ||
    fail "$package's copyright file does not give the LICENSE"
done

# Nothing unpacked names the folder it was built in or the sources: the
# package works on a machine that has neither.
leaked=$(grep -rlF -e "$work/build" -e "$(cd "$here/../.." && pwd)/" "$root" || true)
[ -z "$leaked" ] || fail "these name the build or source folder: $leaked"
for program in pelkit-ticker pelkit-hotspots pelkit-form; do
  [ -x "$root/usr/bin/$program" ] || fail "no /usr/bin/$program in the packages"
  # The programs link the shared libraries of libpelkit0.
  readelf -d "$root/usr/bin/$program" | grep -q 'NEEDED.*libpelkit' ||
    fail "/usr/bin/$program does not link the shared libraries"
done

# No file of the packages is another package's. apt-file knows every
# package apt knows, where its contents index has been fetched; without
# it, the packages installed here are asked (dpkg -S), and the test says so.
ours='^(libpelkit0|libpelkit-dev|pelkit|pelkit-cross-kits|pelkit-doc)(:[a-z0-9]+)?$'
paths=$(for deb in "${debs[@]}"; do dpkg-deb --contents "$deb"; done |
  awk '$1 !~ /^d/ { print $6 }' | sed 's|^\.||' | grep -v '^/usr/share/doc/' | sort -u)
if command -v apt-file >/dev/null &&
  apt-file search --regexp '^/usr/bin/dpkg$' 2>/dev/null | grep -q .; then
  how="apt-file (every package apt knows)"
  owners() { apt-file search --fixed-string --package-only "$1" 2>/dev/null | sort -u; }
else
  how="dpkg -S (the installed packages only: apt-file's contents index is not here)"
  owners() { dpkg-query -S "$1" 2>/dev/null | sed 's/: .*//; s/, /\n/g' | sort -u; }
fi
clash=
while IFS= read -r path; do
  for owner in $(owners "$path"); do
    grep -qE "$ours" <<<"$owner" || clash+=" $path ($owner)"
  done
done <<<"$paths"
[ -z "$clash" ] || fail "files another package ships too:$clash"
echo "no file clashes, by $how; $(wc -l <<<"$paths") paths"
# Whichever way, a program may not take the name of a package apt knows
# (Debian's ticker installs /usr/bin/ticker, its form /usr/bin/form).
while IFS= read -r path; do
  name=${path#/usr/bin/}
  if apt-cache show "$name" >/dev/null 2>&1 && ! grep -qE "$ours" <<<"$name"; then
    fail "/usr/bin/$name is named as apt's package $name, which has a program of that name"
  fi
done < <(grep '^/usr/bin/' <<<"$paths")

# The libraries link nothing of what the kit loads at run time, and the
# module SDL2 alone; pkg-config and the CMake package ask for none of it.
for so in "$root/$lib/libpelkit.so.0" "$root/$lib/libpelkit-toolkit.so.0"; do
  needed=$(readelf -d "$so" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
  ! grep -qE 'png|gif|SDL' <<<"$needed" || fail "$(basename "$so") links $needed"
done
readelf -d "$root/$lib/pelkit/pelkit-window.so" | grep -q 'NEEDED.*libSDL2' ||
  fail "the window module does not link SDL2"
for how in "" --static; do
  flags=$(PKG_CONFIG_PATH=$root/$lib/pkgconfig pkg-config --cflags --libs $how pelkit)
  ! grep -qE -- '-l(png|gif|SDL)|png|gif' <<<"$flags" ||
    fail "pkg-config --libs $how pelkit asks for $flags"
done
! grep -rqE 'find_dependency|PNG|GIF' "$root/$lib/cmake/pelkit/" ||
  fail "the CMake package asks for a library"

# The symbols the libraries export are debian/libpelkit0.symbols', no more
# and no fewer (-c4).
(cd "$work" && dpkg-gensymbols -c4 -plibpelkit0 -v"$version" -I"$src/debian/libpelkit0.symbols" \
  -e"$root/$lib/libpelkit.so.0" -e"$root/$lib/libpelkit-toolkit.so.0" -O"$work/symbols" \
  >"$work/symbols.log" 2>&1) ||
  { cat "$work/symbols.log"; fail "the symbols differ from debian/libpelkit0.symbols"; }
# The unpacked programs and the example find the unpacked libraries as a
# user would find a library outside the system's folders.
export LD_LIBRARY_PATH=$root/$lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}

python3 "$here/symbols_test.py" "$root/usr/include/pelkit/fg.h" "$root/$lib/libpelkit.so.0" \
  "$root/usr/include/pelkit/toolkit.h" "$root/$lib/libpelkit-toolkit.so.0"
header_version=$(printf '#include "fg.h"\nPELKIT_VERSION_MAJOR.PELKIT_VERSION_MINOR.PELKIT_VERSION_PATCH\n' |
  cc -E -P -I "$root/usr/include/pelkit" - | tail -1 | tr -d ' ')
pc_version=$(PKG_CONFIG_PATH=$root/$lib/pkgconfig PKG_CONFIG_SYSROOT_DIR=$root \
  pkg-config --modversion pelkit)
echo "versions: packages $version, fg.h $header_version, pkg-config $pc_version"
[ "${version%-*}" = "$header_version" ] && [ "$header_version" = "$pc_version" ] || fail "the versions differ"
"$here/../docs/manpages_test.sh" "$root/usr/share/man" "$work/man" man1/pelkit-ticker.1 \
  man1/pelkit-hotspots.1 man1/pelkit-form.1 man3/pelkit.3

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

# The unpacked pelkit-ticker draws what the tree's draws.
printf '40 shot half.png\n80 key Enter\n' >"$work/in.txt"
for t in unpacked tree; do
  mkdir -p "$work/$t"
  program=$root/usr/bin/pelkit-ticker
  [ $t = tree ] && program=$bin/pelkit-ticker
  (cd "$work/$t" && env -u DISPLAY -u WAYLAND_DISPLAY KIT_VIDEO=headless KIT_INPUT="$work/in.txt" "$program") ||
    fail "$program ended with status $?"
done
differ=$(compare -metric AE "$work/unpacked/half.png" "$work/tree/half.png" null: 2>&1 || true)
echo "unpacked ticker: $differ pixels differ from the tree's"
[ "$differ" = 0 ]

# pkg-config reads the unpacked modules, which name /usr, below the root.
export PKG_CONFIG_SYSROOT_DIR=$root
"$here/../support/example_check.sh" "$root/usr/share/doc/libpelkit-dev/examples/hello" "$work/example" "$root/usr"
# CMake found the unpacked package, not one the machine may have installed.
grep -q "^pelkit_DIR:PATH=$root/" "$work/example/cmake/CMakeCache.txt" ||
  fail "the example was not built against the unpacked package: $(grep '^pelkit_DIR' "$work/example/cmake/CMakeCache.txt")"

# The example builds for DOS from the unpacked DOS kit's toolchain file,
# and runs in DOSBox (with the tree's key feeder, KEYS.COM, before it).
dos_prefix=$root/usr/lib/pelkit/dos
cmake -S "$root/usr/share/doc/libpelkit-dev/examples/hello" -B "$work/example-dos" \
  -DCMAKE_TOOLCHAIN_FILE="$dos_prefix/lib/cmake/pelkit/dos-toolchain.cmake" \
  -DCMAKE_PREFIX_PATH="$dos_prefix" >"$work/example-dos.log" 2>&1 &&
  cmake --build "$work/example-dos" >>"$work/example-dos.log" 2>&1 ||
  { cat "$work/example-dos.log"; fail "the example does not build for DOS from the package"; }
[ -s "$work/example-dos/HELLO.COM" ] || fail "the example's DOS build from the package wrote no HELLO.COM"
grep -q "^pelkit_DIR:PATH=$dos_prefix/" "$work/example-dos/CMakeCache.txt" ||
  fail "the DOS example was not built against the unpacked DOS kit"
if command -v dosbox >/dev/null && [ -f "$tree_dos/test/KEYS.COM" ]; then
  d=$work/dosbox
  mkdir -p "$d" && cp "$work/example-dos/HELLO.COM" "$tree_dos/test/KEYS.COM" "$d/"
  printf '@ECHO OFF\r\nKEYS 30:011B\r\nHELLO\r\n%s\r\n%s\r\n' 'IF ERRORLEVEL 1 ECHO fail>ST' \
    'IF NOT ERRORLEVEL 1 ECHO ok>ST' \
    >"$d/ALL.BAT"
  printf '[dosbox]\nmachine=svga_s3\nmemsize=4\n[cpu]\ncore=normal\ncycles=fixed 10000\n%s\n%s\n' \
    '[mixer]' 'nosound=true' \
    >"$d/dosbox.conf"
  (cd "$d" && HOME=$d SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 100 \
    dosbox -conf dosbox.conf -c "MOUNT C $d" -c C: -c 'CALL ALL.BAT' -c exit >dosbox.log 2>&1) ||
    fail "DOSBox did not end; see $d"
  [ "$(tr -d '\r\n ' <"$d/ST" 2>/dev/null)" = ok ] ||
    fail "HELLO.COM from the package failed in DOSBox"
  echo "the example from the unpacked DOS kit ran in DOSBox with status 0"
else
  echo "deb_test: the DOS example was built, not run: no dosbox or no KEYS.COM of the tree's"
fi

# The example builds for the web from the unpacked web kit, and its page
# shows what it should in chromium (the web tests' page check).
web_prefix=$root/usr/lib/pelkit/web
(export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
 unset CFLAGS CXXFLAGS LDFLAGS
 emcmake cmake -S "$root/usr/share/doc/libpelkit-dev/examples/hello" -B "$work/example-web" \
   -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_FIND_ROOT_PATH="$web_prefix" &&
 cmake --build "$work/example-web") >"$work/example-web.log" 2>&1 ||
  { cat "$work/example-web.log"; fail "the example does not build for the web from the package"; }
grep -q "^pelkit_DIR:PATH=$web_prefix/" "$work/example-web/CMakeCache.txt" ||
  fail "the web example was not built against the unpacked web kit"
if [ -d "$src/tests/web/node_modules/playwright-core" ]; then
  NODE_PATH=${NODE_PATH:-/usr/share/nodejs} node "$src/tests/web/pages_test.js" \
    --site "$work/example-web" --src "$src" --example "$root/usr/share/doc/libpelkit-dev/examples/hello" \
    --out "$work/pages" example ||
    fail "the example's page from the package failed in chromium"
else
  echo "deb_test: the web example was built, not shown: no npm packages of the browser tests"
fi

# In a window too: the unpacked ticker, and the example built against the package.
status=0
python3 "$here/../support/window_check.py" "$root/usr/bin/pelkit-ticker" "$work/example/cmake/hello" \
  "$work/example/hello-cpp-pc" ||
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
