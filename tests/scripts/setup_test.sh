#!/usr/bin/env bash
# scripts/setup.sh with stand-ins for dpkg-query, id, sudo and apt-get: it
# installs only what is missing, uses sudo when it is not root, and where it
# can do neither it prints the apt-get line to run as root.
#   setup_test.sh <source root>
set -euo pipefail
script="$1/scripts/setup.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A PATH of its own: the few tools the script uses, and no sudo unless a
# case adds one.
make_bin() {  # make_bin <dir> <uid> <missing package or ''>
  local bin=$1
  mkdir -p "$bin"
  for tool in bash grep mktemp rm tail env; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
  printf '#!/bin/sh\n[ "$1" = -u ] && echo %s\n' "$2" >"$bin/id"
  printf '#!/bin/sh\nfor last; do :; done\n[ "$last" = "%s" ] && exit 1\nprintf "install ok installed"\n' \
    "$3" >"$bin/dpkg-query"
  printf '#!/bin/sh\necho "apt-get $*" >>"%s/calls"\n[ -z "$APT_FAILS" ] || { echo "E: $APT_FAILS"; exit 100; }\n' \
    "$bin" >"$bin/apt-get"
  chmod +x "$bin"/id "$bin"/dpkg-query "$bin"/apt-get
}
run() {  # run <dir> -> status in $status, output in <dir>/out and <dir>/err
  status=0
  env -i PATH="$1" TMPDIR="$work" APT_FAILS="${APT_FAILS:-}" bash "$script" >"$1/out" 2>"$1/err" || status=$?
}
line='apt-get update && apt-get install -y --no-install-recommends lhasa'

# Everything there: nothing to do, nothing printed.
make_bin "$work/all" 1000 ''
run "$work/all"
[ "$status" = 0 ] && [ ! -s "$work/all/out" ] && [ ! -s "$work/all/err" ] || fail "nothing missing: status $status"
[ ! -e "$work/all/calls" ] || fail "apt-get ran with nothing missing"

# Not root and no sudo: the line to run as root, not "sudo: not found".
make_bin "$work/nosudo" 1000 lhasa
run "$work/nosudo"
[ "$status" = 1 ] || fail "no sudo: status $status"
grep -qF "  $line" "$work/nosudo/err" || fail "no sudo: the apt-get line is missing: $(cat "$work/nosudo/err")"
! grep -q 'not found' "$work/nosudo/err" || fail "no sudo: $(cat "$work/nosudo/err")"
[ ! -e "$work/nosudo/calls" ] || fail "apt-get ran without root"

# Not root with sudo: apt-get through sudo, for the missing package alone.
make_bin "$work/sudo" 1000 lhasa
printf '#!/bin/sh\necho "sudo $*" >>"%s/calls"\nexec "$@"\n' "$work/sudo" >"$work/sudo/sudo"
chmod +x "$work/sudo/sudo"
run "$work/sudo"
[ "$status" = 0 ] || fail "sudo: status $status: $(cat "$work/sudo/err")"
grep -q '^sudo env DEBIAN_FRONTEND=noninteractive apt-get .* install -y -qq --no-install-recommends lhasa$' \
  "$work/sudo/calls" || fail "sudo: $(cat "$work/sudo/calls")"
grep -qx 'setup: installing lhasa' "$work/sudo/out" || fail "sudo: $(cat "$work/sudo/out")"

# Root, and apt-get fails: its error and the line to run, and a failure.
make_bin "$work/broken" 0 lhasa
APT_FAILS="Unable to locate package lhasa" run "$work/broken"
[ "$status" = 1 ] || fail "apt-get failing: status $status"
grep -qx 'E: Unable to locate package lhasa' "$work/broken/err" || fail "apt-get's error not shown"
grep -qF "  $line" "$work/broken/err" || fail "apt-get failing: the line is missing"
echo "setup: ok"
