#!/usr/bin/env bash
# Builds the editor (release) and starts it with the given switches and file. The first build says
# "building…"; once built, it prints nothing of its own.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/scripts/need.sh"
need cmake cmake g++ g++ make make python3 python3
build="$here/build/editor"
[ -x "$build/zolten" ] || echo "building… (the editor goes to build/editor/zolten)" >&2
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOLTEN_TESTS=OFF >/dev/null
cmake --build "$build" --target zolten -j"${JOBS:-$(nproc 2>/dev/null || echo 2)}" >/dev/null
exec "$build/zolten" "$@"
