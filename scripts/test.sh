#!/usr/bin/env bash
# Builds Quibo with its tests and runs every test, then builds the call, shell and kit UI
# tests again with AddressSanitizer and UBSan (build-asan) and runs them there, then plays
# a short monkey run on quibo built the same way, then runs each fuzz target for a short
# while (build-fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build-test
ctest --test-dir build-test --output-on-failure -j "$(nproc)" --timeout 300
scripts/test-asan.sh
scripts/test-monkey.sh
scripts/test-fuzz.sh
