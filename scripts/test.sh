#!/usr/bin/env bash
# Builds Quibo with its tests, all with AddressSanitizer and UBSan (build-test), and runs
# every test under them, then plays a short monkey run on the quibo of that build, then
# runs each fuzz target for a short while (build-fuzz). Ends with the wall and CPU time of
# each stage (docs/build.md has the figures of a cold run). One sanitized build in place of
# an ordinary one and a second, sanitized one for some programs: every test is checked for
# memory errors, leaks and undefined behaviour, and the code is compiled once.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/stage-times.sh

run_tests() {
  source scripts/sanitizer-env.sh
  ctest --test-dir build-test --output-on-failure -j "$(nproc)" --timeout 300
}

stage "install packages" scripts/install-deps.sh
stage "build" scripts/build.sh build-test -DQUIBO_ASAN=ON
stage "tests" run_tests
stage "monkey run" env QUIBO_ASAN_DIR=build-test scripts/test-monkey.sh
stage "fuzzing" scripts/test-fuzz.sh
print_stage_times
