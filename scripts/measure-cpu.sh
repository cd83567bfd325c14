#!/bin/sh
# Measures how much of one core the real quibo program uses in a window under a private
# Xvfb, read from /proc/PID/stat (user + system time) over a stretch of wall time:
#
#   home       the home screen at rest
#   ringing    a default-style call ringing (the shimmering caption)
#   answered   the same call answered with the slide, the call time ticking
#
#   scripts/measure-cpu.sh [PROGRAM] [SECONDS] [ROUNDS] [SCREEN]
#   scripts/measure-cpu.sh build/app/quibo 10 3 360x720@2
#
# Each scenario starts a fresh quibo (own data and runtime folders), lets it settle and
# measures ROUNDS stretches of SECONDS. The machine's other load shows in the figures:
# repeat, and compare rounds rather than single numbers. Needs Xvfb, xdotool and python3.
# QUIBO_DAMAGE=0 in the environment draws whole frames (to compare with damage drawing).
set -eu

program=${1:-build/app/quibo}
seconds=${2:-10}
rounds=${3:-3}
screen=${4:-}
for tool in Xvfb xdotool python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed (scripts/install-deps.sh installs it)" >&2
    exit 77
  fi
done
[ -x "$program" ] || { echo "no program at $program (build the quibo target)" >&2; exit 1; }

. "$(dirname "$0")/private-xvfb.sh"
server=
work=$(mktemp -d /tmp/quibo-measure-XXXXXX)
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null && wait "$app" 2>/dev/null || true
  [ -z "$server" ] || { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; } || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
start_private_xvfb
export DISPLAY=":$display" SDL_VIDEODRIVER=x11

# User plus system time of PID in clock ticks.
cpu_ticks() {
  python3 -c "import sys; f=open('/proc/$1/stat').read().rsplit(')',1)[1].split(); print(int(f[11])+int(f[12]))"
}

# Prints "NAME: a% b% c%" for ROUNDS stretches of SECONDS of the running app.
measure() {
  ticks_per_second=$(getconf CLK_TCK)
  line="$1:"
  round=0
  while [ "$round" -lt "$rounds" ]; do
    before=$(cpu_ticks "$app")
    sleep "$seconds"
    after=$(cpu_ticks "$app")
    line="$line $(python3 -c "print(f'{100*($after-$before)/($ticks_per_second*$seconds):.1f}%')")"
    round=$((round + 1))
  done
  echo "$line"
}

# Starts quibo with a fresh data folder; extra arguments go to it.
start() {
  rm -rf "$work/data" "$work/run"
  mkdir -p "$work/data" "$work/run"
  chmod 700 "$work/run"
  if [ -n "$screen" ]; then set -- --screen "$screen" "$@"; fi
  QUIBO_DATA_DIR="$work/data" XDG_RUNTIME_DIR="$work/run" "$program" "$@" >"$work/log" 2>&1 &
  app=$!
}

stop() {
  kill "$app" 2>/dev/null && wait "$app" 2>/dev/null || true
  app=
}

# The slide thumb's middle in window points, from a headless run of the same call.
thumb_centre() {
  cat >"$work/script" <<SCRIPT
url zquibo3://call?schedule=1
advance 2
tree $work/tree.json
SCRIPT
  extra=
  if [ -n "$screen" ]; then extra="--screen $screen"; fi
  # shellcheck disable=SC2086
  QUIBO_DATA_DIR="$work/data-headless" XDG_RUNTIME_DIR="$work/run" \
    "$program" $extra --headless --script "$work/script" >/dev/null 2>&1 || true
  python3 - "$work/tree.json" <<'PY'
import json, sys
def find(node):
    if node.get("name") == "thumbView" and node.get("visible", True):
        return node
    for child in node.get("children", []):
        found = find(child)
        if found:
            return found
tree = json.load(open(sys.argv[1]))
thumb = find(tree.get("root", tree))
frame = thumb["frame"]
print(int(frame["x"] + frame["width"] / 2), int(frame["y"] + frame["height"] / 2))
PY
}

start
sleep 3
measure home
stop

start "zquibo3://call?schedule=1"
sleep 4
measure ringing
set -- $(thumb_centre)
x=$1
y=$2
window=$(xdotool search --sync --name Quibo | head -n 1)
steps="mousemove --window $window $x $y mousedown 1"
for dx in 60 120 180 240 300 330; do
  steps="$steps mousemove --window $window $((x + dx)) $y"
done
# shellcheck disable=SC2086
xdotool $steps mouseup 1
sleep 2
measure answered
stop
