#!/usr/bin/env bash
# scripts/run-window.sh: the font alias goes into the user's fontconfig file
# once, an existing file keeps what it held, and the program is started.
set -euo pipefail
script="$1/scripts/run-window.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A stand-in program that reports how it was started.
mkdir -p "$work/build/bin"
printf '#!/bin/sh\necho "started $*"\n' >"$work/build/bin/ravolk"
chmod +x "$work/build/bin/ravolk"

fail() { echo "FAIL: $*" >&2; exit 1; }
wellFormed() { xmllint --noout "$1"; }
aliases() { grep -c '<family>ＭＳ 明朝</family>' "$1" || true; }

# No file yet: one is written, and fontconfig maps the face to IPA Mincho.
export XDG_CONFIG_HOME="$work/new"
out="$(bash "$script" "$work/build" 'C:\My Files' x)"
[ "$out" = 'started C:\My Files x' ] || fail "program not started with its arguments: $out"
conf="$XDG_CONFIG_HOME/fontconfig/fonts.conf"
[ "$(aliases "$conf")" = 1 ] || fail "alias missing in a new file"
wellFormed "$conf" || fail "new file is not well-formed"
fc-match "ＭＳ 明朝" | grep -q IPAMincho || fail "the face does not map to IPA Mincho"

# An existing file: merged, its own content kept, and only once.
export XDG_CONFIG_HOME="$work/old"
mkdir -p "$XDG_CONFIG_HOME/fontconfig"
conf="$XDG_CONFIG_HOME/fontconfig/fonts.conf"
printf '<?xml version="1.0"?>\n<fontconfig>\n  <dir>~/my-fonts</dir>\n</fontconfig>\n' >"$conf"
bash "$script" "$work/build" >/dev/null
bash "$script" "$work/build" >/dev/null
[ "$(aliases "$conf")" = 1 ] || fail "alias not added exactly once"
grep -q '<dir>~/my-fonts</dir>' "$conf" || fail "existing content lost"
wellFormed "$conf" || fail "merged file is not well-formed"

# A file that is not a fontconfig document is left alone; the program starts.
export XDG_CONFIG_HOME="$work/odd"
mkdir -p "$XDG_CONFIG_HOME/fontconfig"
conf="$XDG_CONFIG_HOME/fontconfig/fonts.conf"
echo 'not xml' >"$conf"
out="$(bash "$script" "$work/build" 2>/dev/null)"
[ "$out" = 'started ' ] || fail "program not started: $out"
[ "$(cat "$conf")" = 'not xml' ] || fail "an unknown file was changed"
echo "run-window: ok"
