#!/bin/bash
# Members in the old methods (-lh1-, -lz4-, -lzs-, -lz5-), written by the
# test encoders under level 0, 1 and 2 headers: lhasa gives back the
# original, and so does `unlha` (x, t, l).
#   old-methods.sh <lzh-driver> <unlha>
set -euo pipefail
driver=$1
unlha=$2
source "$(dirname "$0")/interop-checks.sh"

"$driver" fixture-old src
same_as_source() {  # same_as_source <folder> <file>
  cmp "src/$2" "$1/$2"
}

for file in ring.bin text.txt; do
  for method in lh1 lz4 lzs lz5; do
    for level in 0 1 2; do
      for order in ring-first data-first; do
        archive=$method-l$level-$order-${file%.*}.lzh
        "$driver" old $method $level "src/$file" "$archive" ${order/ring-first/}
        mkdir "lhasa-$archive" "ours-$archive"
        check "$archive: lhasa gives back the original" \
          bash -c "cd lhasa-$archive && lhasa xq ../$archive && cmp ../src/$file $file"
        check "$archive: unlha t" "$unlha" t "$archive"
        check "$archive: unlha l shows -$method-" bash -c "\"$unlha\" l $archive | grep -q -- '^-$method- '"
        check "$archive: unlha x gives back the original" \
          bash -c "cd ours-$archive && \"$unlha\" x ../$archive && cmp ../src/$file $file"
      done
    done
  done
done

finish_checks
