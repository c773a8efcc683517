#!/usr/bin/env bash
# `make run`: the window when a display is present, else a batch run over the samples.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$build/bin/ravolk" ] && [ -f scripts/run-window.sh ]; then
  exec bash scripts/run-window.sh "$build"
fi
exec bash scripts/run-batch-sample.sh "$build"
