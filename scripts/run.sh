#!/usr/bin/env bash
# Builds Quibo and opens it. Arguments are handed to the app (try --help).
# Without arguments and without a display to open a window on, it says so and runs the
# headless demo instead (scripts/demo.sh): one default call staged offscreen, with its
# screenshots and sound written to ./quibo-demo.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build -DQUIBO_TESTS=OFF -DQUIBO_BENCH=OFF

demo_folder=quibo-demo
run_demo() {
  echo "run.sh: $1; running the headless demo instead (one default call into ./$demo_folder)"
  exec scripts/demo.sh build/app/quibo "$demo_folder"
}

if [ "$#" -gt 0 ]; then
  exec build/app/quibo "$@"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  run_demo "there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"
fi
status=0
build/app/quibo || status=$?
# Status 3: quibo could not open a window on this display (it said why).
if [ "$status" -eq 3 ]; then
  run_demo "no window could be opened"
fi
exit "$status"
