#!/bin/bash
# Archives written by our writer with -lh<method>- are listed, tested and
# extracted byte for byte by lhasa, 7zz and bsdtar.
#   ours-read-by-others.sh <lzh-driver> <5|6|7> [effort 1-9]
set -euo pipefail
driver=$1
method=$2
effort=${3:+e$3}
source "$(dirname "$0")/interop-checks.sh"
# lhasa exits 0 even when it drops a member, so its output is checked:
# every file must be reported "Tested" and nothing may mention an error.
lhasa_tests_all() {
  local archive=$1 files=$2 out
  out=$(lhasa t "$archive" 2>&1 | tr '\r' '\n')
  ! grep -qi 'error\|fail' <<<"$out" && [[ $(grep -c -- '- Tested' <<<"$out") -eq $files ]]
}
in_folder() { mkdir -p "$1" && (cd "$1" && shift && "$@"); }
uses_method() { lhasa v "$1" | grep -q -- "-lh$method-"; }

"$driver" fixture src
"$driver" fixture-ja ja
"$driver" fixture-any any
"$driver" a src.lzh "$method$effort" src
"$driver" a ja.lzh "$method$effort" ja
"$driver" a any.lzh "$method$effort" any
src_files=$(find src -type f | wc -l)
ja_files=$(find ja -type f | wc -l)
any_files=$(find any -type f | wc -l)

check "compressed members use -lh$method-" uses_method src.lzh
check "our reader tests" "$driver" t src.lzh
check "our reader extracts" in_folder out-ours "$driver" x ../src.lzh .
check "our reader's copy is identical" "$driver" verify src out-ours

check "lhasa tests" lhasa_tests_all src.lzh "$src_files"
check "lhasa extracts" in_folder out-lhasa lhasa x ../src.lzh
check "lhasa's copy is identical" "$driver" verify src out-lhasa
check "lhasa tests Japanese names" lhasa_tests_all ja.lzh "$ja_files"
check "lhasa extracts Japanese names" in_folder out-lhasa-ja lhasa x ../ja.lzh
check "lhasa's copy has the CP932 names" "$driver" verify ja out-lhasa-ja cp932
check "lhasa tests names CP932 cannot hold" lhasa_tests_all any.lzh "$any_files"
check "lhasa extracts them" in_folder out-lhasa-any lhasa x ../any.lzh
check "lhasa's copy has the names with '_'" "$driver" verify any out-lhasa-any cp932

check "7zz tests" bash -c '7zz t src.lzh | grep -q "Everything is Ok"'
check "7zz extracts" 7zz x -y -oout-7z src.lzh
check "7zz's copy is identical" "$driver" verify src out-7z
# 7-Zip on Linux takes every 0x5C in a name for a separator (表, ソ), so
# only the data of the Japanese archive is checked with it.
check "7zz tests Japanese names" bash -c '7zz t ja.lzh | grep -q "Everything is Ok"'
check "7zz tests names CP932 cannot hold" bash -c '7zz t any.lzh | grep -q "Everything is Ok"'
check "7zz extracts them" 7zz x -y -oout-7z-any any.lzh
check "7zz's copy has the names with '_'" "$driver" verify any out-7z-any cp932

check "bsdtar lists" bash -c "[[ \$(bsdtar -tf src.lzh | wc -l) -eq $(find src -mindepth 1 | wc -l) ]]"
check "bsdtar extracts" in_folder out-bsdtar bsdtar -xf ../src.lzh
check "bsdtar's copy is identical" "$driver" verify src out-bsdtar
check "bsdtar extracts Japanese names" in_folder out-bsdtar-ja bsdtar --options hdrcharset=CP932 -xf ../ja.lzh
check "bsdtar's copy has the names" "$driver" verify ja out-bsdtar-ja
# libarchive reads the UTF-16 names (in a UTF-8 locale: in the C locale it
# refuses to convert them), so its copy has the exact names.
check "bsdtar extracts names CP932 cannot hold" in_folder out-bsdtar-any env LC_ALL=C.UTF-8 bsdtar -xf ../any.lzh
check "bsdtar's copy has the exact names" "$driver" verify any out-bsdtar-any

check "our reader restores the exact names" in_folder out-ours-any "$driver" x ../any.lzh .
check "our copy has the exact names" "$driver" verify any out-ours-any

finish_checks
