#!/usr/bin/env bash
# Builds Quibo with its tests and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build-test
ctest --test-dir build-test --output-on-failure -j "$(nproc)" --timeout 300
