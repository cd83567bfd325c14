#!/bin/sh
# Counts the instructions one benchmarked frame costs, with valgrind's callgrind: unlike
# CPU time, the count does not depend on what else runs on the machine, so it compares
# builds and changes on a shared machine.
#
#   scripts/count-frame-instructions.sh [BENCH] [WHAT...]
#   scripts/count-frame-instructions.sh build/bench/quibo_bench ringing transition
#
# WHAT: ringing (one steady ringing frame), transition (the twelve frames of the answer
# transition, counted per frame), tick (the frame of one call-time tick), card (the 18
# frames of the Messenger card shrinking, counted per frame), grid (one scrolling frame of
# the style grid; grid-whole: the same with every view's paint drawn whole). Only the
# named drawing functions of the benchmarks are counted, not the set-up around them.
# QUIBO_DAMAGE=0 and QUIBO_LAYER_CACHE=0 in the environment count the older ways of drawing.
set -eu

bench=${1:-build/bench/quibo_bench}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] || set -- ringing transition tick card
command -v valgrind >/dev/null 2>&1 || { echo "valgrind is not installed" >&2; exit 77; }
[ -x "$bench" ] || { echo "no benchmark program at $bench" >&2; exit 1; }

work=$(mktemp -d /tmp/quibo-callgrind-XXXXXX)
trap 'rm -rf "$work"' EXIT INT TERM

for what in "$@"; do
  case "$what" in
    ringing) filter=BM_RingingFrame function=drawRingingFrame frames=1 ;;
    transition) filter=BM_ConnectingTransitionFrame function=drawTransitionFrames frames=12 ;;
    tick) filter=BM_CallTimeTickFrame function=drawCallTimeTick frames=1 ;;
    card) filter=BM_MessengerCardAnimationFrame function=drawCardFrames frames=18 ;;
    grid) filter=BM_StyleGridScrollFrame function=drawStyleGridScrollFrame frames=1 ;;
    grid-whole) filter=BM_StyleGridScrollFrameDrawingEverything
      function=drawWholeStyleGridScrollFrame frames=1 ;;
    *) echo "unknown: $what (ringing, transition, tick, card, grid or grid-whole)" >&2; exit 1 ;;
  esac
  valgrind --tool=callgrind --callgrind-out-file="$work/$what.out" \
    --toggle-collect="*$function*" "$bench" --benchmark_filter="^$filter(/|$)" \
    --benchmark_min_time=0.01 --benchmark_repetitions=1 >/dev/null 2>&1
  # The measured function's inclusive cost over the number of times it was called.
  python3 - "$work/$what.out" "$function" "$frames" "$what" <<'EOF'
import re, sys
path, function, frames, what = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
names, calls, cost = {}, 0, 0
lines = open(path).read().splitlines()
for i, line in enumerate(lines):
    # Names are given once, where an id first appears (fn= or cfn=), then the id alone.
    m = re.match(r'(c?)fn=\((\d+)\)(?: (.*))?', line)
    if not m:
        continue
    if m.group(3):
        names[m.group(2)] = m.group(3)
    if m.group(1) and function in names.get(m.group(2), '') and i + 2 < len(lines):
        calls += int(lines[i + 1].split()[0].split('=')[1])
        cost += int(lines[i + 2].split()[1])
if calls == 0:
    sys.exit(f'{what}: {function} was not called')
print(f'{what}: {cost / calls / frames / 1e6:.2f} M instructions a frame ({calls} calls)')
EOF
done
