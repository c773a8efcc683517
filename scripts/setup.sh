#!/usr/bin/env bash
# Installs the Debian packages the project needs; quick when they are there.
# Not root: uses sudo when there is one, else prints the line to run as root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libgtest-dev libgmock-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
  fonts-ipafont-mincho fonts-ipafont-gothic fontconfig libxml2-utils
  xvfb xauth imagemagick openbox x11-utils
  clang libclang-rt-14-dev
  lhasa 7zip libarchive-tools jlha-utils default-jre-headless
  gzip time bc bsdextrautils
  scdoc desktop-file-utils appstream librsvg2-bin dpkg-dev file man-db
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

install_line="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "setup: these Debian packages are missing: ${missing[*]}" >&2
    echo "setup: there is no sudo here; run this as root, then run make again:" >&2
    echo "  $install_line" >&2
    exit 1
  fi
  as_root=(sudo)
fi

echo "setup: installing ${missing[*]}"
log="$(mktemp "${TMPDIR:-/tmp}/ravolk-setup.XXXXXX")"
trap 'rm -f "$log"' EXIT
# Waits for another apt-get that holds the lock instead of failing at once.
apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300)
if ! { "${apt[@]}" update -qq && "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"; } \
    >"$log" 2>&1; then
  tail -20 "$log" >&2
  echo "setup: installing failed; run this as root, then run make again:" >&2
  echo "  $install_line" >&2
  exit 1
fi
