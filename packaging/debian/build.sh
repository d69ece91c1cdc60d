#!/usr/bin/env bash
# Builds the three Debian packages into OUT-DIR, with Debian's own tools
# (dpkg-buildflags, dpkg-shlibdeps, dpkg-gencontrol, dpkg-deb), as a source
# package's build would lay them out:
#
#   libpelkit0     the shared libraries (SONAME libpelkit.so.0 and
#                  libpelkit-toolkit.so.0) and the window module
#   libpelkit-dev  the headers, the static libraries, the .so links, the
#                  CMake package, the pkg-config module, pelkit(3), the
#                  README and the reference with their pictures, the example,
#                  the DOS kit with its toolchain file, and the web kit
#   pelkit         ticker, hotspots and form, with their manual pages
#
# The tree is built twice for /usr: shared (everything but the static
# libraries, installed by component, see cmake/install.cmake; the DOS kit
# is in component dev, cmake/dos-kit.cmake) and static (its two libraries
# alone). The programs link the shared libraries. The web kit is the tree
# built with Emscripten, installed (component dev, cmake/web-kit.cmake)
# into a prefix of its own, LIBDIR/pelkit/web: its libraries and CMake
# package are WebAssembly's, and must not stand where the machine's are.
#
# Usage: build.sh SOURCE-DIR OUT-DIR
set -euo pipefail
src=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
here=$src/packaging/debian
umask 022

# Debian's compiler and linker flags, with every hardening feature; CMake
# reads CFLAGS, CXXFLAGS and LDFLAGS but not CPPFLAGS.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(cd "$src" && dpkg-buildflags --export=sh)"
export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS"
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
configure=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF
           -DCMAKE_INSTALL_DOCDIR=share/doc/libpelkit-dev)
rm -f "$out"/*.deb
cmake -S "$src" -B "$out/shared" "${configure[@]}" -DBUILD_SHARED_LIBS=ON >"$out/shared.log"
cmake --build "$out/shared" -j "$jobs" >>"$out/shared.log"
# (The static build gives its libraries alone: no DOS kit again.)
cmake -S "$src" -B "$out/static" "${configure[@]}" -DBUILD_SHARED_LIBS=OFF -DKIT_WITH_DOS=OFF >"$out/static.log"
cmake --build "$out/static" -j "$jobs" --target kit toolkit >>"$out/static.log"
# The web kit: Debian's emscripten, which finds its JavaScript optimizer's
# parser through NODE_PATH, with no flags of this machine's compiler.
(unset CFLAGS CXXFLAGS LDFLAGS
 export NODE_PATH=/usr/share/nodejs
 emcmake cmake -S "$src" -B "$out/web" -DCMAKE_BUILD_TYPE=Release -DKIT_WITH_DOS=OFF \
   -DKIT_WEB_SITE="$out/web/site" >"$out/web.log" 2>&1
 cmake --build "$out/web" -j "$jobs" --target kit toolkit >>"$out/web.log" 2>&1) ||
  { cat "$out/web.log" >&2; exit 1; }

# The upstream version in the changelog is the project's.
version=$(dpkg-parsechangelog -l "$here/changelog" -S Version)
project_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/shared/CMakeCache.txt")
if [ "${version%-*}" != "$project_version" ]; then
  echo "build.sh: packaging/debian/changelog is at $version, the project at $project_version" >&2
  exit 1
fi

# A source package's layout: debian/control, debian/changelog and one
# folder each package's files go into.
pkg=$out/pkg
rm -rf "$pkg" && mkdir -p "$pkg/debian"
cp "$here/control" "$here/changelog" "$pkg/debian/"
# Which install components each package takes.
declare -A components=([libpelkit0]=runtime [libpelkit-dev]=dev [pelkit]=programs)
for p in libpelkit0 libpelkit-dev pelkit; do
  for c in ${components[$p]}; do
    DESTDIR=$pkg/debian/$p cmake --install "$out/shared" --component "$c" >/dev/null
  done
done
web_prefix=/usr/$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$out/shared/CMakeCache.txt")/pelkit/web
DESTDIR=$pkg/debian/libpelkit-dev cmake --install "$out/web" --component dev --prefix "$web_prefix" >/dev/null
# The example is the package's own, in its documentation folder.
rm -r "$pkg/debian/libpelkit-dev$web_prefix/share"
rm -rf "$out/static-root"
DESTDIR=$out/static-root cmake --install "$out/static" --component dev >/dev/null
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$out/shared/CMakeCache.txt")
cp -a "$out/static-root/usr/$libdir"/*.a "$pkg/debian/libpelkit-dev/usr/$libdir/"

# Stripped as Debian strips: executables and shared objects of their
# symbols and notes, static libraries of their debugging sections. The web
# kit's libraries are WebAssembly, which the machine's strip does not read
# (and the Release build has no debugging sections).
while IFS= read -r -d '' f; do
  [[ "$f" == */pelkit/web/* ]] && continue
  if [[ "$f" == *.a ]]; then
    strip --strip-debug --remove-section=.comment --remove-section=.note \
      --enable-deterministic-archives "$f"
  elif [ "$(head -c 4 "$f" | tail -c 3)" = ELF ]; then
    strip --remove-section=.comment --remove-section=.note --strip-unneeded "$f"
  fi
done < <(find "$pkg/debian" -type f -print0)

# What each package carries besides: its copyright (the LICENSE's text),
# the changelog and, for manual pages, compression.
for p in libpelkit0 libpelkit-dev pelkit; do
  root=$pkg/debian/$p
  doc=$root/usr/share/doc/$p
  mkdir -p "$doc" "$root/DEBIAN"
  # The licence's text is what follows its copyright line, with blank lines
  # written as " ." in the copyright file's format.
  { cat "$here/copyright.in"
    awk 'body && (text || NF) { text = 1; print (NF ? " " $0 : " .") } /^Copyright/ { body = 1 }' "$src/LICENSE"
  } >"$doc/copyright"
  gzip -9n <"$here/changelog" >"$doc/changelog.Debian.gz"
  if [ -d "$root/usr/share/man" ]; then
    find "$root/usr/share/man" -type f ! -name '*.gz' -exec gzip -9n {} +
  fi
  if [ -f "$here/$p.lintian-overrides" ]; then
    mkdir -p "$root/usr/share/lintian/overrides"
    cp "$here/$p.lintian-overrides" "$root/usr/share/lintian/overrides/$p"
  fi
done

# The shared libraries' package says which package and version provide
# each SONAME and each symbol, and has ldconfig run after it changes.
so_dir=$pkg/debian/libpelkit0/usr/$libdir
for so in "$so_dir"/lib*.so.*.*.*; do
  name=$(objdump -p "$so" | sed -n 's/^ *SONAME *//p')
  echo "${name%%.so.*} ${name##*.so.} libpelkit0 (>= $project_version)"
done >"$pkg/debian/libpelkit0/DEBIAN/shlibs"
echo "activate-noawait ldconfig" >"$pkg/debian/libpelkit0/DEBIAN/triggers"
(cd "$pkg" && dpkg-gensymbols -q -plibpelkit0 -Pdebian/libpelkit0 -v"$project_version")
sed -i '/^lib/a * Build-Depends-Package: libpelkit-dev' "$pkg/debian/libpelkit0/DEBIAN/symbols"

# Dependencies from the libraries the ELF files link, then each control
# file, its files' checksums and the package.
cd "$pkg"
dpkg-shlibdeps -Tdebian/libpelkit0.substvars -xlibpelkit0 \
  $(find debian/libpelkit0 -type f -name '*.so*')
# The kit loads libpng and giflib when a run first writes a file of theirs
# instead of linking them (kit/src/loaded_library.h), so dpkg-shlibdeps
# cannot see them: the dependency each one's own shlibs file gives for its
# SONAME joins libpelkit0's.
loaded=()
while IFS= read -r soname; do
  [ -n "$soname" ] || continue
  # awk reads to the end: an ldconfig cut off by a closed pipe would end the
  # script (pipefail).
  path=$(ldconfig -p | awk -v s="$soname" '$1 == s && !found { print $NF; found = 1 }')
  [ -n "$path" ] || { echo "build.sh: $soname, which the kit loads, is not installed" >&2; exit 1; }
  owner=$(dpkg-query -S "$(readlink -f "$path")" 2>/dev/null || dpkg-query -S "$path")
  owner=${owner%%: *}
  dependency=$(awk -v n="${soname%%.so.*}" -v v="${soname##*.so.}" \
    '$1 == n && $2 == v { $1 = $2 = ""; sub(/^ +/, ""); print; exit }' \
    "$(dpkg-query --control-path "$owner" shlibs)" 2>/dev/null || true)
  loaded+=("${dependency:-${owner%%:*}}")
done <"$out/shared/kit/loaded-libraries.txt"
joined=$(printf '%s, ' "${loaded[@]}")
echo "pelkit:Loaded=${joined%, }" >>debian/libpelkit0.substvars
dpkg-shlibdeps -Tdebian/pelkit.substvars -l"debian/libpelkit0/usr/$libdir" debian/pelkit/usr/bin/*
for p in libpelkit0 libpelkit-dev pelkit; do
  touch "debian/$p.substvars"
  dpkg-gencontrol -p"$p" -P"debian/$p" -T"debian/$p.substvars"
  (cd "debian/$p" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
  chmod 0644 "debian/$p"/DEBIAN/*
  dpkg-deb --build --root-owner-group "debian/$p" "$out" >/dev/null
done
ls "$out"/*.deb
