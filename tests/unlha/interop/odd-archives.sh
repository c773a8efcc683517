#!/bin/bash
# Archives as old archivers wrote them (an OS-9/68K level-2 header, a
# comment after a NUL in the name, a folder entry with no name) and hostile
# ones (absolute and climbing names, symbolic links, control characters):
# `unlha` lists, tests and extracts them as lhasa does, or more safely.
#   odd-archives.sh <lzh-driver> <unlha>
set -euo pipefail
driver=$1
unlha=$2
source "$(dirname "$0")/interop-checks.sh"

"$driver" fixture-odd fx
# Member names as each tool lists them, lower-cased (lhasa lower-cases DOS
# names).
lhasa_names() {
  lhasa l "$1" | sed '1,2d; /^----/,$d' | sed -E 's/^.* ([0-9]{4}|[0-9]{2}:[0-9]{2}) //' | tr 'A-Z' 'a-z'
}
our_names() {
  "$unlha" l "$1" | sed '1d; $d' | sed -E 's/^.* [0-9]{2}:[0-9]{2}:[0-9]{2}  //' | tr 'A-Z' 'a-z'
}
# Extracts with both tools into <name>/lhasa/t and <name>/ours/t; the
# folders around the targets show whatever escaped them.
extract_both() {
  local name=$1
  mkdir -p "$name/lhasa/t" "$name/ours/t"
  (cd "$name/lhasa/t" && lhasa xq "$work/fx/$name.lzh")
  local status=0
  (cd "$name/ours/t" && "$unlha" x "$work/fx/$name.lzh" >"$work/$name/ours.log" 2>&1) || status=$?
  echo $status >"$name/ours.status"
}
same_tree() { diff -r "$1/lhasa/t" "$1/ours/t"; }
nothing_outside() { [[ $(ls "$1/ours") == t ]]; }
no_control_characters() {  # in what the command prints
  ! "$@" 2>&1 | LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f]\|\xc2[\x80-\x9f]'
}

for name in os9 comment absolute; do
  extract_both $name
  check "$name: both tools list the same names" diff <(lhasa_names fx/$name.lzh) <(our_names fx/$name.lzh)
  check "$name: lhasa tests it" lhasa t fx/$name.lzh
  check "$name: unlha tests it" "$unlha" t fx/$name.lzh
  check "$name: both tools extract the same files" same_tree $name
  check "$name: nothing lands outside the target" nothing_outside $name
done
check "comment: v shows the comment" bash -c "\"$unlha\" v fx/comment.lzh | grep -q 'comment: a file comment'"

# lhasa stops at the nameless folder entry; ours passes it over.
extract_both nameless-folder
check "nameless-folder: unlha extracts the member after it" cmp "nameless-folder/ours/t/after.txt" <(printf 'after\n')
check "nameless-folder: and says so, with success" \
  bash -c "grep -q 'passed over (a folder entry with no name)' nameless-folder/ours.log && [[ \$(cat nameless-folder/ours.status) == 0 ]]"

# lhasa collapses ".." inside the target; ours skips such members (code
# 0x8043) and extracts the others as lhasa does.
extract_both climbing
check "climbing: no name leaves the target" nothing_outside climbing
check "climbing: the safe members are as lhasa made them" \
  bash -c "cmp climbing/lhasa/t/b.txt climbing/ours/t/b.txt && cmp climbing/lhasa/t/fine.txt climbing/ours/t/fine.txt"
check "climbing: the climbing members are skipped and reported" \
  bash -c "[[ \$(ls climbing/ours/t | tr '\n' ' ') == 'b.txt fine.txt ' ]] && grep -c '^skipped (the name climbs' climbing/ours.log | grep -qx 2"
check "climbing: the call ends with the skipped-members code" \
  bash -c "[[ \$(cat climbing/ours.status) == 67 ]] && grep -q '0x8043' climbing/ours.log"

# Links: lhasa makes every link and writes through them; ours makes the
# ones that stay inside and writes through none.
extract_both links
check "links: the links inside are made as lhasa made them" \
  bash -c "[[ \$(readlink links/ours/t/into) == \$(readlink links/lhasa/t/into) && \$(readlink links/ours/t/sub/rel) == a.txt ]]"
check "links: links pointing out are skipped" bash -c "[[ ! -L links/ours/t/up && ! -L links/ours/t/abs ]]"
check "links: nothing is written through a link" bash -c "[[ ! -e links/ours/t/sub/b.txt && -e links/lhasa/t/sub/b.txt ]]"
check "links: the other members are extracted" cmp links/ours/t/last.txt links/lhasa/t/last.txt

extract_both control
for command in l v t; do
  check "control: unlha $command prints no control character" no_control_characters "$unlha" $command fx/control.lzh
done
check "control: unlha x prints no control character" no_control_characters cat control/ours.log
check "control: the names are shown escaped" grep -qF 'extracted: \x1b]2;owned\x07.txt' control/ours.log
check "control: the files are made under their stored names" same_tree control

finish_checks
