#!/usr/bin/env bash
# Runs the fuzz targets for as long as asked, one after another, each keeping what it
# learns in DIR/corpus-<target> (so the next run goes on from there), and prints how many
# inputs each survived. A crash stops that target with the input in DIR/crash-<target>-*
# (replay: DIR/fuzz/<target> DIR/crash-<target>-...).
#
#   scripts/fuzz.sh [SECONDS-PER-TARGET] [TARGET...]   (600 s; every target)
#   QUIBO_FUZZ_DIR=other-dir scripts/fuzz.sh 60 fuzz_strings
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] &&
  targets=(fuzz_url_command fuzz_strings fuzz_preferences fuzz_image fuzz_audio fuzz_video fuzz_vcard fuzz_jpeg)
dir=${QUIBO_FUZZ_DIR:-build-fuzz}

scripts/build-fuzz.sh "$dir" "${targets[@]}"
export QUIBO_RESOURCES=$PWD/resources
failed=0
for target in "${targets[@]}"; do
  corpus="$dir/corpus-$target"
  mkdir -p "$corpus"
  log="$dir/fuzz-$target.log"
  status=0
  "$dir/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$dir/crash-$target-" "$corpus" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  executions=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || true)
  if [ $status -ne 0 ]; then
    failed=1
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" || tail -n 20 "$log"
    echo "fuzz: $target FAILED after ${executions:-?} inputs (log: $log)"
  else
    echo "fuzz: $target survived ${executions:-?} inputs in $seconds s ($(ls "$corpus" | wc -l) in its corpus)"
  fi
done
exit $failed
