#!/usr/bin/env bash
# Builds the fuzzers with clang (libFuzzer, AddressSanitizer) and runs each
# for a bounded time, quietly: its output goes to build/fuzz/<name>.log and
# one line of figures to the screen. A crash prints the end of the log and
# fails. FUZZ_SECONDS overrides the time per fuzzer (default 20).
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build/fuzz
seeds=$dir/seeds
seconds=${FUZZ_SECONDS:-20}

# One line a fuzzer: its name, the longest input and its seed folders (made
# below). Cases found earlier, in tests/fuzz/regressions/<name>, run first.
fuzzers=(
  "res_fuzz    1048576 $seeds/res"
  "bmp_fuzz    16384   $seeds/bmp"
  "source_fuzz 16384   $seeds/source"
  "save_fuzz   20001   $seeds/save"
)

names=()
for line in "${fuzzers[@]}"; do
  read -r name _ <<<"$line"
  names+=("$name")
done
cmake -S tests/fuzz -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" --target vrnbuild "${names[@]}" -j "$(nproc)" >"$dir/build.log" ||
  { tail -n 30 "$dir/build.log"; exit 1; }

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
rm -rf "$seeds"
mkdir -p "$seeds/res" "$seeds/bmp" "$seeds/source" "$seeds/save"

# Resource files: the golden files and every file vrnbuild makes (its plain
# copies hold the content), each as plain input (byte 0) and through the
# coder (byte 1: method 0; byte 5: method 2, the builder's).
"$dir/tools/vrnbuild" --plain --data tools/data --res "$dir/res" --staging "$dir/res-staging" >/dev/null
seed_res() {  # file, coder byte
  { printf '\0'; cat "$1"; } >"$seeds/res/plain-$(basename "$1")"
  { printf "\\$2"; cat "$1"; } >"$seeds/res/coded-$(basename "$1")"
}
for f in tests/lib/res/data/*.yrb; do seed_res "$f" 1; done
for f in "$dir"/res/*.yrb; do seed_res "$f" 5; done

# BMP files of every depth the reader takes, with the short header and the
# long one, for the direct (byte 0) and the palette driver (byte 1).
for kind in "rgb24 BMP3 -type truecolor" "long24 BMP -type truecolor" "pal8 BMP3 -type palette" \
            "pal4 BMP3 -colors 12" "mono BMP3 -monochrome"; do
  read -r tag format options <<<"$kind"
  # shellcheck disable=SC2086
  convert -size 7x20 gradient:red-blue -compress none $options "$format:$seeds/$tag.bmp"
  for byte in 0 1; do
    { printf "\\$byte"; cat "$seeds/$tag.bmp"; } >"$seeds/bmp/$tag-$byte"
  done
  rm "$seeds/$tag.bmp"
done

# Content sources, by kind: records, the two level maps, the font settings.
kind=0
for f in main.txt demo_map.txt lake_map.txt fonts.txt; do
  { printf "\\$kind"; cat "tools/data/$f"; } >"$seeds/source/$f"
  kind=$((kind + 1))
done
for f in levels.txt lake.txt; do
  { printf '\0'; cat "tools/data/$f"; } >"$seeds/source/$f"
done

# Save files: both sections with their tags (byte 0 seals the checksums),
# in the current layout, the older one, and a long file.
seed_save() {  # name, format bytes, length
  local f=$seeds/save/$1
  head -c "$(($3 + 1))" /dev/zero >"$f"
  printf '\3' | dd of="$f" conv=notrunc status=none
  printf "$2" | dd of="$f" bs=1 seek=13 conv=notrunc status=none
  printf '[VRN-Config-V1]' | dd of="$f" bs=1 seek=3505 conv=notrunc status=none
  printf '[VRN-ConfigExt-V1.02]' | dd of="$f" bs=1 seek=3841 conv=notrunc status=none
}
seed_save current '\x04\xed\x0d\xbc' 3876
seed_save older '\x03\xed\x0d\xbc' 3876
seed_save long '\x04\xed\x0d\xbc' 20000

failed=0
for line in "${fuzzers[@]}"; do
  read -r name length folders <<<"$line"
  log=$dir/$name.log
  corpus=$dir/corpus/$name
  mkdir -p "$corpus"
  extra=()
  [ -d "tests/fuzz/regressions/$name" ] && extra+=("tests/fuzz/regressions/$name")
  # shellcheck disable=SC2086
  if "$dir/$name" -artifact_prefix="$dir/$name-" -max_total_time="$seconds" -max_len="$length" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$corpus" $folders "${extra[@]}" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    stats=$(grep -E '^#[0-9]+.*(cov|ft):' "$log" | tail -n 1)
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$stats")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$stats")
    corp=$(sed -n 's/.* corp: \([0-9]*\)\/.*/\1/p' <<<"$stats")
    printf '%-12s runs %-9s cov %-6s ft %-6s corpus %-6s %s\n' "$name" "$runs" "$cov" "$ft" "$corp" "$log"
  else
    echo "$name FAILED; the end of $log:"
    tail -n 40 "$log"
    failed=1
  fi
done
exit $failed
