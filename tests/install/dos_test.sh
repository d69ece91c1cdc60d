#!/usr/bin/env bash
# The DOS kit as a user meets it: the build installed into a fresh prefix,
# the installed example built with the installed DOS toolchain, as the
# README says (`cmake -DCMAKE_TOOLCHAIN_FILE=PREFIX/lib/cmake/pelkit/
# dos-toolchain.cmake -DCMAKE_PREFIX_PATH=PREFIX`), into HELLO.COM and
# HELLOCPP.COM; the programs of dos_fixture/ built the same way, of which
# one runs and the others must fail to build with a message that names
# what the DOS build lacks. Then, in DOSBox without a display (as
# tests/dos/programs_test.cpp runs it), each program's exit status and
# exact output on a VGA and on a CGA. KEYS.COM, the DOS tests' helper from
# DOS-DIR/test, types the key the example waits for. Without DOSBox the
# runs are skipped (status 77) after the builds are checked.
#
# Usage: dos_test.sh BUILD-DIR DOS-DIR WORK-DIR
set -euo pipefail
build=$1 dos=$2
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "dos_test: $*" >&2; exit 1; }
rm -rf "$3" && mkdir -p "$3"
work=$(cd "$3" && pwd)
prefix=$work/prefix
# The compiler's messages in plain quotes.
export LC_ALL=C

cmake --install "$build" --prefix "$prefix" >"$work/install.log"
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
dos_line=(-DCMAKE_TOOLCHAIN_FILE="$prefix/$libdir/cmake/pelkit/dos-toolchain.cmake"
          -DCMAKE_PREFIX_PATH="$prefix")

echo "== the example: cmake ${dos_line[*]}"
cmake -S "$prefix/share/doc/pelkit/examples/hello" -B "$work/hello" "${dos_line[@]}" >"$work/hello.log" ||
  { cat "$work/hello.log"; fail "the example does not configure with the DOS toolchain"; }
cmake --build "$work/hello" >>"$work/hello.log" 2>&1 || { cat "$work/hello.log"; fail "the example does not build for DOS"; }
for com in HELLO.COM HELLOCPP.COM; do
  [ -s "$work/hello/$com" ] || fail "the example's build wrote no $com"
  echo "$com: $(stat -c %s "$work/hello/$com") bytes"
done

# Every build type makes the same small code: the compiler's -O3 of a
# Release build, say, must not follow the toolchain's -Os.
cmake -S "$prefix/share/doc/pelkit/examples/hello" -B "$work/hello-release" "${dos_line[@]}" \
  -DCMAKE_BUILD_TYPE=Release >"$work/hello-release.log" &&
  cmake --build "$work/hello-release" >>"$work/hello-release.log" 2>&1 ||
  { cat "$work/hello-release.log"; fail "the example does not build for DOS as a Release build"; }
cmp -s "$work/hello/HELLOCPP.COM" "$work/hello-release/HELLOCPP.COM" ||
  fail "a Release build makes another HELLOCPP.COM than the default build"

echo "== what the DOS build lacks"
cmake -S "$here/dos_fixture" -B "$work/fixture" "${dos_line[@]}" >"$work/fixture.log" ||
  { cat "$work/fixture.log"; fail "the fixture does not configure"; }
for whole in streams dtors; do
  cmake --build "$work/fixture" --target "$whole" >>"$work/fixture.log" 2>&1 ||
    { cat "$work/fixture.log"; fail "$whole does not build for DOS"; }
done
# Each program, and what its failed build must say.
failures=(
  "malloc|is unavailable: the DOS C library has no malloc: there is no heap"
  "fopen|is unavailable: the DOS C library has no fopen"
  "implicit|implicit declaration of function 'getch'"
  "unlinked|unlinked calls what the DOS build does not have: getch."
  "math|math.h: No such file or directory"
  "too_big|leave less than 4 KB of its 64 KB segment for the stack"
)
failed=0
for f in "${failures[@]}"; do
  name=${f%%|*} message=${f#*|}
  status=0
  cmake --build "$work/fixture" --target "$name" >"$work/$name.log" 2>&1 || status=$?
  com=$(tr '[:lower:]' '[:upper:]' <<<"$name").COM
  if [ "$status" -eq 0 ] || [ -e "$work/fixture/$com" ]; then
    echo "$name: built, though it uses what the DOS build lacks"
    failed=1
  elif ! grep -qF -- "$message" "$work/$name.log"; then
    cat "$work/$name.log"
    echo "$name: its build failed without saying: $message"
    failed=1
  else
    echo "$name: fails to build, saying: $message"
  fi
done
[ "$failed" = 0 ] || fail "a build did not fail as it should"

echo "== names DOS cannot take"
# Each case (dos_names/) and what its failed configure must say.
names=(
  "fits|"
  "con|pelkit_program(con): CON is the name of a DOS device"
  "given|pelkit_program(printer): NUL is the name of a DOS device"
  "aux|pelkit_program(aux): AUX is the name"
  "prn|pelkit_program(prn): PRN is the name"
  "com1|pelkit_program(com1): COM1 is the name"
  "lpt9|pelkit_program(lpt9): LPT9 is the name"
  "same|pelkit_program(hello_wide): HELLO.COM is already the file of target hello_world"
  "case|pelkit_program(HELLO): HELLO.COM is already the file of target hello"
)
for n in "${names[@]}"; do
  case=${n%%|*} message=${n#*|}
  status=0
  cmake -S "$here/dos_names" -B "$work/names-$case" "${dos_line[@]}" -DCASE="$case" \
    >"$work/names-$case.log" 2>&1 || status=$?
  if [ -z "$message" ]; then
    [ "$status" -eq 0 ] || { cat "$work/names-$case.log"; fail "names that fit DOS were refused"; }
    echo "$case: configures"
  elif [ "$status" -eq 0 ] ||
    ! tr -s ' \n' ' ' <"$work/names-$case.log" | grep -qF -- "$message"; then
    cat "$work/names-$case.log"
    echo "$case: configured, or failed without saying: $message"
    failed=1
  else
    echo "$case: refused, saying: $message"
  fi
done
[ "$failed" = 0 ] || fail "a name DOS cannot take was not refused as it should"

if ! command -v dosbox >/dev/null; then
  echo "dos_test: skipped: dosbox is not installed, so the programs did not run"
  exit 77
fi

# Runs BATCH in DOSBox on MACHINE with DIR as drive C, the programs copied
# in; each PROGRAM's output goes to PROGRAM.OUT and its status to
# PROGRAM.ST: each IF ERRORLEVEL n holds for a status of n or more, so the
# last line the file gets holds the status.
run_dosbox() {  # run_dosbox DIR MACHINE LINES...
  local dir=$1 machine=$2 batch="@ECHO OFF"$'\r\n'
  shift 2
  mkdir -p "$dir"
  cp "$work/hello/HELLO.COM" "$work/hello/HELLOCPP.COM" "$work/fixture/STREAMS.COM" \
    "$work/fixture/DTORS.COM" "$dos/test/KEYS.COM" "$dir/"
  for line in "$@"; do
    if [[ "$line" = run\ * ]]; then
      local p=${line#run }
      batch+="$p >$p.OUT"$'\r\n'
      for n in 0 1 2 3 4; do batch+="IF ERRORLEVEL $n ECHO s$n>>$p.ST"$'\r\n'; done
    else
      batch+="$line"$'\r\n'
    fi
  done
  printf '%s' "$batch" >"$dir/ALL.BAT"
  printf '[dosbox]\nmachine=%s\nmemsize=4\n[cpu]\ncore=normal\ncycles=fixed 10000\n[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n' \
    "$machine" >"$dir/dosbox.conf"
  # HOME keeps DOSBox's own settings file out of the user's home.
  (cd "$dir" && HOME=$dir SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 100 dosbox \
    -conf dosbox.conf -c "MOUNT C $dir" -c C: -c 'CALL ALL.BAT' -c exit >dosbox.log 2>&1) ||
    fail "DOSBox did not end on $machine; see $dir"
}
# The key comes a while after the program starts: fg_waitkey first drops
# the keys already waiting.
run_dosbox "$work/vga" svga_s3 "KEYS 30:011B" "run HELLO" "KEYS 30:011B" "run HELLOCPP" \
  "run STREAMS" "run DTORS"
run_dosbox "$work/cga" cga "run HELLO" "run HELLOCPP"

no_mode=$'hello: this display cannot show mode 13.\r\n'
cases=(  # machine, program, status, output (DOS line ends)
  "vga|HELLO|0|"
  "vga|HELLOCPP|0|"
  "vga|STREAMS|3|out -42 text"$'\r\n'"-b|    7|00ff|z"$'\r\n'"/z"$'\r\n'
  "vga|DTORS|2|main global local"$'\r\n'"atexit"$'\r\n'"~local"$'\r\n'"~global"$'\r\n'
  "cga|HELLO|1|$no_mode"
  "cga|HELLOCPP|1|$no_mode"
)
for c in "${cases[@]}"; do
  IFS='|' read -r machine program status _ <<<"$c"
  want=${c#"$machine|$program|$status|"}
  dir=$work/$machine
  got_status=$(grep -o 's[0-9]' "$dir/$program.ST" 2>/dev/null | tail -1 | tr -d s || true)
  got=$(cat "$dir/$program.OUT" 2>/dev/null; echo x)
  got=${got%x}
  if [ "$got_status" = "$status" ] && [ "$got" = "$want" ]; then
    echo "$program on $machine: status $status, output as expected"
  else
    echo "$program on $machine: status ${got_status:-none} (not $status), output:"
    printf '%s' "$got" | od -c | head -5
    failed=1
  fi
done
[ "$failed" = 0 ] || fail "a DOS program did not end as it should (see $work)"
echo "dos_test: the example and the fixture built from the install and ran in DOSBox"
