#!/bin/bash
# Archives made by jlha (levels 0, 1 and 2; -lh5-, -lh6-, -lh7-) are
# listed, tested and extracted byte for byte by our reader.
#   others-read-by-ours.sh <lzh-driver>
set -euo pipefail
driver=$1
source "$(dirname "$0")/interop-checks.sh"
lists_all() {  # every file of the source is a member
  local archive=$1
  diff <(find src -mindepth 1 -type f -printf '%P\n' | sort) \
       <("$driver" l "$archive" | grep -v '/$' | sort)
}

# A smaller tree than ours: jlha runs on Java and is slow on large files.
"$driver" fixture full
mkdir src
cp -r full/deep full/text.txt full/zeros.bin full/one.bin full/empty.txt "full/name with blanks.txt" \
      full/several.dots.in.name.tar.gz src/
head -c 1000000 full/random.bin >src/random.bin

for variant in "0 5" "1 5" "2 5" "2 6" "2 7"; do
  read -r level method <<<"$variant"
  archive=jlha-l$level-lh$method.lzh
  # jlha exits 0 even when it fails: its output and the archive are checked.
  (cd src && jlha "a${level}o$method" "../$archive" * >../jlha.log 2>&1) || true
  if [[ ! -s $archive ]] || grep -qi 'exception\|error' jlha.log; then
    echo "FAIL jlha did not make $archive"
    sed 's/^/     /' jlha.log | tail -10
    failures=$((failures + 1))
    continue
  fi
  check "$archive: compressed members use -lh$method-" bash -c "lhasa v $archive | grep -q -- -lh$method-"
  check "$archive: our reader lists every file" lists_all "$archive"
  check "$archive: our reader tests" "$driver" t "$archive"
  mkdir "out-$archive"
  check "$archive: our reader extracts" "$driver" x "$archive" "out-$archive"
  check "$archive: the copy is identical" "$driver" verify src "out-$archive"
done

# Japanese names: jlha's y option writes them in Shift_JIS.
"$driver" fixture-ja ja
(cd ja && jlha a2y ../jlha-ja.lzh * >../jlha.log 2>&1) || true
check "jlha-ja.lzh: our reader lists the names" bash -c "\"$driver\" l jlha-ja.lzh | grep -qx '表/ソース 表示.txt'"
mkdir out-ja
check "jlha-ja.lzh: our reader extracts" "$driver" x jlha-ja.lzh out-ja
check "jlha-ja.lzh: the copy is identical" "$driver" verify ja out-ja

finish_checks
