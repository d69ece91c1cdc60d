#!/usr/bin/env bash
# Builds the DOS programs, TICKER.COM, HOTSPOTS.COM and FORM.COM, from the
# same sources as the other builds, with the host's g++ emitting 16-bit
# real-mode code, into OUT (default build/dos), and says their sizes. OUT/test
# gets the test build of the programs, which also writes chosen frames to
# files, the tests' helpers KEYS.COM and NOMOUSE.COM, and KITCHECK.COM, the
# kit's edge cases as a program.
#
#   kit/dos/build.sh [OUT]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/build/dos}
mkdir -p "$out/obj" "$out/test/obj"
cxx=${CXX_DOS:-g++}

# 16-bit code for a 386 in real mode; freestanding, without anything that
# needs a runtime the DOS build lacks, and each function in its own section
# so that the linker keeps only what is called.
flags=(-m16 -march=i386 -Os -std=c++20 -ffreestanding -fno-exceptions -fno-rtti -fno-pie
  -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-stack-protector
  -fno-threadsafe-statics -fno-builtin -fno-tree-loop-distribute-patterns
  -mpreferred-stack-boundary=2 -ffunction-sections -fdata-sections -fno-common
  -Wall -Wextra
  -nostdinc -isystem "$("$cxx" -print-file-name=include)" -isystem "$root/kit/dos/include"
  -I "$root/kit/include" -I "$root/kit" -I "$root/toolkit" -I "$root/ticker" -I "$root/hotspots")

compile() {  # compile OBJDIR SOURCE [FLAGS...]
  local dir=$1 src=$2
  shift 2
  local obj="$dir/$(echo "${src#"$root"/}" | tr / _).o"
  "$cxx" "${flags[@]}" "$@" -c "$src" -o "$obj"
  echo "$obj"
}

kit=(kit/dos/fg_dos.cpp kit/dos/runtime.cpp kit/core/font8x8.cpp kit/core/modes.cpp kit/core/palette.cpp)
toolkit=(toolkit/screen.cpp toolkit/font.cpp toolkit/input.cpp toolkit/editor.cpp toolkit/help.cpp)
declare -A programs=(
  [TICKER]="ticker/main.cpp ticker/scroll.cpp ${toolkit[*]}"
  [HOTSPOTS]="hotspots/main.cpp hotspots/regions.cpp"
  [FORM]="examples/form.cpp ${toolkit[*]}"
)

link() {  # link OUTFILE OBJECTS...
  local com=$1
  shift
  ld -m elf_i386 -nostdlib --no-warn-rwx-segments --gc-sections -T "$root/kit/dos/com.ld" -o "$com.elf" "$@"
  objcopy -O binary "$com.elf" "$com"
  local size
  size=$(stat -c %s "$com")
  # Code and data must leave room in the 64 KB segment for the BSS and the stack.
  local end
  end=$(nm "$com.elf" | awk '$3 == "__bss_end" { print $1 }')
  if [ $((16#$end)) -gt $((0xF000)) ]; then
    echo "dos: $com leaves less than 4 KB of its segment for the stack" >&2
    exit 1
  fi
  echo "$size"
}

for variant in programs test; do
  dir=$out/obj extra=()
  [ "$variant" = test ] && dir=$out/test/obj extra=(-DKIT_DOS_SHOTS)
  start=$("$cxx" -m16 -c "$root/kit/dos/crt0.S" -o "$dir/crt0.o" && echo "$dir/crt0.o")
  common=("$start")
  for s in "${kit[@]}"; do common+=("$(compile "$dir" "$root/$s" "${extra[@]}")"); done
  [ "$variant" = test ] && common+=("$(compile "$dir" "$root/kit/dos/shots.cpp" "${extra[@]}")")
  for name in TICKER HOTSPOTS FORM; do
    objs=("${common[@]}")
    for s in ${programs[$name]}; do objs+=("$(compile "$dir" "$root/$s")"); done
    target=$out/$name.COM
    [ "$variant" = test ] && target=$out/test/$name.COM
    size=$(link "$target" "${objs[@]}")
    [ "$variant" = programs ] && echo "dos: $target $size bytes"
  done
done

dir=$out/test/obj
runtime=("$dir/crt0.o" "$dir/kit_dos_runtime.cpp.o")
"$cxx" -m16 -c "$root/tests/dos/keys_isr.S" -o "$dir/keys_isr.o"
link "$out/test/KEYS.COM" "${runtime[@]}" "$dir/keys_isr.o" "$(compile "$dir" "$root/tests/dos/keys.cpp")" >/dev/null
objs=("${common[@]}" "$(compile "$dir" "$root/tests/dos/kitcheck.cpp")")
link "$out/test/KITCHECK.COM" "${objs[@]}" >/dev/null
link "$out/test/NOMOUSE.COM" "${runtime[@]}" "$(compile "$dir" "$root/tests/dos/nomouse.cpp")" >/dev/null
