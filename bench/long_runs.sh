#!/usr/bin/env bash
# Encoder time on one long run of a single byte (a sparse file's zeros) for
# -lh5-, -lh6- and -lh7-: CPU time (user + system, so that a busy machine
# disturbs it less than wall time), best of a few runs each. The tree match
# finder of -lh6-/-lh7- must not fall behind on such data: the script fails
# when either takes more than twice the time of -lh5-.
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

best_time() {  # level -> best CPU seconds; the packed size goes to $work/packed.<level>
  local level=$1 best="" t
  for _ in $(seq "$runs"); do
    /usr/bin/time -f '%U %S' -o "$work/time" "$bench" stream "$level" "$zeros" > "$work/out"
    t=$(awk '{ print $1 + $2 }' "$work/time")
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
  done
  read -r _ _ packed _ < "$work/out"
  measured "-lh$level- on zeros (lh_bench said '$(cat "$work/out")')" "$packed" "$best"
  echo "$packed" > "$work/packed.$level"
  printf '%.3f' "$best"
}

echo "input: $size_mb MiB of zeros, best of $runs runs"
t5=$(best_time 5)
status=0
printf '%-6s %9s %12s %8s\n' method "CPU s" "packed bytes" "/-lh5-"
printf '%-6s %9s %12d %8s\n' -lh5- "$t5" "$(cat "$work/packed.5")" 1.00
for level in 6 7; do
  t=$(best_time "$level")
  ratio=$(echo "$t / $t5" | bc -l)
  printf '%-6s %9s %12d %8.2f\n' "-lh$level-" "$t" "$(cat "$work/packed.$level")" "$ratio"
  if [ "$(echo "$ratio > 2" | bc -l)" = 1 ]; then
    echo "FAIL -lh$level- takes more than twice the time of -lh5-" >&2
    status=1
  fi
done
exit "$status"
