#!/usr/bin/env bash
# Builds the sanitizer build (build/sanitize) and runs the random-key soak on it:
#   scripts/soak.sh [--keys N] [--keys-per-run K] [--jobs J] [--seed S]   (default a million keys)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/need.sh
need cmake cmake g++ g++ make make python3 python3
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
[ -n "${JOBS:-}" ] || [ "$jobs" -le 8 ] || jobs=8
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DZOLTEN_SANITIZE=ON -DZOLTEN_TESTS=ON >/dev/null
cmake --build build/sanitize -j"$jobs" --target zolten
exec python3 scripts/soak.py "$@"
