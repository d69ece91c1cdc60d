#!/usr/bin/env bash
# Builds the DOS programs, TICKER.COM, HOTSPOTS.COM, FORM.COM and PAINT.COM,
# from the same sources as the other builds, with the host's g++ and gcc
# emitting 16-bit real-mode code, into OUT (default build/dos), and says their
# sizes. OUT/test gets the test build of the programs, which also writes
# chosen frames to files, the tests' helpers KEYS.COM, NOMOUSE.COM and
# NOMPLEX.COM, and KITCHECK.COM, the kit's edge cases as a program. OUT/bench
# gets the fills benchmark's FILLS.COM, through the kit, and FLOOR.COM, the
# same fills with no kit (bench/dos_fills.py runs them). OUT/kit
# gets the DOS kit as a program of a user's links it (cmake/dos-kit.cmake
# installs it): the start-up code crt0.o, the small C library libc.a, the kit
# libpelkit.a and the toolkit libpelkit-toolkit.a.
#
#   kit/dos/build.sh [OUT]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/build/dos}
mkdir -p "$out/obj" "$out/test/obj" "$out/bench/obj" "$out/kit"
cxx=${CXX_DOS:-g++}
cc=${CC_DOS:-gcc}

# 16-bit code for a 386 in real mode; freestanding, without anything that
# needs a runtime the DOS build lacks, and each function in its own section
# so that the linker keeps only what is called. C sources (paint) are C99.
common_flags=(-m16 -march=i386 -Os -ffreestanding -fno-pie
  -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-stack-protector
  -fno-builtin -fno-tree-loop-distribute-patterns
  -mpreferred-stack-boundary=2 -ffunction-sections -fdata-sections -fno-common
  -Wall -Wextra
  -nostdinc -isystem "$("$cxx" -print-file-name=include)" -isystem "$root/kit/dos/include"
  -I "$root/kit/include" -I "$root/kit" -I "$root/toolkit" -I "$root/ticker" -I "$root/hotspots")
flags=(-std=c++20 -fno-exceptions -fno-rtti -fno-threadsafe-statics "${common_flags[@]}")
c_flags=(-std=c99 "${common_flags[@]}")

compile() {  # compile OBJDIR SOURCE [FLAGS...]
  local dir=$1 src=$2
  shift 2
  local obj="$dir/$(echo "${src#"$root"/}" | tr / _).o"
  case "$src" in
    *.c) "$cc" "${c_flags[@]}" "$@" -c "$src" -o "$obj" ;;
    *) "$cxx" "${flags[@]}" "$@" -c "$src" -o "$obj" ;;
  esac
  echo "$obj"
}

# The sources a CMake file lists as set(NAME ...), relative to the root:
# the lists the other builds use, so that no file is named twice. They are
# plain file names relative to the CMake file's folder, on one line or
# several, without variables or generator expressions.
cmake_sources() {  # cmake_sources FILE NAME
  local file=$1 name=$2 list
  list=$(awk -v name="$name" '
    { sub(/#.*/, "") }
    !on && $1 ~ "^set\\(" name "$" { on = 1; $1 = "" }
    !on && $1 ~ "^set\\(" name "\\)$" { exit }
    on {
      end = index($0, ")")
      n = split(end ? substr($0, 1, end - 1) : $0, words)
      for (i = 1; i <= n; i++) print words[i]
      if (end) exit
    }' "$root/$file")
  if [ -z "$list" ] || grep -q '[$<>]' <<<"$list"; then
    echo "dos: $file has no plain list set($name ...)" >&2
    exit 1
  fi
  sed "s|^|$(dirname "$file")/|" <<<"$list"
}

# Each list in a variable first, so that a missing one ends the build.
core=$(cmake_sources kit/CMakeLists.txt KIT_CORE_SOURCES)
toolkit=$(cmake_sources toolkit/CMakeLists.txt TOOLKIT_SOURCES)
ticker=$(cmake_sources ticker/CMakeLists.txt TICKER_SOURCES)
ticker_scroll=$(cmake_sources ticker/CMakeLists.txt TICKER_SCROLL_SOURCES)
hotspots=$(cmake_sources hotspots/CMakeLists.txt HOTSPOTS_SOURCES)
hotspots_regions=$(cmake_sources hotspots/CMakeLists.txt HOTSPOTS_REGIONS_SOURCES)
form=$(cmake_sources examples/CMakeLists.txt FORM_SOURCES)
paint=$(cmake_sources examples/CMakeLists.txt PAINT_SOURCES)
# The DOS kit's own sources beside the rules every build shares, and each
# program with the libraries CMake links it with.
read -ra kit <<<"kit/dos/fg_dos.cpp kit/dos/runtime.cpp $(echo $core)"
declare -A programs=(
  [TICKER]=$(echo $ticker $ticker_scroll $toolkit)
  [HOTSPOTS]=$(echo $hotspots $hotspots_regions)
  [FORM]=$(echo $form $toolkit)
  [PAINT]=$(echo $paint $toolkit)
)

link() {  # link OUTFILE OBJECTS...
  local com=$1
  shift
  ld -m elf_i386 -nostdlib --no-warn-rwx-segments --gc-sections -T "$root/kit/dos/com.ld" -o "$com.elf" "$@"
  objcopy -O binary "$com.elf" "$com"
  # (com.ld stops the link when code and data leave too little room for
  # the stack.)
  stat -c %s "$com"
}

for variant in programs test; do
  dir=$out/obj extra=()
  [ "$variant" = test ] && dir=$out/test/obj extra=(-DKIT_DOS_SHOTS)
  start=$("$cxx" -m16 -c "$root/kit/dos/crt0.S" -o "$dir/crt0.o" && echo "$dir/crt0.o")
  common=("$start")
  for s in "${kit[@]}"; do common+=("$(compile "$dir" "$root/$s" "${extra[@]}")"); done
  [ "$variant" = test ] && common+=("$(compile "$dir" "$root/kit/dos/shots.cpp" "${extra[@]}")")
  for name in TICKER HOTSPOTS FORM PAINT; do
    objs=("${common[@]}")
    for s in ${programs[$name]}; do objs+=("$(compile "$dir" "$root/$s")"); done
    target=$out/$name.COM
    [ "$variant" = test ] && target=$out/test/$name.COM
    size=$(link "$target" "${objs[@]}")
    [ "$variant" = programs ] && echo "dos: $target $size bytes"
  done
done

# The DOS kit's libraries, from the programs' objects; ar's deterministic
# mode keeps them the same from one build to the next.
archive() {  # archive NAME OBJECTS...
  local lib=$out/kit/$1
  shift
  rm -f "$lib"
  ar rcsD "$lib" "$@"
}
dir=$out/obj
cp "$dir/crt0.o" "$out/kit/crt0.o"
archive libc.a "$dir/kit_dos_runtime.cpp.o"
kit_objs=()
for s in "${kit[@]}"; do
  [ "$s" = kit/dos/runtime.cpp ] || kit_objs+=("$dir/$(echo "$s" | tr / _).o")
done
archive libpelkit.a "${kit_objs[@]}"
toolkit_objs=()
for s in $toolkit; do toolkit_objs+=("$(compile "$dir" "$root/$s")"); done
archive libpelkit-toolkit.a "${toolkit_objs[@]}"

dir=$out/test/obj
runtime=("$dir/crt0.o" "$dir/kit_dos_runtime.cpp.o")
"$cxx" -m16 -c "$root/tests/dos/keys_isr.S" -o "$dir/keys_isr.o"
link "$out/test/KEYS.COM" "${runtime[@]}" "$dir/keys_isr.o" "$(compile "$dir" "$root/tests/dos/keys.cpp")" >/dev/null
objs=("${common[@]}" "$(compile "$dir" "$root/tests/dos/kitcheck.cpp")")
link "$out/test/KITCHECK.COM" "${objs[@]}" >/dev/null
link "$out/test/NOMOUSE.COM" "${runtime[@]}" "$(compile "$dir" "$root/tests/dos/nomouse.cpp")" >/dev/null
link "$out/test/NOMPLEX.COM" "${runtime[@]}" "$(compile "$dir" "$root/tests/dos/nomultiplex.cpp")" >/dev/null

# The fills benchmark's two programs, over the programs' build of the kit
# and over the C library alone.
dir=$out/obj
objs=("$dir/crt0.o")
for s in "${kit[@]}"; do objs+=("$dir/$(echo "$s" | tr / _).o"); done
link "$out/bench/FILLS.COM" "${objs[@]}" \
  "$(compile "$out/bench/obj" "$root/bench/dos/fills_kit.c")" >/dev/null
link "$out/bench/FLOOR.COM" "$dir/crt0.o" "$dir/kit_dos_runtime.cpp.o" \
  "$(compile "$out/bench/obj" "$root/bench/dos/fills_floor.c")" >/dev/null
