#!/usr/bin/env bash
# The Debian package: its control fields, its layout under /usr, and its
# programs, unpacked with dpkg -x into a scratch root and run from there.
# Usage: package_test.sh BUILD_DIR
set -uo pipefail
build="$1"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/ravolk-package.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/installed_checks.sh"

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$scratch/cpack.log")"
packages=("$scratch"/pkg/*.deb)
[ "${#packages[@]}" -eq 1 ] && [ -f "${packages[0]}" ] || fail "no single .deb: $(ls "$scratch/pkg")"
deb="${packages[0]}"
arch="$(dpkg --print-architecture)"
[ "$(basename "$deb")" = "ravolk_$(dpkg-deb -f "$deb" Version)_$arch.deb" ] ||
  fail "package file name $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = ravolk ] || fail "Package: $(field Package)"
[[ "$(field Version)" =~ ^[0-9]+\.[0-9]+ ]] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = utils ] || fail "Section: $(field Section)"
[[ "$(field Maintainer)" == *@* ]] || fail "Maintainer: $(field Maintainer)"
[ -n "$(field Description)" ] || fail "no Description"
for library in libqt6core6 libqt6gui6 libqt6widgets6 libc6 libstdc++6; do
  [[ "$(field Depends)" == *"$library "* || "$(field Depends)" == *"$library," ]] ||
    fail "Depends lacks $library: $(field Depends)"
done
for recommended in qt6-translations-l10n fonts-ipafont-mincho; do
  [[ "$(field Depends), $(field Recommends)" == *"$recommended"* ]] ||
    fail "neither Depends nor Recommends names $recommended"
done

# Everything lies under /usr.
outside="$(dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v -e '^\./$' -e '^\./usr/' || true)"
[ -z "$outside" ] || fail "files outside /usr: $outside"

root="$scratch/root"
dpkg -x "$deb" "$root" || fail "dpkg -x"
for file in usr/bin/ravolk usr/bin/ravolk-batch usr/bin/unlha usr/share/ravolk/RAVOLK.HLP \
            usr/share/man/man1/ravolk.1 usr/share/man/man1/ravolk-batch.1 usr/share/man/man1/unlha.1; do
  [ -f "$root/$file" ] || fail "not in the package: /$file"
done
ls "$root"/usr/lib*/ravolk/libunlha32.so "$root"/usr/lib/*/ravolk/libunlha32.so >/dev/null 2>&1 ||
  [ -n "$(find "$root/usr" -path '*/ravolk/libunlha32.so')" ] || fail "no libunlha32.so"
ls "$root"/usr/share/applications/*.desktop "$root"/usr/share/metainfo/*.metainfo.xml >/dev/null ||
  fail "no desktop entry or AppStream data"

check_help_and_version "$root/usr/bin"
check_batch_run "$root/usr/bin"
echo "package $(basename "$deb"): ok"
