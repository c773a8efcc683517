#!/bin/bash
# Encoder time on one long run of a single byte (a sparse file's zeros):
# CPU time (user + system, so that a busy machine disturbs it less than
# wall time), best of a few runs each, taken in turns with -lh5-. Measured: -lh6- and -lh7- at their
# default effort, and at -e8 and -e9, where the binary-tree match finder
# works; each must take at most twice the time of -lh5- at its default.
# -e6 and -e7 (the price-based parse over chains) are shown for reference.
#
#   bench/long_runs.sh [--build DIR] [--size-mb N] [--runs N]
#
# Needs a build with the lh_bench target (cmake --build DIR --target lh_bench).
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/bench-checks.sh"
need_tools bc bc truncate coreutils /usr/bin/time time
build="$here/../build"
size_mb=300
runs=5
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --size-mb) size_mb="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
bench="$build/bin/lh_bench"
[ -x "$bench" ] || { echo "no $bench: build the lh_bench target first" >&2; exit 2; }

work="$(mktemp -d "${TMPDIR:-/tmp}/lhruns.XXXXXX")"
trap 'rm -rf "$work"' EXIT
zeros="$work/zeros.bin"
truncate -s "${size_mb}M" "$zeros"  # sparse: reading it costs no disk

# cpu_seconds <level> <effort, 0 for the default>: CPU seconds of one run;
# the packed size goes to $work/packed.
cpu_seconds() {
  /usr/bin/time -f '%U %S' -o "$work/time" "$bench" stream "$1" "$zeros" "$2" > "$work/out"
  read -r _ _ packed _ < "$work/out"
  measured "-lh$1- effort $2 on zeros (lh_bench said '$(cat "$work/out")')" "$packed"
  echo "$packed" > "$work/packed"
  awk '{ print $1 + $2 }' "$work/time"
}

# best_pair <level> <effort>: "<-lh5- seconds> <seconds>", each the best of
# $runs runs taken in turns, so that a busy spell weighs on both alike.
best_pair() {
  local best5="" best="" t5 t
  for _ in $(seq "$runs"); do
    t5=$(cpu_seconds 5 0)
    t=$(cpu_seconds "$1" "$2")
    if [ -z "$best5" ] || [ "$(echo "$t5 < $best5" | bc -l)" = 1 ]; then best5=$t5; fi
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
  done
  measured "-lh$1- effort $2 time" "$best5" "$best"
  echo "$best5 $best"
}

echo "input: $size_mb MiB of zeros, CPU seconds, best of $runs runs (each row with its own -lh5- runs)"
printf '%-6s %-8s %9s %9s %12s %8s %s\n' method effort "CPU s" "-lh5- s" "packed bytes" "/-lh5-" result
status=0
for level in 6 7; do
  for effort in 0 8 9 6 7; do
    pair=$(best_pair "$level" "$effort")
    read -r t5 t <<< "$pair"
    ratio=$(echo "$t / $t5" | bc -l)
    result="reference"
    if [ "$effort" -eq 0 ] || [ "$effort" -ge 8 ]; then
      result="met (<= 2)"
      if [ "$(echo "$ratio > 2" | bc -l)" = 1 ]; then result="NOT MET (<= 2)"; status=1; fi
    fi
    label=$([ "$effort" -eq 0 ] && echo default || echo "-e$effort")
    printf '%-6s %-8s %9.2f %9.2f %12d %8.2f %s\n' "-lh$level-" "$label" "$t" "$t5" "$(cat "$work/packed")" \
      "$ratio" "$result"
  done
done
exit "$status"
