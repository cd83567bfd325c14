#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/: libFuzzer with clang, AddressSanitizer and UBSan, into
# build-fuzz) and runs each for a short fixed number of inputs over its seed corpus, so a
# parser that crashes on one of its seeds or on a near mutation fails the run. scripts/test.sh
# calls it; scripts/fuzz.sh runs the same targets for as long as asked.
#
#   scripts/test-fuzz.sh
#   QUIBO_FUZZ_TARGETS="fuzz_strings" scripts/test-fuzz.sh
#   QUIBO_FUZZ_DIR=other-dir scripts/test-fuzz.sh   # another build folder than build-fuzz
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${QUIBO_FUZZ_DIR:-build-fuzz}
read -r -a targets <<<"${QUIBO_FUZZ_TARGETS:-fuzz_url_command fuzz_strings fuzz_preferences fuzz_image fuzz_audio fuzz_video fuzz_vcard fuzz_jpeg}"

# Inputs per target: the seeds plus mutations, a few seconds each on two cores.
declare -A runs=([fuzz_url_command]=50000 [fuzz_strings]=20000 [fuzz_preferences]=2000
                 [fuzz_image]=2000 [fuzz_audio]=1000 [fuzz_video]=300
                 [fuzz_vcard]=20000 [fuzz_jpeg]=2000)

started=$(date +%s)
scripts/build-fuzz.sh "$dir" "${targets[@]}"
echo "test-fuzz: built ${targets[*]} in $(($(date +%s) - started)) s"

export QUIBO_RESOURCES=$PWD/resources
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for target in "${targets[@]}"; do
  mkdir -p "$scratch/$target"
  # New inputs go to the scratch folder (the first one named); the seeds stay as committed.
  if ! "$dir/fuzz/$target" -runs="${runs[$target]:-1000}" -seed=1 -artifact_prefix="$dir/crash-$target-" \
      "$scratch/$target" "fuzz/corpus/$target" >"$scratch/$target.log" 2>&1; then
    tail -n 60 "$scratch/$target.log"
    echo "test-fuzz: $target failed; the input is in $dir/crash-$target-*" >&2
    exit 1
  fi
  echo "test-fuzz: $target: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$scratch/$target.log")"
done
echo "test-fuzz: all passed in $(($(date +%s) - started)) s"
