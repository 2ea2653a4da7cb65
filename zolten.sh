#!/usr/bin/env bash
# Builds the editor (release) and starts it with the given switches and file.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
missing=()
command -v cmake >/dev/null || missing+=(cmake)
command -v g++ >/dev/null || missing+=(g++)
command -v make >/dev/null || missing+=(make)
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi
cmake -S "$here" -B "$here/build/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOLTEN_TESTS=OFF >/dev/null
cmake --build "$here/build/release" --target zolten -j"$(nproc 2>/dev/null || echo 2)" >/dev/null
exec "$here/build/release/zolten" "$@"
