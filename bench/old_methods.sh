#!/bin/bash
# Decoding speed of the old methods (-lh1-, -lzs-, -lz5-): `unlha t` against
# `lhasa t` on one member of about 2 MB of text, best of a few runs. The
# members are written by the tests' encoders (through lzh-driver).
#
#   bench/old_methods.sh [build folder] [runs]
here=$(cd "$(dirname "$0")" && pwd)
source "$here/bench-checks.sh"
need_tools lhasa lhasa awk gawk

build=${1:-$here/../build}
runs=${2:-5}
unlha=$build/bin/unlha
driver=$build/bin/lzh-driver
for tool in "$unlha" "$driver"; do
  [ -x "$tool" ] || { echo "not found: $tool (build first, or pass the build folder)" >&2; exit 2; }
done
unlha=$(cd "$(dirname "$unlha")" && pwd)/unlha
driver=$(cd "$(dirname "$driver")" && pwd)/lzh-driver

work=$(mktemp -d "${TMPDIR:-/tmp}/old-methods.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
"$driver" fixture-old in
for i in $(seq 18); do cat in/text.txt; done >text.txt
size=$(stat -c %s text.txt)

best_seconds() {  # best wall time of "$@" over $runs runs
  local best=
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    best=$(echo "$start $end ${best:-999}" | awk '{ t = $2 - $1; print (t < $3 ? t : $3) }')
  done
  echo "$best"
}

printf '%-6s %10s %10s %12s %12s\n' method original packed "unlha MB/s" "lhasa MB/s"
for method in lh1 lzs lz5; do
  "$driver" old $method 0 text.txt $method.lzh
  packed=$("$unlha" l $method.lzh | sed -n 2p | awk '{ print $3 }')
  ours=$(best_seconds "$unlha" t $method.lzh)
  theirs=$(best_seconds lhasa t $method.lzh)
  measured "-$method- decoding" "$ours" "$theirs" "$packed"
  awk -v m=-$method- -v o="$size" -v p="$packed" -v a="$ours" -v b="$theirs" \
    'BEGIN { printf "%-6s %10d %10d %12.1f %12.1f\n", m, o, p, o / a / 1e6, o / b / 1e6 }'
done
