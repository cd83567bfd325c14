#!/usr/bin/env bash
# Builds Quibo with its tests and runs every test, then builds the call, shell and kit UI
# tests again with AddressSanitizer and UBSan (build-asan) and runs them there. Ends with
# the wall and CPU time of each stage (docs/build.md has the figures of a cold run).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/stage-times.sh

stage "install packages" scripts/install-deps.sh
stage "build" scripts/build.sh build-test
stage "tests" ctest --test-dir build-test --output-on-failure -j "$(nproc)" --timeout 300
stage "sanitizer pass" scripts/test-asan.sh
print_stage_times
