#!/usr/bin/env bash
# The reference's palette pictures against what the kit shows now: each mode's
# swatches drawn by palette_swatches, shot headless, at twice the size, must
# match docs/palette-16.png and docs/palette-256.png pixel for pixel. With
# --update it writes the pictures instead.
#
# Usage: palette_pictures_test.sh PALETTE-SWATCHES DOCS-DIR WORK-DIR [--update]
set -euo pipefail
program=$1 docs=$2 work=$3 update=${4:-}
rm -rf "$work" && mkdir -p "$work"
printf '1 shot shot.png\n2 key Esc\n' >"$work/in.txt"
failed=0
for pair in 13:16 19:256; do
  mode=${pair%:*} colours=${pair#*:}
  (cd "$work" && KIT_VIDEO=headless KIT_INPUT=in.txt "$program" "$mode")
  convert "$work/shot.png" -scale 200% "$work/palette-$colours.png"
  if [ "$update" = --update ]; then
    cp "$work/palette-$colours.png" "$docs/"
    continue
  fi
  differ=$(compare -metric AE "$work/palette-$colours.png" "$docs/palette-$colours.png" null: 2>&1 || true)
  echo "mode $mode: $differ pixels differ from docs/palette-$colours.png"
  [ "$differ" = 0 ] || failed=1
done
exit "$failed"
