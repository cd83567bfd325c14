#!/usr/bin/env bash
# Builds Quibo and opens it. Arguments are handed to the app (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build -DQUIBO_TESTS=OFF -DQUIBO_BENCH=OFF
exec build/app/quibo "$@"
