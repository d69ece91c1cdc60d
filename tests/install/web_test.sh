#!/usr/bin/env bash
# The web kit as a user meets it: the Emscripten build of the tree
# (./dev web) installed into a prefix of its own, and the installed example
# built against it as the README says (`emcmake cmake
# -DCMAKE_FIND_ROOT_PATH=WEBPREFIX`) into hello.html and hello-cpp.html
# beside their .js and .wasm files, each page's download within the README's
# figure (tests/web/size_test.py); then both pages in Debian's chromium
# (tests/web/pages_test.js, case example): the canvas shows the example's
# expected.png and, once the program returns from main, the page says it
# ended with status 0. Skipped (77) without the Emscripten build, emcmake,
# node or the browser tests' npm packages.
#
# Usage: web_test.sh SOURCE-DIR WEB-BUILD-DIR WORK-DIR
set -euo pipefail
src=$(cd "$1" && pwd) web_build=$2
fail() { echo "web_test: $*" >&2; exit 1; }
skip() { echo "web_test: skipped: $*"; exit 77; }
[ -f "$web_build/CMakeCache.txt" ] || skip "the kit is not built with Emscripten in $web_build (./dev web --no-serve)"
command -v emcmake >/dev/null || skip "no emcmake here"
command -v node >/dev/null || skip "no node here"
[ -d "$src/tests/web/node_modules/playwright-core" ] || skip "the browser tests' npm packages are not installed (./dev test installs them)"
rm -rf "$3" && mkdir -p "$3"
work=$(cd "$3" && pwd)
prefix=$work/webprefix
# Where Debian's emscripten finds the parser its JavaScript optimizer needs.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

cmake --install "$web_build" --prefix "$prefix" >"$work/install.log"
example=$prefix/share/doc/pelkit/examples/hello
echo "== emcmake cmake -S $example -B $work/bw -DCMAKE_FIND_ROOT_PATH=$prefix"
emcmake cmake -S "$example" -B "$work/bw" -DCMAKE_FIND_ROOT_PATH="$prefix" >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; fail "the example does not configure against the web kit"; }
# The package found is the one just installed, not another.
grep -q "^pelkit_DIR:PATH=$prefix/" "$work/bw/CMakeCache.txt" ||
  fail "the example was not configured against $prefix: $(grep '^pelkit_DIR' "$work/bw/CMakeCache.txt")"
cmake --build "$work/bw" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "the example does not build for the web"; }
for f in hello.html hello.js hello.wasm hello-cpp.html hello-cpp.js hello-cpp.wasm; do
  [ -s "$work/bw/$f" ] || fail "the example's web build made no $f"
done

# Built as the README says, the example's pages are as small as the tree's.
python3 "$src/tests/web/size_test.py" "$work/bw" "$src/README.md"
node "$src/tests/web/pages_test.js" --site "$work/bw" --src "$src" --example "$example" \
  --out "$work/pages" example
