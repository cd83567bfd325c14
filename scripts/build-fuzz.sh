#!/usr/bin/env bash
# Configures and builds fuzz targets with clang into a folder of their own:
#   scripts/build-fuzz.sh DIR [TARGET...]   (every target when none is named)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
shift
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DQUIBO_FUZZ=ON -DQUIBO_TESTS=OFF \
  -DQUIBO_BENCH=OFF -DQUIBO_WERROR=$werror >/dev/null
if [ $# -eq 0 ]; then set -- quibo_fuzz_targets; fi
cmake --build "$dir" -j "$(nproc)" --target "$@"
