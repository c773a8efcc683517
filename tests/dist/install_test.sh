#!/usr/bin/env bash
# `cmake --install` into a scratch prefix: every file where it belongs, the
# desktop entry and AppStream data valid, the man pages free of warnings, the
# icons in every size and alike, and the installed programs working with no
# environment pointing at the build tree.
# Usage: install_test.sh BUILD_DIR APP_ID LIBRARY_DIR DATA_DIR
set -uo pipefail
build="$1" app_id="$2" library_dir="$3" data_dir="$4"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/ravolk-install.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/installed_checks.sh"

prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
  fail "cmake --install: $(cat "$scratch/install.log")"

icons=(share/icons/hicolor/scalable/apps/"$app_id".svg)
for size in 16 32 48 64 128 256; do icons+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png"); done
expected=(
  bin/ravolk bin/ravolk-batch bin/unlha
  "$library_dir/libunlha32.so"
  include/ravolk/unlha/entry/UnlhaEntries.h include/ravolk/unlha/archiver/ReturnCode.h
  "$data_dir/RAVOLK.HLP"
  "share/applications/$app_id.desktop"
  "share/metainfo/$app_id.metainfo.xml"
  share/man/man1/ravolk.1 share/man/man1/ravolk-batch.1 share/man/man1/unlha.1
  "${icons[@]}"
)
for file in "${expected[@]}"; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
for program in ravolk ravolk-batch unlha; do
  [ -x "$prefix/bin/$program" ] || fail "not executable: bin/$program"
done

desktop="$prefix/share/applications/$app_id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
for line in 'Exec=ravolk %F' 'Categories=Utility;Archiving;' "Icon=$app_id"; do
  grep -qxF "$line" "$desktop" || fail "desktop entry lacks $line"
done
for key in Name Comment; do
  grep -q "^$key=." "$desktop" && grep -q "^$key\[ja\]=." "$desktop" || fail "desktop entry: $key in English and Japanese"
done
appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" >"$scratch/as.log" 2>&1 ||
  fail "appstreamcli validate: $(cat "$scratch/as.log")"

for page in ravolk ravolk-batch unlha; do
  for locale in C C.UTF-8; do
    warnings="$(LC_ALL=$locale MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1" 2>&1 >"$scratch/$page.txt")"
    [ -z "$warnings" ] || fail "man $page ($locale): $warnings"
  done
  for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES "SEE ALSO"; do
    grep -q "^$section" "$scratch/$page.txt" || fail "man $page has no $section"
  done
  # Every long option the program's --help names is in its man page.
  for option in $("$prefix/bin/$page" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -q -- "$option" "$scratch/$page.txt" || fail "man $page lacks $option"
  done
done

for size in 16 32 48 64 128 256; do
  file "$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png" |
    grep -q "PNG image data, $size x $size" || fail "icon ${size}x${size}"
done
# The SVG is the same picture as the PNGs.
rsvg-convert -w 64 -h 64 "$prefix/${icons[0]}" -o "$scratch/svg64.png" || fail "rsvg-convert"
difference="$(compare -metric RMSE "$scratch/svg64.png" \
  "$prefix/share/icons/hicolor/64x64/apps/$app_id.png" null: 2>&1 | sed 's/.*(\(.*\)).*/\1/')"
awk -v d="$difference" 'BEGIN { exit !(d + 0 < 0.02) }' || fail "SVG and PNG icons differ: $difference"

# The library's interface header compiles in a program of someone else's.
echo '#include "unlha/entry/UnlhaEntries.h"' |
  c++ -std=c++20 -fsyntax-only -I"$prefix/include/ravolk" -x c++ - || fail "interface header"

check_help_and_version "$prefix/bin"
check_batch_run "$prefix/bin"
# A moved prefix keeps working: the parts are found from the program's folder.
mv "$prefix" "$scratch/moved"
check_batch_run "$scratch/moved/bin"
echo "install layout, validation, man pages, icons and installed programs: ok"
