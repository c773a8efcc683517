#!/usr/bin/env bash
# `make test`: runs every test of BUILD_DIR through CTest and prints what needs
# reading: tests that failed (with their output) or were skipped, and the
# summary. Every result is in BUILD_DIR/Testing/Temporary/LastTest.log.
#   scripts/test.sh BUILD_DIR JOBS
set -euo pipefail
build="${1:-build}"
jobs="${2:-$(nproc)}"
cd "$build"
count=$(ctest -N | awk '/^Total Tests:/ { print $3 }')
echo "test: running ${count:-the} tests, $jobs at a time"
# Leaves out the lines of tests that started and passed; grep finding no
# line to print is no failure, ctest failing is.
set +e
ctest --output-on-failure -j"$jobs" |
  grep --line-buffered -Ev '^ +Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* +Passed +[0-9.]+ sec$'
ctest_status=${PIPESTATUS[0]}
set -e
echo "test: every result is in $build/Testing/Temporary/LastTest.log"
exit "$ctest_status"
