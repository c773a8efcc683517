#!/usr/bin/env bash
# Runs one command on a virtual display of its own with a real window
# manager (openbox), so window tests see frames, decorations and placement
# as a desktop user does. xvfb-run -a picks a free display number.
set -euo pipefail
if [ "${1:-}" != "--inside" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --inside "$@"
fi
shift
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null || true' EXIT
# The window manager is ready once it has claimed the root window.
for _ in $(seq 100); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then break; fi
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || { echo "openbox did not start" >&2; exit 1; }
unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb
"$@"
