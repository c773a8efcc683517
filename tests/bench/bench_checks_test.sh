#!/usr/bin/env bash
# bench/bench-checks.sh: `measured` lets through numbers above zero only, and
# stops the script for anything else; `need_tools` stops naming the package;
# a failing command inside $(...) stops the script.
#   bench_checks_test.sh <bench-checks.sh>
set -uo pipefail
checks=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
# Runs a snippet in a script of its own that sources the checks; prints its
# status, then what it wrote.
in_bench() { bash -c "source '$checks'; $1; echo reached" bench.sh 2>&1; echo "status $?"; }

for value in 1 0.5 .0012 17.250 3e5 1234567; do
  out=$(in_bench "measured 'a figure' '$value'")
  [[ $out == *reached*"status 0" ]] || fail "$value refused: $out"
done
for value in '' 0 0.000 -1 abc '1 2' 0x10 nan; do
  out=$(in_bench "measured 'a figure' '$value'")
  [[ $out == *"no measurement for a figure (got '$value')"*"status 1" && $out != *reached* ]] ||
    fail "'$value' let through: $out"
done
out=$(in_bench "measured 'three figures' 1 0 2")
[[ $out == *"(got '0')"*"status 1" ]] || fail "a zero among others let through: $out"

out=$(in_bench "need_tools bash bash ravolk-no-such-tool ravolk-pkg")
[[ $out == *"missing ravolk-no-such-tool"*"apt-get install ravolk-pkg "*"status 2" && $out != *reached* ]] ||
  fail "a missing tool let through: $out"

out=$(in_bench 'x=$(false; echo 5)')
[[ $out == *"status 1" && $out != *reached* ]] || fail "a failed command substitution let through: $out"
echo "bench checks: ok"
