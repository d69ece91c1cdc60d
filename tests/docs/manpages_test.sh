#!/usr/bin/env bash
# The manual pages render without a warning: `man --warnings -l` prints
# nothing on standard error for each page (plain or gzipped) found below
# MAN-DIR, at 80 columns. It first makes sure that the check sees a fault
# at all, on a page with an unknown macro. With PAGE... it also fails where
# one of those pages (such as man6/ticker.6) is missing.
#
# Usage: manpages_test.sh MAN-DIR WORK-DIR [PAGE...]
set -euo pipefail
mandir=$1 work=$2
shift 2
fail() { echo "manpages_test: $*" >&2; exit 1; }
if ! command -v man >/dev/null || ! command -v groff >/dev/null; then
  echo "manpages_test: skipped: no man or groff here"
  exit 77
fi
rm -rf "$work" && mkdir -p "$work"

warnings() { MANWIDTH=80 man --warnings -l "$1" 2>&1 >/dev/null; }

printf '.TH BROKEN 1\n.SH NAME\nbroken \\- a page\n.XX an unknown macro\n' >"$work/broken.1"
[ -n "$(warnings "$work/broken.1")" ] || fail "man printed no warning for a page with an unknown macro"

for page in "$@"; do
  [ -f "$mandir/$page" ] || [ -f "$mandir/$page.gz" ] || fail "$mandir/$page is missing"
done
pages=$(find "$mandir" -type f \( -name '*.[0-9]' -o -name '*.[0-9].gz' \) | sort)
[ -n "$pages" ] || fail "no manual pages below $mandir"
failed=0
for page in $pages; do
  said=$(warnings "$page")
  # Each page starts with its name and what it is.
  name=$(MANWIDTH=80 man -l "$page" 2>/dev/null | sed -n '/^NAME/{n;s/^ *//;p;q}')
  echo "$page:${said:+ }${said:-} ${name:-(no NAME section)}"
  if [ -n "$said" ] || [ -z "$name" ]; then failed=1; fi
done
exit "$failed"
