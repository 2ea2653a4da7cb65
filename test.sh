#!/usr/bin/env bash
# Builds everything and runs every test: a release build and an address/undefined sanitizer build.
# Ends with one line per build saying how many tests passed; exit code 1 when any test failed.
set -euo pipefail
cd "$(dirname "$0")"

. scripts/need.sh
need cmake cmake g++ g++ make make /usr/include/gtest/gtest.h libgtest-dev \
  /usr/include/benchmark/benchmark.h libbenchmark-dev tmux tmux python3 python3 /usr/bin/flock util-linux \
  /usr/include/SDL2/SDL.h libsdl2-dev /usr/share/consolefonts/FullCyrSlav-VGA16.psf.gz console-setup-linux \
  Xvfb xvfb xdotool xdotool setxkbmap x11-xkb-utils xclip xclip \
  gzip gzip lintian lintian git git crontab cron sudo sudo less less \
  localedef locales /usr/share/i18n/charmaps/KOI8-R.gz locales
# The terminal test under a KOI8-R locale needs it compiled (it is skipped where it is not).
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.koi8r$'; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo localedef -i ru_RU -f KOI8-R ru_RU.KOI8-R || echo "the ru_RU.KOI8-R locale could not be made"
fi

jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}  # JOBS=8 ./test.sh on a shared machine
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
status=0

# run_tests LABEL BUILD_DIR: the build's tests; failures are shown with their output, skipped
# tests with their reason.
run_tests() {
  local junit="$PWD/$2/tests.junit.xml"
  echo "== $1: running the tests"
  rm -f "$junit"
  ctest --test-dir "$2" -Q -j"$jobs" --output-junit "$junit" || true
  python3 scripts/test_summary.py "$1" "$junit" "$summary" || status=1
}

echo "== release: building in build/release"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOLTEN_TESTS=ON -DZOLTEN_BENCH=ON >/dev/null
cmake --build build/release -j"$jobs"
run_tests release build/release

echo "== sanitizers: building in build/sanitize (address and undefined-behaviour sanitizers)"
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DZOLTEN_SANITIZE=ON -DZOLTEN_TESTS=ON >/dev/null
cmake --build build/sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 run_tests sanitizers build/sanitize

# The fuzz targets for a short while each (clang, libFuzzer; built apart in build/fuzz), so that a
# regression they would find shows here too: the parsers for 20 s, the data files through the
# whole editor for 10 s. fuzz/run.sh SECONDS runs them for longer.
echo "== fuzz: each target for 20 s or 10 s"
if fuzz/run.sh 20 decoder loader keyscript utf8_lines && fuzz/run.sh 10 keydef shorts kbdbuffer search_record search_chars pairs help; then
  echo "fuzz: every target ran clean" >>"$summary"
else
  echo "fuzz: FAILED" >>"$summary"
  status=1
fi

cat "$summary"
exit $status
