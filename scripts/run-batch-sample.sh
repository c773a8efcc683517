#!/usr/bin/env bash
# Archives the sample folders with ravolk-batch into a fresh temporary folder,
# prints the run log and lists the archives. Usage: run-batch-sample.sh [BUILD_DIR]
set -uo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$repo/build}" 2>/dev/null && pwd)" || { echo "no build folder: ${1:-build}" >&2; exit 1; }
batch="$build/bin/ravolk-batch"
if [ ! -x "$batch" ]; then
  echo "ravolk-batch is not built in $build (run: make build)" >&2
  exit 1
fi

tmp="$(mktemp -d "${TMPDIR:-/tmp}/ravolk-sample.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/out" "$tmp/work" "$tmp/config"

# Settings of our own (the user's are not touched); the work folder is the
# current folder, which an empty settings store takes as TMP_DIR.
export XDG_CONFIG_HOME="$tmp/config"
unset RAVOLK_DRIVES
cd "$tmp/work"

folders=()
for folder in "$repo"/samples/*/; do folders+=("${folder%/}"); done

echo "== ravolk-batch --out $tmp/out ${#folders[@]} sample folders"
"$batch" --out "$tmp/out" "${folders[@]}"
status=$?
echo "== exit status $status"

echo "== archives written"
ls -l "$tmp/out"
if command -v lhasa >/dev/null; then
  for archive in "$tmp/out"/*; do
    [ -f "$archive" ] || continue
    echo "== lhasa l $(basename "$archive")"
    lhasa l "$archive"
  done
fi
exit "$status"
