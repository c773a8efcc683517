#!/bin/bash
# Wall time of `unlha a` over 2,000 generated files of mixed sizes, with one
# compression thread and with all cores, and the speed-up between them.
#
#   bench/parallel_members.sh [path/to/unlha] [runs]
#
# The files (text-like and random, about 35 MB) are made in a temporary
# folder that is removed at the end. The two archives must be identical:
# the bytes do not depend on the number of threads.
source "$(dirname "$0")/bench-checks.sh"
need_tools bc bc awk mawk cmp diffutils

tool=${1:-build/bin/unlha}
runs=${2:-3}
[ -x "$tool" ] || { echo "unlha tool not found: $tool (build first, or pass its path)" >&2; exit 2; }
tool=$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")

work=$(mktemp -d "${TMPDIR:-/tmp}/parallel-members.XXXXXX")
trap 'rm -rf "$work"' EXIT
src=$work/src
mkdir -p "$src"

# Two files in three are text-like, one in three random. Sizes: mostly a few
# KB, every 20th file about 200 KB, every 250th about 2 MB.
awk -v dir="$src" 'BEGIN {
  srand(1997)
  split("archive folder batch the of LZH compress run log photos and 1997 data", words, " ")
  for (i = 0; i < 2000; i++) {
    size = 1000 + int(rand() * 16000)
    if (i % 20 == 0) size = 150000 + int(rand() * 100000)
    if (i % 250 == 0) size = 1800000 + int(rand() * 400000)
    sub_dir = sprintf("%s/d%02d", dir, i % 40)
    if (i < 40) system("mkdir -p " sub_dir)
    if (i % 3 == 2) {
      printf "%s/f%04d.bin %d\n", sub_dir, i, size > (dir "/random.list")
      continue
    }
    file = sprintf("%s/f%04d.txt", sub_dir, i)
    written = 0; line = ""
    while (written < size) {
      line = line words[1 + int(rand() * 13)] " "
      if (length(line) > 60) { print line > file; written += length(line) + 1; line = "" }
    }
    close(file)
  }
}'
while read -r path size; do head -c "$size" /dev/urandom > "$path"; done < "$src/random.list"
rm "$src/random.list"

files=$(find "$src" -type f | wc -l)
bytes=$(du -sb "$src" | cut -f1)
cores=$(nproc)

best_time() {  # threads -> best wall time of $runs runs, in seconds
  local threads=$1 best="" t0 t1 t
  for _ in $(seq "$runs"); do
    rm -f "$work/out-$threads.lzh"
    t0=$(date +%s.%N)
    (cd "$src" && UNLHA_THREADS=$threads "$tool" a -xr "$work/out-$threads.lzh" '*.*' >/dev/null)
    t1=$(date +%s.%N)
    t=$(echo "$t1 - $t0" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
  done
  printf '%.3f' "$best"
}

one=$(best_time 1)
all=$(best_time "$cores")
cmp -s "$work/out-1.lzh" "$work/out-$cores.lzh" || { echo "archives differ between thread counts" >&2; exit 1; }
packed=$(stat -c %s "$work/out-1.lzh")
measured "the wall times and the archive" "$one" "$all" "$packed"

echo "files: $files, input: $((bytes / 1024)) KiB, archive: $((packed / 1024)) KiB (best of $runs runs)"
echo "1 thread:    ${one} s"
echo "$cores threads:  ${all} s"
echo "speed-up:    $(echo "scale=2; $one / $all" | bc -l)x"
