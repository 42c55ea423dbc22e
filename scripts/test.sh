#!/usr/bin/env bash
# Builds and runs the whole test suite twice: an optimised build, then a
# build with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

jobs=$(nproc)
export CTEST_OUTPUT_ON_FAILURE=1
# Everything a test needs is installed above: a missing part fails its test.
export VARNELO_REQUIRE_ALL=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# Builds and tests one folder; its number of tests goes to $tests. ctest's
# output is kept in the folder as ctest.log.
run_suite() {  # folder, then cmake options
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DVARNELO_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --timeout 300 | tee "$dir/ctest.log"
  tests=$(sed -n 's/^100% tests passed, 0 tests failed out of \([0-9]*\)$/\1/p' "$dir/ctest.log")
  [ -n "$tests" ]
}

echo "== source format =="
bash scripts/format.sh --check
echo "== fuzzers =="
bash scripts/fuzz.sh
# The Windows tree (cross-built, tested under Wine) takes res/ from the
# optimised tree, whose ctest then runs both trees' tests in one summary.
echo "== Windows build =="
cmake -S . -B build/release -G Ninja -DVARNELO_WERROR=ON -DCMAKE_BUILD_TYPE=Release \
  -DVARNELO_WINDOWS_TREE="$PWD/build/windows" >/dev/null
cmake --build build/release -j "$jobs" --target varnelo_data
cmake -S . -B build/windows -G Ninja -DVARNELO_WERROR=ON -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DVARNELO_HOST_RES_DIR="$PWD/build/release/res" >/dev/null
cmake --build build/windows -j "$jobs"
echo "== optimised build =="
run_suite build/release -DCMAKE_BUILD_TYPE=Release
optimised=$tests
echo "== sanitizer build =="
run_suite build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNELO_SANITIZE=ON -DVARNELO_BENCHMARKS=OFF
echo "all passed: format, fuzzers, $optimised tests optimised, $tests tests sanitizer"
