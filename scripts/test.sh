#!/usr/bin/env bash
# Builds Quibo with its tests and runs every test, then builds the call, shell, kit UI,
# media and services tests again with AddressSanitizer and UBSan (build-asan) and runs them there, then plays
# a short monkey run on quibo built the same way, then runs each fuzz target for a short
# while (build-fuzz). Ends with the wall and CPU time of each stage (docs/build.md has the
# figures of a cold run).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/stage-times.sh

stage "install packages" scripts/install-deps.sh
stage "build" scripts/build.sh build-test
stage "tests" ctest --test-dir build-test --output-on-failure -j "$(nproc)" --timeout 300
stage "sanitizer pass" scripts/test-asan.sh
stage "monkey run" scripts/test-monkey.sh
stage "fuzzing" scripts/test-fuzz.sh
print_stage_times
