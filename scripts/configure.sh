#!/usr/bin/env bash
# `make configure`: configures BUILD_DIR with CMake, quietly. On failure it
# prints what CMake said went wrong (a missing package and the switch that
# builds without it), not the compiler checks before it.
#   scripts/configure.sh BUILD_DIR [-DOPTION=VALUE...]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
shift || true
mkdir -p "$build"
log="$build/configure.log"
if ! cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$log" 2>&1; then
  # From the first error on, or the whole log when CMake failed otherwise.
  if grep -q '^CMake Error' "$log"; then
    sed -n '/^CMake Error/,$p' "$log" >&2
  else
    cat "$log" >&2
  fi
  echo "configure: failed (the whole output is in $log)" >&2
  exit 1
fi
