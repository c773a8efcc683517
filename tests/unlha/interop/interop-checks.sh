# Shared by the interoperability scripts (sourced): a work folder removed at
# the end, and `check`, which runs one command, reports it and counts a
# failure; `finish_checks` exits 1 when any check failed.

# bsdtar converts names through the locale's character set and Java (jlha)
# takes its file-name encoding from it: the names on disk are UTF-8 whatever
# locale, if any, the caller has. C.UTF-8 is built into Debian's C library.
export LC_ALL=C.UTF-8
unset LANGUAGE
work=$(mktemp -d "${TMPDIR:-/tmp}/lzh-interop-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

failures=0
check() {  # check <what> <command...>
  local what=$1
  shift
  if "$@" >"$work/last.log" 2>&1; then
    echo "ok   $what"
  else
    echo "FAIL $what"
    sed 's/^/     /' "$work/last.log" | tail -20
    failures=$((failures + 1))
  fi
}
finish_checks() {
  if ((failures)); then
    echo "$failures check(s) failed"
    exit 1
  fi
}
