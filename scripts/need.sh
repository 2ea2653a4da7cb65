# Sourced by the build scripts: `need CMD-OR-FILE PACKAGE ...` pairs; installs the Debian
# packages of whatever is missing, as root or through sudo.
need() {
  local missing=()
  while [ $# -ge 2 ]; do
    case "$1" in
      /*) [ -e "$1" ] || missing+=("$2") ;;
      *) command -v "$1" >/dev/null || missing+=("$2") ;;
    esac
    shift 2
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
}
