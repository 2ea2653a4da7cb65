# Sourced by the scripts that run the shared ttybench harness in a tmux pane. Takes the script's
# first argument as the editor's binary (default build/release/zolten, built when missing) and
# sets: binary, bench (the harness folder), runs, work (a temporary folder, removed at exit),
# records (where the JSON records go) and the bench texts in $work/text from make_input.py.
#   TTYBENCH_DIR   folder of ttybench.py and make_input.py (default ../shared/bench)
#   RUNS           runs per scenario (default 5)
#   KEEP           a folder to keep the JSON records in
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$here/scripts/need.sh"
need tmux tmux python3 python3

binary="${1:-$here/build/release/zolten}"
if [ ! -x "$binary" ] && [ -z "${1:-}" ]; then
  need cmake cmake g++ g++ make make
  cmake -S "$here" -B "$here/build/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOLTEN_TESTS=ON -DZOLTEN_BENCH=ON >/dev/null
  cmake --build "$here/build/release" --target zolten -j"${JOBS:-$(nproc 2>/dev/null || echo 2)}" >/dev/null
fi
binary="$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")"
bench="${TTYBENCH_DIR:-$here/../shared/bench}"
[ -f "$bench/ttybench.py" ] || { echo "ttybench.py not found in $bench (set TTYBENCH_DIR)" >&2; exit 2; }
runs="${RUNS:-5}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
records="${KEEP:-$work}"
mkdir -p "$records"
python3 "$bench/make_input.py" --out "$work/text" >/dev/null
