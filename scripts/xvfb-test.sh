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

. "$(dirname "$0")/free-display.sh"

# -noreset: by default the server starts over whenever its last client disconnects. A
# program that closes its window and opens another (one test after the other) would then
# connect while the server is resetting, and SDL would find no display ("x11 not
# available").
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT INT TERM

# Wait (up to 10 s) for the server's socket.
tries=0
while [ ! -e "/tmp/.X11-unix/X$display" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 100 ] || ! kill -0 "$server" 2>/dev/null; then
    echo "Xvfb :$display did not start" >&2
    exit 1
  fi
  sleep 0.1
done

DISPLAY=":$display" SDL_VIDEODRIVER=x11 QUIBO_SDL_TEST=1 "$@"
