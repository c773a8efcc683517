# Shared by the benchmark scripts (sourced): the tools they run must be there,
# and every figure they print must be a measurement. A failed command inside
# $(...) stops the script too.
set -euo pipefail
shopt -s inherit_errexit

bench_name=$(basename "$0")

# need_tools <program> <Debian package> [...]: stops, naming the packages,
# when a program is missing.
need_tools() {
  local missing=() packages=()
  while [ $# -gt 0 ]; do
    command -v "$1" >/dev/null || { missing+=("$1"); packages+=("$2"); }
    shift 2
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "$bench_name: missing ${missing[*]}" >&2
    echo "  install as root: apt-get install ${packages[*]}   (or run: make setup)" >&2
    exit 2
  fi
}

# measured <what> <value>...: stops unless every value is a number above
# zero; an empty or zero figure means that nothing was measured.
measured() {
  local what=$1 value
  shift
  for value in "$@"; do
    if ! awk -v v="$value" 'BEGIN { exit !(v ~ /^[0-9]*\.?[0-9]+([eE][-+]?[0-9]+)?$/ && v + 0 > 0) }'; then
      echo "$bench_name: no measurement for $what (got '$value')" >&2
      exit 1
    fi
  done
}
