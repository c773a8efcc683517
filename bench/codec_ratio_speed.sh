#!/usr/bin/env bash
# Compressed size and single-thread speed of our -lh5-/-lh6-/-lh7- codec
# against gzip -6, gzip -9 and jlha, on one corpus of files that Debian
# installs (headers, scripts, programs), then the encoder's peak memory
# while it streams a generated 1 GiB file.
#
#   bench/codec_ratio_speed.sh [--build DIR] [--corpus-mb N] [--no-memory]
#
# Needs a build with the lh_bench target (cmake --build DIR --target lh_bench).
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/bench-checks.sh"
need_tools gzip gzip jlha jlha-utils lhasa lhasa bc bc /usr/bin/time time tar tar
build="$here/../build"
corpus_mb=40
memory=1
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --corpus-mb) corpus_mb="$2"; shift 2 ;;
    --no-memory) memory=0; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
bench="$build/bin/lh_bench"
[ -x "$bench" ] || { echo "no $bench: build the lh_bench target first" >&2; exit 2; }

work="$(mktemp -d "${TMPDIR:-/tmp}/lhbench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# Copies regular files from the folders in sorted order until `budget`
# bytes; skips files that are compressed already.
collect() {
  local budget=$1; shift
  local total=0 f size
  while IFS= read -r -d '' f; do
    case "$f" in *.gz|*.xz|*.bz2|*.zst|*.zip|*.png|*.jpg|*.pyc) continue ;; esac
    size=$(stat -c %s "$f")
    [ "$size" -gt 0 ] || continue
    mkdir -p "$work/corpus/$(dirname "$f")"
    cp "$f" "$work/corpus/$f"
    total=$((total + size))
    [ "$total" -lt "$budget" ] || break
  done < <(find "$@" -type f -print0 2>/dev/null | sort -z)
}
mb=$((1024 * 1024))
collect $((corpus_mb * mb * 3 / 10)) /usr/include
collect $((corpus_mb * mb * 3 / 10)) /usr/share/perl5 /usr/lib/python3
collect $((corpus_mb * mb * 4 / 10)) /usr/bin
tar -C "$work/corpus" -cf "$work/corpus.tar" .
rm -rf "$work/corpus"
corpus="$work/corpus.tar"
size=$(stat -c %s "$corpus")
measured "the corpus size" "$size"
echo "corpus: $size bytes (headers, scripts, programs as one tar file)"

now() { date +%s.%N; }
# Best of three wall-clock runs of a command whose output goes to $work/out.
time_best() {
  local best="" t0 t1 t
  for _ in 1 2 3; do
    t0=$(now); "$@" > "$work/out"; t1=$(now)
    t=$(echo "$t1 - $t0" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
  done
  echo "$best"
}

t=$(time_best gzip -6 -c "$corpus"); gz6_size=$(stat -c %s "$work/out")
measured "gzip -6" "$t" "$gz6_size"
gz6_speed=$(echo "$size / 1000000 / $t" | bc -l)
t=$(time_best gzip -9 -c "$corpus"); gz9_size=$(stat -c %s "$work/out")
measured "gzip -9" "$t" "$gz9_size"
gz9_speed=$(echo "$size / 1000000 / $t" | bc -l)

jlha_size() {
  rm -f "$work/j.lzh"
  # jlha's exit status says nothing (it is 0 when it fails): the figure is checked.
  (cd "$work" && jlha ao"$1" j.lzh corpus.tar > /dev/null 2>&1) || true
  # The member's packed size, without the archive's header bytes.
  { lhasa -v "$work/j.lzh" 2>/dev/null || true; } | awk '/corpus.tar/ { print $2; exit }'
}

printf '\n%-8s %12s %9s %9s %9s %9s %12s %9s\n' method bytes "/gzip-9" "enc MB/s" "/gzip-6" "dec MB/s" "jlha bytes" "/jlha"
printf '%-8s %12d %9.3f %9.1f %9.2f\n' "gzip -6" "$gz6_size" "$(echo "$gz6_size / $gz9_size" | bc -l)" "$gz6_speed" 1
printf '%-8s %12d %9.3f %9.1f %9.2f\n' "gzip -9" "$gz9_size" 1 "$gz9_speed" "$(echo "$gz9_speed / $gz6_speed" | bc -l)"
for level in 5 6 7; do
  line=$("$bench" speed "$level" "$corpus")
  read -r _ _ packed enc dec <<<"$line"
  measured "-lh$level- (lh_bench said '$line')" "$packed" "$enc" "$dec"
  j=$(jlha_size "$level")
  measured "jlha -lh$level- (no archive or no member listed)" "$j"
  printf '%-8s %12d %9.3f %9.1f %9.2f %9.1f %12d %9.3f\n' "-lh$level-" "$packed" \
    "$(echo "$packed / $gz9_size" | bc -l)" "$enc" "$(echo "$enc / $gz6_speed" | bc -l)" "$dec" \
    "$j" "$(echo "$packed / $j" | bc -l)"
done

if [ "$memory" = 1 ]; then
  # 1 GiB of the corpus over and over, with a counter so that it does not
  # collapse into one long match.
  big="$work/big.dat"
  i=0
  while [ "$(stat -c %s "$big" 2>/dev/null || echo 0)" -lt $((1024 * mb)) ]; do
    echo "copy $i" >> "$big"; cat "$corpus" >> "$big"; i=$((i + 1))
  done
  truncate -s $((1024 * mb)) "$big"
  rm -f "$corpus"
  echo
  for level in 5 7; do
    /usr/bin/time -v "$bench" stream "$level" "$big" > "$work/out" 2> "$work/time"
    read -r _ orig packed speed < "$work/out"
    rss=$(awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }' "$work/time")
    measured "streaming with -lh$level-" "$orig" "$packed" "$speed" "$rss"
    printf 'streaming 1 GiB with -lh%d-: %d -> %d bytes, %.1f MB/s, peak RSS %d KiB\n' \
      "$level" "$orig" "$packed" "$speed" "$rss"
  done
fi
