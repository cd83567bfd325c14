#!/usr/bin/env bash
# Builds quibo with AddressSanitizer and UBSan (build-asan, beside the sanitizer test
# programs; QUIBO_ASAN_DIR names another sanitized build folder) and plays a short monkey run with a fixed seed on it (scripts/monkey.sh), so a crash, a
# use after free or a torn file that random input finds fails the run. scripts/test.sh
# calls it.
#
#   QUIBO_MONKEY_EVENTS=20000 scripts/test-monkey.sh
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${QUIBO_ASAN_DIR:-build-asan}
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON

started=$(date +%s)
cmake -S . -B "$dir" -G Ninja -DQUIBO_ASAN=ON -DQUIBO_WERROR=$werror >/dev/null
cmake --build "$dir" -j "$(nproc)" --target quibo
echo "test-monkey: built quibo in $(($(date +%s) - started)) s"
scripts/monkey.sh --seed 1 --events "${QUIBO_MONKEY_EVENTS:-3000}" --program "$dir/app/quibo"
