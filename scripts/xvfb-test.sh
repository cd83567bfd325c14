#!/bin/sh
# Runs a command against a private, invisible X server (Xvfb), for the test that opens a
# real SDL window and clicks into it with xdotool. Exits 77 (the skip code CTest is told
# about) when Xvfb or xdotool is not installed; scripts/install-deps.sh installs both.
#
#   scripts/xvfb-test.sh build/tests/kit_backend_tests --gtest_filter=SdlBackendTest.*
set -eu

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
done

. "$(dirname "$0")/private-xvfb.sh"

server=
trap '[ -z "$server" ] || { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; } || true' EXIT INT TERM
# -noreset: by default the server starts over whenever its last client disconnects. A
# program that closes its window and opens another (one test after the other) would then
# connect while the server is resetting, and SDL would find no display ("x11 not
# available").
start_private_xvfb -noreset

DISPLAY=":$display" SDL_VIDEODRIVER=x11 QUIBO_SDL_TEST=1 "$@"
