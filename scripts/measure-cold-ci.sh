#!/usr/bin/env bash
# Measures what CI costs from nothing: clones the committed HEAD into a fresh folder and
# runs `.ci/run` there with CI=true and an empty compiler cache, then prints the stage
# times (wall and CPU) that scripts/test.sh reports. docs/build.md keeps the figures.
#
#   scripts/measure-cold-ci.sh [FOLDER]    # default: a new folder under /tmp
set -euo pipefail
cd "$(dirname "$0")/.."

folder=${1:-$(mktemp -d /tmp/quibo-cold-ci.XXXXXX)}
git clone --quiet --no-hardlinks . "$folder/quibo"
mkdir -p "$folder/ccache"
echo "measure-cold-ci: running .ci/run in $folder/quibo (log: $folder/ci.log)"
started=$(date +%s)
status=0
(cd "$folder/quibo" && CI=true CCACHE_DIR="$folder/ccache" bash .ci/run) >"$folder/ci.log" 2>&1 ||
  status=$?
echo "measure-cold-ci: .ci/run ended with status $status after $(($(date +%s) - started)) s"
sed -n '/^stage times:/,$p' "$folder/ci.log"
exit "$status"
