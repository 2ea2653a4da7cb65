#!/usr/bin/env bash
# Builds the editor (release) and starts it with the given switches and file.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/scripts/need.sh"
need cmake cmake g++ g++ make make python3 python3
cmake -S "$here" -B "$here/build/editor" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOLTEN_TESTS=OFF >/dev/null
cmake --build "$here/build/editor" --target zolten -j"$(nproc 2>/dev/null || echo 2)" >/dev/null
exec "$here/build/editor/zolten" "$@"
