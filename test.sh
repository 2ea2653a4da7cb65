#!/usr/bin/env bash
# Builds everything and runs every test: a release build and an address/undefined sanitizer build.
set -euo pipefail
cd "$(dirname "$0")"

. scripts/need.sh
need cmake cmake g++ g++ make make /usr/include/gtest/gtest.h libgtest-dev \
  /usr/include/benchmark/benchmark.h libbenchmark-dev tmux tmux python3 python3

jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOLTEN_TESTS=ON -DZOLTEN_BENCH=ON >/dev/null
cmake --build build/release -j"$jobs"
ctest --test-dir build/release --output-on-failure -j"$jobs"

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DZOLTEN_SANITIZE=ON -DZOLTEN_TESTS=ON >/dev/null
cmake --build build/sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/sanitize --output-on-failure -j"$jobs"

# The fuzz targets for a short while each (clang, libFuzzer; built apart in build/fuzz), so that a
# regression they would find shows here too. fuzz/run.sh SECONDS runs them for longer.
fuzz/run.sh 20
