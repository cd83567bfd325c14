#!/usr/bin/env bash
# Checks the headless demo the README's run command falls back to: scripts/run.sh, in a
# copy of the scripts with install and build stubbed out and the given quibo as the built
# program, must say why it runs the demo and leave the demo's files in ./quibo-demo, both
# without any display and with a display quibo cannot open a window on.
# Usage: run-demo-test.sh QUIBO_PROGRAM
set -euo pipefail

quibo=$(realpath "${1:?usage: run-demo-test.sh QUIBO_PROGRAM}")
source_root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "run-demo-test: $*" >&2
  exit 1
}

# A checkout whose install and build steps do nothing and whose build is the given quibo.
root="$work/checkout"
mkdir -p "$root/scripts" "$root/build/app"
cp -r "$source_root/scripts/run.sh" "$source_root/scripts/demo.sh" "$source_root/scripts/demo" \
  "$root/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$root/scripts/install-deps.sh"
printf '#!/bin/sh\nexit 0\n' >"$root/scripts/build.sh"
chmod +x "$root/scripts/install-deps.sh" "$root/scripts/build.sh"
ln -s "$quibo" "$root/build/app/quibo"

check_demo() {
  local said=$1 expected=$2
  grep -q "$expected" <<<"$said" || fail "run.sh did not say \"$expected\": $said"
  local folder="$root/quibo-demo"
  for shot in 1-home 2-scheduler-5-seconds 3-waiting 4-ringing 5-answered-00-03 \
    6-call-ended 7-call-ended-wallpaper 8-back-home; do
    [ -s "$folder/$shot.png" ] || fail "no $shot.png in $folder"
  done
  # A WAV with more than its 44-byte header: the ringtone was recorded.
  [ "$(stat -c %s "$folder/call-sound.wav")" -gt 44 ] || fail "call-sound.wav holds no sound"
  grep -q '"asset:opening"' "$folder/call-log.json" || fail "the log names no opening ringtone"
  grep -q "$folder" <<<"$said" || fail "run.sh did not name the folder: $said"
  rm -rf "$folder"
}

said=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/scripts/run.sh" 2>&1) || fail "run.sh failed: $said"
check_demo "$said" "there is no display"

# A display that does not exist: quibo cannot open its window (status 3).
said=$(env -u WAYLAND_DISPLAY DISPLAY=:987 "$root/scripts/run.sh" 2>&1) ||
  fail "run.sh failed with an unusable display: $said"
check_demo "$said" "no window could be opened"
echo "run-demo-test: the demo ran without a display and without a window"
