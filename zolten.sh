#!/usr/bin/env bash
# Builds the editor (release) and starts it with the given switches and file. The first build says
# "building…"; once built, it prints nothing of its own.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/scripts/need.sh"
need cmake cmake g++ g++ make make python3 python3
build="$here/build/editor"
[ -x "$build/zolten" ] || echo "building… (the editor goes to build/editor/zolten)" >&2
# --window needs the window program too (built when SDL2 and the console font are installed).
targets=(zolten)
window=()
for arg in "$@"; do [ "$arg" = --window ] && targets+=(zolten-window); done
if [ ${#targets[@]} -gt 1 ]; then
  need /usr/include/SDL2/SDL.h libsdl2-dev /usr/share/consolefonts/FullCyrSlav-VGA16.psf.gz console-setup-linux
  window=(-DZOLTEN_WINDOW=ON)
fi
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOLTEN_TESTS=OFF "${window[@]}" >/dev/null
cmake --build "$build" --target "${targets[@]}" -j"${JOBS:-$(nproc 2>/dev/null || echo 2)}" >/dev/null
exec "$build/zolten" "$@"
