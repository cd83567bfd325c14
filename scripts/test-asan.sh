#!/usr/bin/env bash
# Builds the test programs where screens, timers, animations and closures outlive one
# another with AddressSanitizer and UndefinedBehaviorSanitizer (into build-asan) and runs
# them: a use after free, a leak or undefined behaviour fails the run. scripts/test.sh
# calls it after the ordinary tests; it can also run alone.
#
#   scripts/test-asan.sh     # call_tests shell_tests kit_ui_tests kit_media_tests kit_services_tests
#   QUIBO_ASAN_TESTS="call_tests" scripts/test-asan.sh
#   QUIBO_ASAN_DIR=other-dir scripts/test-asan.sh  # another build folder than build-asan
set -euo pipefail
cd "$(dirname "$0")/.."

read -r -a programs <<<"${QUIBO_ASAN_TESTS:-call_tests shell_tests kit_ui_tests kit_media_tests kit_services_tests}"
dir=${QUIBO_ASAN_DIR:-build-asan}
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON

started=$(date +%s)
cmake -S . -B "$dir" -G Ninja -DQUIBO_ASAN=ON -DQUIBO_BENCH=OFF -DQUIBO_WERROR=$werror >/dev/null
cmake --build "$dir" -j "$(nproc)" --target "${programs[@]}"
echo "test-asan: built ${programs[*]} in $(($(date +%s) - started)) s"

source scripts/sanitizer-env.sh
export QUIBO_RESOURCES=$PWD/resources
# Tests that load Evolution Data Server's libraries: built without frame pointers, their
# allocations show only as g_malloc0 to the fast unwinder, so what they keep for the
# process's life (lsan-suppressions.txt) cannot be told from a leak of ours. Those tests run
# apart with the full unwinder, too slow for whole programs.
declare -A full_unwind_tests=([kit_services_tests]="Eds*")

# Runs a test program split into one shard per core, side by side (the tests already run
# as separate processes in parallel under CTest, so they do not share state). A shard that
# fails prints all it wrote; one that passes, its summary.
run_sharded() {
  local shards pids=() logs=() status=0 i
  shards=$(nproc)
  for ((i = 0; i < shards; i++)); do
    logs+=("$(mktemp)")
    GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i "$@" --gtest_brief=1 >"${logs[i]}" 2>&1 &
    pids+=($!)
  done
  for i in "${!pids[@]}"; do
    if wait "${pids[i]}"; then
      grep -E '^\[(==========| *PASSED *| *SKIPPED *)\]' "${logs[i]}" || true
    else
      status=1
      cat "${logs[i]}"
    fi
    rm -f "${logs[i]}"
  done
  return $status
}

for program in "${programs[@]}"; do
  echo "test-asan: $program"
  apart=${full_unwind_tests[$program]:-}
  if [ -z "$apart" ]; then
    run_sharded "$dir/tests/$program"
    continue
  fi
  run_sharded "$dir/tests/$program" --gtest_filter="-$apart"
  ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0" \
    "$dir/tests/$program" --gtest_brief=1 --gtest_filter="$apart"
done
echo "test-asan: all passed in $(($(date +%s) - started)) s"
