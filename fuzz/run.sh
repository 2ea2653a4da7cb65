#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, address and undefined sanitizers, in build/fuzz) and
# runs each for the given number of seconds, starting from the seeds in fuzz/corpus/<target>.
# What a run finds stays in build/fuzz/work/<target> (new inputs) and build/fuzz/crashes.
#
#   fuzz/run.sh [SECONDS] [TARGET...]    targets: decoder loader keyscript utf8_lines, and the data
#                                        files through the editor: keydef shorts kbdbuffer
#                                        search_record search_chars pairs help (default: all)
set -euo pipefail
cd "$(dirname "$0")/.."

. scripts/need.sh
need clang++ clang cmake cmake make make
# libFuzzer's runtime comes in a package of its own.
need "$(clang++ -print-runtime-dir)/libclang_rt.fuzzer-$(uname -m).a" "libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev"

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(decoder loader keyscript utf8_lines keydef shorts kbdbuffer search_record search_chars pairs help)
# JOBS=4 fuzz/run.sh on a shared machine; by default every core, at most 8.
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
[ -n "${JOBS:-}" ] || [ "$jobs" -le 8 ] || jobs=8

CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOLTEN_FUZZ=ON -DZOLTEN_TESTS=OFF >/dev/null
cmake --build build/fuzz -j"$jobs" --target "${targets[@]/#/fuzz_}"

mkdir -p build/fuzz/crashes
failed=0
for t in "${targets[@]}"; do
  # Absolute: the targets that run the whole editor work in a folder of their own.
  work=$PWD/build/fuzz/work/$t
  mkdir -p "$work"
  echo "fuzz $t: ${seconds} s"
  # The loader's texts reach the line limit only past 12287 line ends.
  max_len=4096
  [ "$t" = loader ] && max_len=65536
  if ! ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "build/fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=$max_len -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$PWD/build/fuzz/crashes/$t-" -print_final_stats=1 "$work" "$PWD/fuzz/corpus/$t" \
      >"build/fuzz/$t.log" 2>&1; then
    echo "fuzz $t FAILED (build/fuzz/$t.log):"
    grep -E "ERROR|runtime error|SUMMARY|differs|whole and split|held|Test unit written" "build/fuzz/$t.log" | head -20 || true
    failed=1
  else
    grep -E "^stat::number_of_executed_units|^stat::new_units_added" "build/fuzz/$t.log" | tr "\n" " " || true
    echo
  fi
done
exit $failed
