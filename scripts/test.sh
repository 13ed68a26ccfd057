#!/usr/bin/env bash
# Builds every test (with AddressSanitizer and UndefinedBehaviorSanitizer)
# and the benchmarks (optimised), runs the benchmarks, then the tests.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
"$ROOT/scripts/install-deps.sh"
JOBS=$(nproc)
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
BUILD="$ROOT/build-test"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DWT_SANITIZE=ON -DWT_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j"$JOBS"
if [[ "${WT_SKIP_BENCH:-0}" != 1 ]]; then
  BB="$ROOT/build-bench"
  cmake -S "$ROOT" -B "$BB" -DCMAKE_BUILD_TYPE=Release -DWT_TESTS=OFF -DWT_BENCH=ON >/dev/null
  cmake --build "$BB" -j"$JOBS"
  "$BB/bench/run_benchmarks.sh"
fi
cd "$BUILD" && ctest --output-on-failure -j"$JOBS" --timeout 600
# Once more on a Portuguese desktop: numbers must not follow its decimal comma.
LANG=pt_PT.UTF-8 LC_ALL=pt_PT.UTF-8 ctest --output-on-failure -j"$JOBS" --timeout 600
