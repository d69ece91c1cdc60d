#!/usr/bin/env bash
# The Debian package as a user meets it: builds it (./dev deb), installs it
# with apt-get, runs the installed ticker headless against the tree's own
# ticker, builds the installed example against the package both ways and
# runs it (example_check.sh), then removes the package and checks that its
# files went with it. Installing needs root: without it the test is skipped.
#
# Usage: deb_test.sh TREE-BIN-DIR WORK-DIR
set -euo pipefail
bin=$(cd "$1" && pwd) work=$2
here=$(cd "$(dirname "$0")" && pwd)

if [ "$(id -u)" -ne 0 ]; then
  echo "deb_test: skipped: installing a package needs root"
  exit 77
fi
if ! command -v apt-get >/dev/null || ! command -v dpkg >/dev/null; then
  echo "deb_test: skipped: no apt-get and dpkg here"
  exit 77
fi

rm -rf "$work" && mkdir -p "$work"
"$here/../../dev" deb "$work/build" >"$work/deb.txt"
deb=$(tail -1 "$work/deb.txt")
echo "== $deb: $(stat -c %s "$deb") bytes"
dpkg-deb --field "$deb" Depends

# One such test on the machine at a time: the package is installed system-wide.
exec 9>/tmp/pelkit-deb-test.lock
flock 9
apt() { env DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=300 "$@"; }
trap 'apt remove pelkit >/dev/null 2>&1 || true' EXIT
apt install "$deb" >"$work/apt-install.log" || { cat "$work/apt-install.log"; exit 1; }
dpkg -L pelkit | sort >"$work/files.txt"

# The installed ticker draws what the tree's ticker draws.
printf '40 shot half.png\n80 key Enter\n' >"$work/in.txt"
for t in installed tree; do
  mkdir -p "$work/$t"
  program=/usr/bin/ticker
  [ $t = tree ] && program="$bin/ticker"
  (cd "$work/$t" && env -u DISPLAY -u WAYLAND_DISPLAY KIT_VIDEO=headless KIT_INPUT="$work/in.txt" "$program") ||
    { echo "deb_test: $program ended with status $?" >&2; exit 1; }
done
differ=$(compare -metric AE "$work/installed/half.png" "$work/tree/half.png" null: 2>&1 || true)
echo "installed ticker: $differ pixels differ from the tree's"
[ "$differ" = 0 ]

"$here/../support/example_check.sh" /usr/share/doc/pelkit/examples/hello "$work/example"

# In a window too: the installed ticker, and the example built against the package.
status=0
python3 "$here/../support/window_check.py" /usr/bin/ticker "$work/example/cmake/hello" "$work/example/hello-cpp-pc" || status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 77 ] || { echo "deb_test: a window run failed" >&2; exit 1; }

apt remove pelkit >"$work/apt-remove.log"
trap - EXIT
if dpkg-query -W -f='${Status}' pelkit 2>/dev/null | grep -q 'install ok installed'; then
  echo "deb_test: pelkit is still installed" >&2
  exit 1
fi
left=$(grep -v '/$' "$work/files.txt" | while read -r f; do [ -e "$f" ] && [ ! -d "$f" ] && echo "$f"; done || true)
[ -z "$left" ] || { echo "deb_test: left behind: $left" >&2; exit 1; }
echo "deb_test: installed, ran, built against and removed $deb"
