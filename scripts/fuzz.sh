#!/usr/bin/env bash
# Builds the resource-file fuzzer with clang (libFuzzer, AddressSanitizer) and
# runs it for a bounded time, seeded with the golden resource files.
# FUZZ_SECONDS overrides the time (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build/fuzz
seconds=${FUZZ_SECONDS:-60}
cmake -S tests/fuzz -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" --target res_fuzz -j "$(nproc)"

# Seeds: each golden file as plain input (byte 0) and through the coder (byte 1).
corpus="$dir/corpus"
mkdir -p "$corpus"
for f in tests/lib/res/data/*.yrb; do
  name=$(basename "$f")
  { printf '\0'; cat "$f"; } >"$corpus/plain-$name"
  { printf '\1'; cat "$f"; } >"$corpus/coded-$name"
done
# Regression cases found earlier (if any) run first.
regress=tests/fuzz/regressions
extra=()
[ -d "$regress" ] && extra+=("$regress")

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
"$dir/res_fuzz" -artifact_prefix="$dir/" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 "$corpus" "${extra[@]}"
