#!/usr/bin/env bash
# Configures and builds Quibo into the folder given as $1 (default: build).
# Extra arguments go to CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S . -B "$dir" -G Ninja -DQUIBO_WERROR=$werror "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
