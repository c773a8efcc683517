#!/bin/bash
# Builds the reader's fuzz target with clang (the main build uses g++) and
# runs it for a while over a copy of the seed corpus, plus seeds in the old
# methods and odd headers that the interop driver writes when it is given.
#   run-fuzzer.sh <source root> <build folder> <seconds> [clang++ [include folders [lzh-driver]]]
# The include folders are separated by ':' (by default the source root).
set -euo pipefail
src=$1
seconds=$3
clangxx=${4:-clang++}
includes=()
IFS=: read -r -a folders <<< "${5:-$src}"
for folder in "${folders[@]}"; do includes+=(-I"$folder"); done
mkdir -p "$2"
out=$(cd "$2" && pwd)
fuzzer="$out/lzh_reader_fuzzer"
sources=("$src"/tests/unlha/fuzz/LzhReaderFuzzer.cpp "$src"/unlha/format/*.cpp "$src"/unlha/codec/*.cpp
         "$src"/platform/Cp932.cpp "$src"/platform/Utf8.cpp)
# Rebuild only when a source is newer than the fuzzer.
rebuild=1
if [[ -x "$fuzzer" ]]; then
  rebuild=0
  for f in "${sources[@]}" "$src"/unlha/format/*.h "$src"/unlha/codec/*.h; do
    [[ "$f" -nt "$fuzzer" ]] && rebuild=1 && break
  done
fi
if (( rebuild )); then
  "$clangxx" -std=c++20 -O1 -g -pthread "${includes[@]}" \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -DFUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION \
    "${sources[@]}" -o "$fuzzer.new"
  mv "$fuzzer.new" "$fuzzer"
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/lzh-fuzz-XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$src"/tests/unlha/fuzz/corpus/* "$work"/
if [[ $# -ge 6 ]]; then
  driver=$6
  "$driver" fixture-old "$work/in"
  for method in lh1 lzs lz5; do
    "$driver" old $method 0 "$work/in/ring.bin" "$work/old-$method.lzh"
  done
  "$driver" fixture-odd "$work/odd"
  for f in "$work"/odd/*.lzh; do mv "$f" "$work/odd-$(basename "$f")"; done
  rm -rf "$work/in" "$work/odd"
fi
cd "$out"
"$fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 "$work"
