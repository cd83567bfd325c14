#!/usr/bin/env bash
# The monkey run: starts the real quibo headless on a fresh data folder and throws a
# seeded stream of random taps, double taps, long presses, drags, edge swipes, typed text,
# key presses, URL commands and time steps at it (an automation script, docs/backends.md).
# Afterwards the preferences must still parse and no folder may hold a half-written file.
# A failure prints the seed, so the same stream can be played again.
#
#   scripts/monkey.sh [--seed N] [--events N] [--program PATH] [--keep DIR]
#     --program   the quibo to drive (build-asan/app/quibo: AddressSanitizer and UBSan)
#     --keep      keep the script, data folder and output in DIR instead of a scratch folder
set -euo pipefail
cd "$(dirname "$0")/.."

seed=$(( $(date +%s) % 1000000 ))
events=100000
program=build-asan/app/quibo
keep=
while [ $# -gt 0 ]; do
  case $1 in
    --seed) seed=$2; shift 2 ;;
    --events) events=$2; shift 2 ;;
    --program) program=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    *) echo "monkey: unknown argument $1" >&2; exit 2 ;;
  esac
done

if [ -n "$keep" ]; then
  work=$keep
  rm -rf "$work" && mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
fail() {
  echo "monkey: FAILED with seed $seed ($events events): $*" >&2
  echo "monkey: replay with: scripts/monkey.sh --seed $seed --events $events --program $program" \
       "--keep /tmp/monkey-$seed" >&2
  exit 1
}

# The stream: bash's RANDOM, seeded, gives the same events for the same seed (no
# subshells, so 100,000 events take seconds to write).
RANDOM=$seed
width=390 height=844
words=(hello Mom "Dr. Who" "+1 555 0100" "ünïcödé" "👋🏽 call me" 'say "hi" twice' '"  "' "%d %@ %s" 12345)
keys=(return backspace delete escape tab left right up down home end shift+left ctrl+a ctrl+c ctrl+v ctrl+x shift+ctrl+z)
urls=("zquibo3://call?schedule=0" "zquibo3://call?schedule=3" "zquibo3://call?schedule=12"
      "zquibo3://call?schedule=-4" "zquibo3://call?schedule=99999999999" "zquibo3://x?schedule=a=2"
      "zquibo3://" "https://example.org/?schedule=1" "zquibo3://call?schedule=%00")
event() {
  local pick=$((RANDOM % 100))
  local x=$((RANDOM % width)) y=$((RANDOM % height)) x2=$((RANDOM % width)) y2=$((RANDOM % height))
  if   [ $pick -lt 30 ]; then echo "tap $x $y"
  elif [ $pick -lt 36 ]; then echo "double-tap $x $y"
  elif [ $pick -lt 40 ]; then echo "long-press $x $y $((RANDOM % 2)).$((RANDOM % 100))"
  elif [ $pick -lt 50 ]; then echo "drag $x $y $x2 $y2 0.$((10 + RANDOM % 80))"
  elif [ $pick -lt 54 ]; then echo "drag 0 $y $((100 + RANDOM % 290)) $y2 0.3"     # from the left edge
  elif [ $pick -lt 57 ]; then echo "drag $x $((height - 1)) $x2 $((y2 % 600)) 0.3"  # from the bottom
  elif [ $pick -lt 63 ]; then echo "type ${words[RANDOM % ${#words[@]}]}"
  elif [ $pick -lt 70 ]; then echo "key ${keys[RANDOM % ${#keys[@]}]}"
  elif [ $pick -lt 73 ]; then echo "url ${urls[RANDOM % ${#urls[@]}]}"
  elif [ $pick -lt 78 ]; then echo "tap $x $((height - 1 - RANDOM % 83))"            # the tab bar
  elif [ $pick -lt 98 ]; then echo "advance $((RANDOM % 3)).$((RANDOM % 100))"
  else echo "advance $((RANDOM % 40)).$((RANDOM % 100))"                            # a call rings out
  fi
}
{
  echo "# monkey: seed $seed, $events events"
  for ((i = 0; i < events; i++)); do event; done
  echo "defaults $work/out/defaults.json"
  echo "log $work/out/log.json"
} >"$work/script.txt"

source scripts/sanitizer-env.sh
export QUIBO_RESOURCES=$PWD/resources
started=$(date +%s)
status=0
"$program" --headless --data-dir "$work/data" --script "$work/script.txt" >"$work/output.txt" 2>&1 ||
  status=$?
if [ $status -ne 0 ]; then
  grep -E 'ERROR|SUMMARY|runtime error|line [0-9]+' "$work/output.txt" | head -n 20 >&2 || tail -n 20 "$work/output.txt" >&2
  fail "quibo ended with status $status"
fi

preferences=$work/data/config/quibo3/preferences.json
if [ -e "$preferences" ] && ! jq -e 'type == "object"' "$preferences" >/dev/null; then
  fail "the preferences no longer parse"
fi
leftovers=$(find "$work/data" \( -name '.*.tmp-*' -o -name '*.corrupt-*' \) -print)
[ -z "$leftovers" ] || fail "half-written or set-aside files: $leftovers"
echo "monkey: seed $seed, $events events survived in $(($(date +%s) - started)) s" \
     "($(grep -c . "$work/output.txt" || true) console lines)"
