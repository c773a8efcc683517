#!/usr/bin/env bash
# The configure step never leaves a part out on its own: a missing program
# stops it with the package to install and the switch that builds without
# it, and scripts/configure.sh prints that error, not CMake's chatter.
#   configure_test.sh <source root>
set -euo pipefail
src="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A project of its own over the checks: two programs missing (one package
# for both), one present.
mkdir "$work/project"
cat >"$work/project/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(checks NONE)
list(APPEND CMAKE_MODULE_PATH "$src/cmake")
include(Prerequisites)
ravolk_require_programs(WHAT "The peer tests" SWITCH RAVOLK_WITH_PEERS
  PROGRAMS ravolk-absent-one absent-pkg  sh dash  ravolk-absent-two absent-pkg)
CMAKE
if cmake -S "$work/project" -B "$work/b1" >"$work/out" 2>&1; then fail "configured with programs missing"; fi
# CMake wraps long messages: compare the words, not the lines.
said=$(tr -s ' \n' '  ' <"$work/out")
for expected in "The peer tests need programs that are not on PATH: ravolk-absent-one, ravolk-absent-two." \
                "apt-get install absent-pkg (" "-DRAVOLK_WITH_PEERS=OFF"; do
  [[ $said == *"$expected"* ]] || fail "the error lacks '$expected': $said"
done
! grep -q dash "$work/out" || fail "a program that is there is named: $said"

# Everything there: the configure step passes.
sed -i 's/ravolk-absent-one absent-pkg  sh dash  ravolk-absent-two absent-pkg/sh dash/' \
  "$work/project/CMakeLists.txt"
cmake -S "$work/project" -B "$work/b2" >"$work/out" 2>&1 || fail "failed with everything there: $(cat "$work/out")"

# The whole project without Qt: scripts/configure.sh stops, names the package
# and the switch, and leaves out the compiler checks before the error.
status=0
bash "$src/scripts/configure.sh" "$work/b3" -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON >"$work/out" 2>&1 || status=$?
[ "$status" = 1 ] || fail "configure without Qt: status $status"
said=$(tr -s ' \n' '  ' <"$work/out")
for expected in "Qt 6" "apt-get install qt6-base-dev" "-DRAVOLK_WITH_UI=OFF"; do
  [[ $said == *"$expected"* ]] || fail "the Qt error lacks '$expected': $said"
done
[[ $(head -1 "$work/out") == "CMake Error"* ]] || fail "CMake's lines before the error are printed: $said"
echo "configure: ok"
