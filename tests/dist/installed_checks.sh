# Checks shared by the install and package tests: the installed programs run
# with no environment but PATH and HOME. Sourced; expects fail() and $scratch.

# Every program answers --help and --version on stdout with exit 0; ravolk
# does so without a display.
check_help_and_version() {
  local bin="$1" program out err status
  for program in ravolk ravolk-batch unlha; do
    for option in --help --version; do
      out="$(env -i PATH=/usr/bin:/bin HOME="$scratch/home" "$bin/$program" "$option" 2>"$scratch/err")"
      status=$?
      err="$(cat "$scratch/err")"
      [ "$status" -eq 0 ] || fail "$program $option: exit $status ($err)"
      [ -z "$err" ] || fail "$program $option wrote to stderr: $err"
      case "$option" in
        --help) [[ "$out" == [Uu]sage:\ "$program"* ]] || fail "$program --help: $out" ;;
        --version) [[ "$out" =~ ^$program\ .*[0-9]+\.[0-9]+ ]] || fail "$program --version: $out" ;;
      esac
    done
  done
}

# The installed ravolk-batch archives a sample folder, and the installed unlha
# tests the archive and gives back the same files.
check_batch_run() {
  local bin="$1" source="$scratch/src/Sample Folder"
  rm -rf "$scratch/src" "$scratch/out" "$scratch/back"
  mkdir -p "$source/sub" "$scratch/out" "$scratch/back" "$scratch/home"
  seq 1 20000 > "$source/numbers.txt"
  printf 'memo\r\n' > "$source/メモ.txt"
  head -c 50000 /dev/urandom > "$source/sub/noise.bin"

  local log
  log="$(cd "$scratch" && env -i PATH=/usr/bin:/bin HOME="$scratch/home" \
         "$bin/ravolk-batch" --out "$scratch/out" "$source" 2>"$scratch/err")" ||
    fail "ravolk-batch failed: $(cat "$scratch/err") $log"
  [[ "$log" == *全て終了しました* ]] || fail "ravolk-batch log: $log"
  local archive="$scratch/out/SAMPLE FOLDER.LZH"
  [ -f "$archive" ] || fail "no archive: $(ls "$scratch/out")"

  local tested
  tested="$(env -i PATH=/usr/bin:/bin HOME="$scratch/home" "$bin/unlha" t "$archive" 2>&1)" ||
    fail "unlha t: $tested"
  [[ "$tested" == *"4 members good, 0 bad"* ]] || fail "unlha t: $tested"
  (cd "$scratch/back" && env -i PATH=/usr/bin:/bin "$bin/unlha" x "$archive" >/dev/null) ||
    fail "unlha x failed"
  diff -r "$source" "$scratch/back" >/dev/null ||
    fail "extracted files differ: $(find "$scratch/back")"
}
