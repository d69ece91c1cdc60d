#!/usr/bin/env bash
# Builds the hello example against an installed pelkit in both ways a user
# would (CMake's package, and pkg-config with a plain cc or c++ line, shared
# and --static flags, through make), runs every binary headless with a script, and compares
# each one's shot with the example's expected picture.
#
# Usage: example_check.sh EXAMPLE-DIR WORK-DIR [PREFIX]
#   EXAMPLE-DIR  the example's sources (with expected.png)
#   PREFIX       where pelkit is installed; without it, the system's places
set -euo pipefail
example=$1 work=$2 prefix=${3:-}

rm -rf "$work" && mkdir -p "$work"
cmake_args=()
if [ -n "$prefix" ]; then
  cmake_args=(-DCMAKE_PREFIX_PATH="$prefix")
  PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name pelkit.pc | head -1)")
  export PKG_CONFIG_PATH
  # Shared libraries outside the system's folders are found as a user finds
  # them, through LD_LIBRARY_PATH.
  LD_LIBRARY_PATH=$(pkg-config --variable=libdir pelkit)${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
  export LD_LIBRARY_PATH
fi

echo "== CMake: find_package(pelkit)"
cmake -S "$example" -B "$work/cmake" "${cmake_args[@]}" >"$work/cmake.log" || { cat "$work/cmake.log"; exit 1; }
cmake --build "$work/cmake"

echo "== pkg-config: $(pkg-config --cflags --libs pelkit)"
# Built by make, whose rules a shell reads, as a user's makefile would: with
# a space in the prefix, each folder must come out of pkg-config as one flag.
cat >"$work/Makefile" <<'EOF'
CFLAGS = -std=c99 -pedantic-errors -Wall -Wextra -Werror
all: hello-pc hello-pc-static hello-cpp-pc
hello-pc:
	cc $(CFLAGS) "$(EXAMPLE)/hello.c" $(shell pkg-config --cflags --libs pelkit) -o $@
hello-pc-static:
	cc $(CFLAGS) "$(EXAMPLE)/hello.c" $(shell pkg-config --cflags --libs --static pelkit) -o $@
hello-cpp-pc:
	c++ -std=c++17 -Wall -Wextra -Werror "$(EXAMPLE)/hello.cpp" \
	  $(shell pkg-config --cflags --libs pelkit) -o $@
EOF
make -s -C "$work" EXAMPLE="$example"

printf '5 shot shot.png\n6 key Esc\n' >"$work/in.txt"
failed=0
for program in cmake/hello cmake/hello-cpp hello-pc hello-pc-static hello-cpp-pc; do
  dir="$work/run-${program//\//-}"
  mkdir -p "$dir"
  status=0
  (cd "$dir" && env -u DISPLAY -u WAYLAND_DISPLAY KIT_VIDEO=headless KIT_INPUT="$work/in.txt" \
    "$work/$program") || status=$?
  # The number of pixels whose colour differs from the expected picture's.
  differ=$(compare -metric AE "$dir/shot.png" "$example/expected.png" null: 2>&1 || true)
  echo "$program: status $status, $differ pixels differ from expected.png"
  if [ "$status" -ne 0 ] || [ "$differ" != 0 ]; then failed=1; fi
done
exit "$failed"
