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
# --window needs the window program too (built when SDL2 and the console font are installed).
target=zolten
for arg in "$@"; do [ "$arg" = --window ] && target=zolten-window; done
cmake --build "$build" --target "$target" -j"${JOBS:-$(nproc 2>/dev/null || echo 2)}" >/dev/null
exec "$build/zolten" "$@"
