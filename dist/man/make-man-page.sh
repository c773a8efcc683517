#!/bin/sh
# Turns a man page's scdoc source into roff, dated with the release (not the
# day of the build). A line "%%UNLHA_EXIT_CODES%%" is replaced by the
# exit-status table the unlha tool prints with --help, so the page lists
# exactly the codes the program has.
# Usage: make-man-page.sh SCDOC RELEASE_DATE SOURCE OUTPUT [UNLHA]
set -eu
scdoc="$1" release_date="$2" source="$3" output="$4" unlha="${5:-}"
codes=""
if [ -n "$unlha" ]; then
  codes="$("$unlha" --help | awk '
    /^exit status/ { table = 1; next }
    table && NF >= 4 {
      status = $1; code = $2; hex = $3
      $1 = $2 = $3 = ""; sub(/^ +/, "")
      printf "*%s*\n\t%s, code %s %s.\n\n", status, toupper(substr($0, 1, 1)) substr($0, 2), code, hex
    }')"
  [ -n "$codes" ] || { echo "make-man-page.sh: no exit codes from $unlha --help" >&2; exit 1; }
fi
CODES="$codes" awk '$0 == "%%UNLHA_EXIT_CODES%%" { print ENVIRON["CODES"]; next } { print }' \
  "$source" | SOURCE_DATE_EPOCH="$(date -u -d "$release_date" +%s)" "$scdoc" >"$output.tmp"
mv "$output.tmp" "$output"
