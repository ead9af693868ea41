#!/usr/bin/env bash
# Sets up, builds and runs every test: once in a normal build (with a check
# that the library graph has no cycle and no core library on Qt Widgets), once with
# AddressSanitizer and UndefinedBehaviorSanitizer, then each fuzz target for a
# bounded time on its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

JOBS=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== normal build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELK_BUILD_BENCH=ON
cmake --build build -j"$JOBS"
echo "== library graph"
mkdir -p build/graph
cmake --graphviz=build/graph/velk.dot build >/dev/null
python3 scripts/check-library-graph.py build/graph/velk.dot
(cd build && ctest --output-on-failure -j"$JOBS")

echo "== sanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELK_SANITIZE=ON
cmake --build build-asan -j"$JOBS"
export ASAN_OPTIONS="abort_on_error=0:halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
(cd build-asan && ctest --output-on-failure -j"$JOBS")

if ls fuzz/*/CMakeLists.txt >/dev/null 2>&1; then
  echo "== fuzz targets"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELK_FUZZ=ON
  cmake --build build-fuzz -j"$JOBS"
  FUZZ_SECONDS=${VELK_FUZZ_SECONDS:-10}
  for target in build-fuzz/bin/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus=$(mktemp -d)
    artifacts=$(mktemp -d "${TMPDIR:-/tmp}/velk-$name-artifacts.XXXXXX")
    if [ -d "fuzz/corpus/$name" ]; then cp -r "fuzz/corpus/$name/." "$corpus/"; fi
    echo "-- $name for ${FUZZ_SECONDS}s"
    status=0
    "$target" -max_total_time="$FUZZ_SECONDS" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "$corpus" 2>&1 | tail -n 15 || status=$?
    rm -rf "$corpus"
    # Crashes, leaks, time-outs and slow units go into a temporary folder,
    # never into the source tree; say where when there are any.
    if [ -n "$(ls -A "$artifacts")" ]; then
      echo "-- $name left its findings in $artifacts:"
      ls -l "$artifacts"
    else
      rmdir "$artifacts"
    fi
    [ "$status" -eq 0 ] || exit "$status"
  done
fi

echo "All test stages passed."
