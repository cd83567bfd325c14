#!/usr/bin/env bash
# The headless demo: stages one default call (schedule in 5 s, ring, answer by the slide,
# hang up, back home) without a display, and writes a screenshot of each step, the call's
# sound as WAV and a log of what played into a folder.
#
#   scripts/demo.sh [QUIBO_PROGRAM] [FOLDER]     (defaults: build/app/quibo, ./quibo-demo)
#
# The call uses a data folder of its own, so the demo neither reads nor changes your
# Quibo settings and always shows the default call.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
quibo=$(realpath "${1:-$root/build/app/quibo}")
out=${2:-quibo-demo}

mkdir -p "$out"
out=$(cd "$out" && pwd)
data=$(mktemp -d "${TMPDIR:-/tmp}/quibo-demo-data-XXXXXX")
trap 'rm -rf "$data"' EXIT

# The script writes its files next to where it runs: the output folder. What the app
# prints goes to a file, shown only when the demo fails.
if ! (cd "$out" && "$quibo" --data-dir "$data" --screen 390x844 --headless \
  --script "$root/scripts/demo/default-call.quibo" >"$data/console.txt" 2>&1); then
  cat "$data/console.txt" >&2
  echo "demo.sh: the demo call did not run to its end" >&2
  exit 1
fi

echo "Quibo demo: one default call, written to $out:"
for file in "$out"/*.png "$out"/call-sound.wav "$out"/call-log.json; do
  echo "  $(basename "$file")"
done
