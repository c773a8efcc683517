#!/usr/bin/env bash
# Starts the desktop program: `scripts/run-window.sh BUILD_DIR [arguments...]`.
#
# The windows' design face "ＭＳ 明朝" is not installed on Linux; a fontconfig
# alias in the user's fontconfig file maps it to IPA Mincho, so the captions
# look as designed. The alias is merged into an existing file (which is kept
# otherwise as it is) and added only once.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
shift || true

program="$build/bin/ravolk"
if [ ! -x "$program" ]; then
  echo "run-window: $program is not built (make build BUILD=$build)" >&2
  exit 1
fi

conf_dir="${XDG_CONFIG_HOME:-$HOME/.config}/fontconfig"
conf="$conf_dir/fonts.conf"
alias_xml='  <alias binding="same"><family>ＭＳ 明朝</family><prefer><family>IPAMincho</family></prefer></alias>'

mkdir -p "$conf_dir"
if [ ! -e "$conf" ]; then
  tmp="$(mktemp "$conf_dir/.fonts.conf.XXXXXX")"
  {
    echo '<?xml version="1.0"?>'
    echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
    echo '<fontconfig>'
    echo "$alias_xml"
    echo '</fontconfig>'
  } >"$tmp"
  mv "$tmp" "$conf"
elif ! grep -q '<family>ＭＳ 明朝</family>' "$conf"; then
  if grep -q '</fontconfig>' "$conf"; then
    tmp="$(mktemp "$conf_dir/.fonts.conf.XXXXXX")"
    # Insert before the last closing tag; everything else stays as it was.
    awk -v alias="$alias_xml" '
      { lines[NR] = $0; if ($0 ~ /<\/fontconfig>/) last = NR }
      END {
        for (i = 1; i <= NR; i++) {
          if (i == last) {
            line = lines[i]; at = index(line, "</fontconfig>")
            if (at > 1) print substr(line, 1, at - 1)
            print alias
            print substr(line, at)
          } else print lines[i]
        }
      }' "$conf" >"$tmp"
    chmod --reference="$conf" "$tmp" 2>/dev/null || true
    mv "$tmp" "$conf"
  else
    echo "run-window: $conf has no </fontconfig>; the font alias was not added" >&2
  fi
fi

exec "$program" "$@"
