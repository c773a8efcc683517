#!/bin/bash
# The speed report: builds its corpora from files that Debian installs,
# measures every figure against its target in one run and prints one table
# (target, measured value, met or not met).
#
#   bench/speed_report.sh [--build DIR] [--text-mb N] [--other-mb N] [--runs N] [--skip-memory]
#
# Corpora (made in a temporary folder, removed at the end):
#   text        Perl modules and C headers as one tar file (100 MiB)
#   binaries    programs and shared libraries as one tar file
#   compressed  .gz, .png, .jpg and .deb files as one tar file
# Ratios are taken in the same run, against gzip -6 / -9 and jlha timed and
# sized on the same files; every time is the best of --runs runs, since the
# machine may be busy with other work. Needs a build with the lh_bench,
# unlha and ravolk-batch targets, and gzip, jlha, lhasa.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/bench-checks.sh"
build="$here/../build"
text_mb=100
other_mb=40
runs=3
memory=1
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --text-mb) text_mb=$2; shift 2 ;;
    --other-mb) other_mb=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --skip-memory) memory=0; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
build=$(cd "$build" && pwd)
bench=$build/bin/lh_bench
unlha=$build/bin/unlha
batch=$build/bin/ravolk-batch
for tool in "$bench" "$unlha" "$batch"; do
  [ -x "$tool" ] || { echo "no $tool: build first (make build)" >&2; exit 2; }
done
need_tools gzip gzip jlha jlha-utils lhasa lhasa bc bc /usr/bin/time time tar tar column bsdextrautils
cores=$(nproc)
mib=$((1024 * 1024))

work=$(mktemp -d "${TMPDIR:-/tmp}/speed-report.XXXXXX")
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

# ---------------------------------------------------------------- corpora

# Lists regular files under the given folders (sorted by path) whose names
# match the awk pattern, until `budget` bytes; files over `cap` bytes are
# passed over. Prints one path per line.
pick() {
  local budget=$1 cap=$2 pattern=$3; shift 3
  find "$@" -type f -printf '%s %p\n' 2>/dev/null | sort -k2 |
    awk -v budget="$budget" -v cap="$cap" -v pat="$pattern" '
      $1 > 0 && $1 <= cap && $0 ~ pat { print substr($0, index($0, " ") + 1); total += $1 }
      total >= budget { exit }' || true  # the listing ends early by design
}
# A tar file of the listed files, cut to `size` bytes.
make_tar() {
  local out=$1 size=$2 list=$3
  tar -cf "$out.full" --no-recursion -T "$list" 2> /dev/null || true
  head -c "$size" "$out.full" > "$out"
  rm -f "$out.full"
}

text_bytes=$((text_mb * mib))
other_bytes=$((other_mb * mib))
{
  pick $((text_bytes * 2 / 5)) $((8 * mib)) '[.]p[ml]$|[.]pod$' /usr/share/perl /usr/share/perl5 /usr/lib/*/perl*
  pick "$text_bytes" $((8 * mib)) '[.]h$|[.]hpp$|[.]hh$|/c[+][+]/' /usr/include
} > "$work/text.list"
pick "$other_bytes" $((16 * mib)) '.' /usr/bin /usr/sbin /usr/lib/*-linux-gnu > "$work/bin.list"
{
  for kind in 'gz' 'png' 'jpe?g' 'deb'; do
    pick $((other_bytes / 4)) $((4 * mib)) "[.]$kind\$" /usr/share /var/cache/apt/archives
  done
} > "$work/packed.list"
make_tar "$work/text.tar" "$text_bytes" "$work/text.list"
make_tar "$work/bin.tar" "$other_bytes" "$work/bin.list"
make_tar "$work/packed.tar" "$other_bytes" "$work/packed.list"
corpora=(text bin packed)
declare -A label=([text]="text" [bin]="binaries" [packed]="compressed")
for c in "${corpora[@]}"; do
  echo "corpus ${label[$c]}: $(stat -c %s "$work/$c.tar") bytes" >&2
done

# ---------------------------------------------------------------- helpers

now() { date +%s.%N; }
calc() { echo "$*" | bc -l; }
# Best wall time of `runs` runs of a command (its output is dropped). The
# file system is synced first: the archiver's fsync must not wait for the
# data that earlier figures left to be written. With `before` set, that
# command sets each run up, untimed.
before=""
best_time() {
  local best="" t0 t1 t
  for _ in $(seq "$runs"); do
    [ -z "$before" ] || "$before"
    sync
    t0=$(now); "$@" > /dev/null 2>&1; t1=$(now)
    t=$(calc "$t1 - $t0")
    measured "the time of $1" "$t"
    if [ -z "$best" ] || [ "$(calc "$t < $best")" = 1 ]; then best=$t; fi
  done
  echo "$best"
}
# lh_bench speed, best of `runs`: prints "packed encMB/s decMB/s".
codec() {
  local best_enc=0 best_dec=0 packed line
  for _ in $(seq "$runs"); do
    line=$("$bench" speed "$@")
    read -r _ _ packed enc dec <<< "$line"
    measured "lh_bench speed $* (it said '$line')" "$packed" "$enc"
    [ "$(calc "$enc > $best_enc")" = 1 ] && best_enc=$enc
    [ "$dec" != stored ] && [ "$(calc "$dec > $best_dec")" = 1 ] && best_dec=$dec
  done
  echo "$packed $best_enc $best_dec"
}
# Packed size of jlha's one member of the corpus.
jlha_size() {
  rm -f "$work/j.lzh"
  # jlha's exit status says nothing (it is 0 when it fails): the figure is checked.
  (cd "$work" && jlha ao"$2" j.lzh "$1.tar" > /dev/null 2>&1) || true
  { lhasa -v "$work/j.lzh" 2> /dev/null || true; } | awk -v n="$1.tar" '$0 ~ n { print $2; exit }'
}

rows=()
# row FIGURE TARGET MEASURED MET(1/0)
row() { rows+=("$1"$'\t'"$2"$'\t'"$3"$'\t'"$([ "$4" = 1 ] && echo met || echo "NOT MET")"); }
fmt() { printf "%.${2:-3}f" "$1"; }

# ---------------------------------------------------------------- codec

declare -A gz6_speed gz9_size
for c in "${corpora[@]}"; do
  size=$(stat -c %s "$work/$c.tar")
  t=$(best_time gzip -6 -c "$work/$c.tar")
  gz6_speed[$c]=$(calc "$size / 1000000 / $t")
  gz9_size[$c]=$(gzip -9 -c "$work/$c.tar" | wc -c)
done
echo "gzip -6 on text: $(fmt "${gz6_speed[text]}" 1) MB/s" >&2

# Defaults on the text corpus: speed and size against gzip.
declare -A size_target=([5]=1.11 [6]=0.98 [7]=0.95)
for level in 5 6 7; do
  figures=$(codec "$level" "$work/text.tar")  # a failed measurement stops the report here
  read -r packed enc dec <<< "$figures"
  ratio=$(calc "$packed / ${gz9_size[text]}")
  speed=$(calc "$enc / ${gz6_speed[text]}")
  row "-o$level default, text: speed / gzip -6" ">= 1.00" "$(fmt "$speed" 2) ($(fmt "$enc" 1) MB/s)" \
    "$(calc "$speed >= 1")"
  row "-o$level default, text: size / gzip -9" "<= ${size_target[$level]}" "$(fmt "$ratio")" \
    "$(calc "$ratio <= ${size_target[$level]}")"
  row "-o$level default, text: decoding" ">= 600 MB/s" "$(fmt "$dec" 0) MB/s" "$(calc "$dec >= 600")"
done
# Effort 9 is the price-based parse over trees that -o7 used before the
# effort switch, which made 0.904 of gzip -9 on this corpus: it must stay
# at least as small.
figures=$(runs=1 codec 7 "$work/text.tar" 9)
read -r e9 _ _ <<< "$figures"
e9_ratio=$(calc "$e9 / ${gz9_size[text]}")
row "-o7 -e9, text: size / gzip -9" "<= 0.904 (-o7 before)" "$(fmt "$e9_ratio")" "$(calc "$e9_ratio <= 0.904")"

# Every method and effort against jlha's same method, on every corpus.
for c in "${corpora[@]}"; do
  for level in 5 6 7; do
    j=$(jlha_size "$c" "$level")
    measured "jlha -lh$level- on ${label[$c]}" "$j"
    worst=0
    worst_effort=0
    for effort in 1 2 3 4 5 6 7 8 9; do
      figures=$(runs=1 codec "$level" "$work/$c.tar" "$effort")
      read -r packed _ _ <<< "$figures"
      r=$(calc "$packed / $j")
      if [ "$(calc "$r > $worst")" = 1 ]; then worst=$r; worst_effort=$effort; fi
    done
    row "-o$level -e1..-e9, ${label[$c]}: size / jlha (largest, at -e$worst_effort)" "< 1.000" \
      "$(fmt "$worst")" "$(calc "$worst < 1")"
  done
done

# Already compressed files, each a member as the archiver meets them: given
# up on early and stored. Against gzip -6 over the same files (as one tar
# stream), both writing a file.
mkdir -p "$work/packed"
n=0
while IFS= read -r f; do
  cp "$f" "$work/packed/$(printf '%04d' "$n")-$(basename "$f")"; n=$((n + 1))
done < "$work/packed.list"
packed_bytes=$(du -sb "$work/packed" | cut -f1)
gzip_packed() { tar -C "$work" -cf - packed | gzip -6 > "$work/packed.tar.gz"; }
t_gzip=$(best_time gzip_packed)
for level in 5 7; do
  archive_packed() { rm -f "$work/packed.lzh"; (cd "$work/packed" && UNLHA_THREADS=1 "$unlha" a -o"$level" "$work/packed.lzh" '*.*'); }
  t=$(best_time archive_packed)
  speed=$(calc "$t_gzip / $t")
  row "-o$level default, compressed files, one thread: speed / gzip -6" ">= 2.00" \
    "$(fmt "$speed" 2) ($(fmt "$(calc "$packed_bytes / 1000000 / $t")" 1) MB/s)" "$(calc "$speed >= 2")"
done
rm -rf "$work/packed" "$work/packed.lzh" "$work/packed.tar.gz"

if [ "$memory" = 1 ]; then
  # 1 GiB of the text corpus over and over, with a counter so that it does
  # not collapse into one long match.
  big=$work/big.dat
  i=0
  while [ "$(stat -c %s "$big" 2> /dev/null || echo 0)" -lt $((1024 * mib)) ]; do
    echo "copy $i" >> "$big"; cat "$work/text.tar" >> "$big"; i=$((i + 1))
  done
  truncate -s $((1024 * mib)) "$big"
  for level in 5 7; do
    /usr/bin/time -v "$bench" stream "$level" "$big" > /dev/null 2> "$work/time"
    rss=$(awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }' "$work/time")
    measured "the peak memory of streaming with -o$level" "$rss"
    row "-o$level default, 1 GiB stream, one thread: peak memory" "< 65536 KiB" "$rss KiB" \
      "$([ "$rss" -lt 65536 ] && echo 1 || echo 0)"
  done
  rm -f "$big"
fi

# ---------------------------------------------------------------- many small files

# Files under 64 KiB from the text corpus's list, copied into folders of
# `per` files each; prints the folder count.
small_files() {
  local dest=$1 count=$2 per=$3 n=0 f
  mkdir -p "$dest"
  while IFS= read -r f; do
    [ "$(stat -c %s "$f")" -lt 65536 ] || continue
    local d
    d=$(printf '%s/f%04d' "$dest" $((n / per)))
    [ $((n % per)) -eq 0 ] && mkdir -p "$d"
    cp "$f" "$d/$(printf '%05d' "$n")-$(basename "$f")"
    n=$((n + 1))
    [ "$n" -lt "$count" ] || break
  done < <(cat "$work/text.list" "$work/bin.list"; find /usr/share /usr/lib -type f -size -64k 2> /dev/null | sort)
  echo $(((n + per - 1) / per))
}

small_files "$work/many" 20000 500 > /dev/null
nfiles=$(find "$work/many" -type f | wc -l)
archive_many() { rm -f "$work/many.lzh"; (cd "$work/many" && UNLHA_THREADS=$1 "$unlha" a -xr "$work/many.lzh" '*.*'); }
t1=$(best_time archive_many 1)
tn=$(best_time archive_many "$cores")
gain=$(calc "$t1 / $tn")
row "$nfiles small files, $cores threads / 1 thread" ">= $(fmt "$(calc "0.55 * $cores")" 2)" "$(fmt "$gain" 2)" \
  "$(calc "$gain >= 0.55 * $cores")"

# 600 folders of 20 small files each through ravolk-batch (its default
# settings; HOME points at an empty folder).
nfolders=$(small_files "$work/folders" 12000 20)
mkdir -p "$work/home" "$work/out"
folder_args=()
for d in "$work"/folders/f*; do folder_args+=("$d"); done
run_batch() {
  rm -f "$work"/out/*
  HOME=$work/home UNLHA_THREADS=$1 "$batch" --out "$work/out" "${@:2}" "${folder_args[@]}"
}
t1=$(best_time run_batch 1)
tn=$(best_time run_batch "$cores")
gain=$(calc "$t1 / $tn")
row "$nfolders folders of 20 files, $cores threads / 1 thread" ">= 3.00" "$(fmt "$gain" 2)" "$(calc "$gain >= 3")"
"$batch" --help > "$work/help.txt"
if grep -q -- --jobs "$work/help.txt"; then
  tj=$(best_time run_batch 1 --jobs "$cores")
  gain=$(calc "$t1 / $tj")
  row "$nfolders folders, --jobs $cores / one job, one thread" ">= $(fmt "$(calc "0.5 * $cores")" 2)" \
    "$(fmt "$gain" 2)" "$(calc "$gain >= 0.5 * $cores")"
else
  row "$nfolders folders, --jobs $cores / one job, one thread" ">= $(fmt "$(calc "0.5 * $cores")" 2)" \
    "no --jobs" 0
fi

# ---------------------------------------------------------------- delete beside a large member

mkdir -p "$work/del"
for _ in 1 2 3; do cat "$work/text.tar" >> "$work/del/large.dat"; done
truncate -s $((300 * 1000 * 1000)) "$work/del/large.dat"
echo "one small member" > "$work/del/small.txt"
(cd "$work/del" && "$unlha" a -o7 "$work/del.lzh" large.dat small.txt > /dev/null)
rm -rf "$work/del"
copy_archive() { cp "$work/del.lzh" "$work/d.lzh"; }
delete_ours() { "$unlha" d "$work/d.lzh" small.txt; }
delete_jlha() { jlha d "$work/d.lzh" small.txt; }
before=copy_archive
t_ours=$(best_time delete_ours)
t_jlha=$(best_time delete_jlha)
before=""
r=$(calc "$t_ours / $t_jlha")
row "d of a small member beside 300 MB: time / jlha d" "<= 1.50" "$(fmt "$r" 2)" "$(calc "$r <= 1.5")"

# ---------------------------------------------------------------- the table

echo
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $cores cores, best of $runs runs; gzip -6 $(fmt "${gz6_speed[text]}" 1) MB/s on text"
{
  printf 'figure\ttarget\tmeasured\tresult\n'
  printf '%s\n' "${rows[@]}"
} | column -t -s $'\t'
