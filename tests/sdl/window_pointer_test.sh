#!/bin/bash
# hotspots in its window on a virtual X display: xdotool moves the pointer
# over each region and outside them, and the status strip in a screenshot of
# the window must match the strip of a headless run with the pointer at the
# same place. Esc must end it with status 0.
# It sits with the window back-end: the pointer's way from the X server to
# the mouse driver's position is what it tests; hotspots only shows it.
#
# Usage: window_pointer_test.sh PATH-TO-HOTSPOTS
# Ends with status 77 (skipped) when a tool it needs is missing.
set -u

program=$1

if [ "${2:-}" != --inside ]; then
  for tool in xvfb-run xdotool import convert python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "skipped: $tool is not installed"
      exit 77
    fi
  done
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$program" --inside
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 1
}

# Mode pixels to window pixels and strip comparisons, over PPM pictures.
cat >"$work/strip.py" <<'EOF'
import sys

def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    assert fields[0] == b"P6" and fields[3] == b"255", path
    w, h = int(fields[1]), int(fields[2])
    return w, h, data[pos + 1:]

def picture_rect(w, h):
    # The 320x200 picture fills a 4:3 rectangle at a whole scale, centred.
    scale = max(1, min(w // 320, h // 240))
    pw, ph = 320 * scale, 240 * scale
    return (w - pw) // 2, (h - ph) // 2, pw, ph

def window_point(w, h, x, y):
    dx, dy, pw, ph = picture_rect(w, h)
    return dx + int((x + 0.5) * pw / 320), dy + int((y + 0.5) * ph / 200)

def pixel(picture, x, y):
    w, _, data = picture
    i = 3 * (y * w + x)
    return data[i:i + 3]

if sys.argv[1] == "point":  # window WIDTH HEIGHT, mode X Y -> window X Y
    w, h, x, y = map(int, sys.argv[2:6])
    print(*window_point(w, h, x, y))
elif sys.argv[1] == "compare":  # window.ppm reference.ppm: the strip, rows 0 to 15
    window, reference = read_ppm(sys.argv[2]), read_ppm(sys.argv[3])
    differ = []
    for y in range(16):
        for x in range(320):
            got = pixel(window, *window_point(window[0], window[1], x, y))
            want = pixel(reference, x, y)
            if any(abs(a - b) > 8 for a, b in zip(got, want)):
                differ.append((x, y))
    if differ:
        print(f"{len(differ)} strip pixels differ, first at {differ[0]}")
        sys.exit(1)
EOF

KIT_TRACE="$work/trace" "$program" >"$work/out" 2>"$work/err" &
pid=$!
wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^pelkit-hotspots$' | head -1)
[ -n "$wid" ] || fail "no hotspots window appeared: $(cat "$work/err")"
eval "$(xdotool getwindowgeometry --shell "$wid")"  # WIDTH, HEIGHT

# name, mode x, mode y: well below the strip, so the pointer never covers it.
cases="RED 50 120
BLUE 150 120
GREEN 250 60
YELLOW 250 160
outside 310 120
RED 20 180"

while read -r name x y; do
  printf '0 mouse %s %s\n1 shot %s\n1 key Esc\n' "$x" "$y" "$work/reference.png" >"$work/input"
  KIT_VIDEO=headless KIT_INPUT="$work/input" "$program" >/dev/null ||
    fail "the headless reference run for $name failed"
  convert "$work/reference.png" -depth 8 "$work/reference.ppm"

  read -r wx wy < <(python3 "$work/strip.py" point "$WIDTH" "$HEIGHT" "$x" "$y")
  xdotool mousemove --window "$wid" "$wx" "$wy"
  # The program looks at the pointer about every 0.16 s; give it up to 5 s.
  for try in $(seq 25); do
    sleep 0.2
    import -window "$wid" -depth 8 "$work/window.ppm"
    if why=$(python3 "$work/strip.py" compare "$work/window.ppm" "$work/reference.ppm" 2>&1); then
      echo "ok: pointer at ($x, $y) in $name"
      continue 2
    fi
  done
  cp "$work/window.ppm" "window-$name.ppm" 2>/dev/null
  fail "pointer at ($x, $y) in $name: $why (window kept as window-$name.ppm)"
done <<<"$cases"

xdotool windowfocus --sync "$wid"
xdotool key Escape
for try in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "Esc did not end hotspots"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "hotspots ended with status $status: $(cat "$work/err")"
[ -s "$work/out" ] && fail "hotspots wrote on standard output: $(cat "$work/out")"

# What it wrote on the strip, in order, once each time the region changed;
# before the first move it named whatever lay under the X pointer.
said=$(sed -n 's/^[0-9.]* fg_text("\(.*\)", [0-9]*)$/\1/p' "$work/trace" | tr '\n' '|')
want="I'm looking at RED|I'm looking at BLUE|I'm touching GREEN|I'm touching YELLOW|I'm looking at RED|"
[ "${said%"$want"}" != "$said" ] || fail "the strip said: $said"
echo "ok: Esc ended it with status 0"
