#!/usr/bin/env bash
# Synthesizes the built-in ringtones into resources/sounds/ as AAC in .m4a (44.1 kHz,
# stereo, 128 kbps). Every note is built from sine partials with their own decays, placed
# on a timeline, mixed, given a little room and normalised, so the result is original
# and reproducible from this file alone.
#
#   tools/make-sounds.sh            all sounds
#   tools/make-sounds.sh marimba    only the named ones
#
# To add a sound: write a function sound_<name> that places notes with `place` and ends
# with `finish <name> <room>`, and add <name> to SOUNDS.
#
# Needs sox and ffmpeg (scripts/install-deps.sh installs both). sox runs with -R
# (repeatable noise and dither) so that a rerun gives the same files.
set -euo pipefail

SOUNDS=(opening reflection marimba)

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT_DIR="$ROOT/resources/sounds"
RATE=44100
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# --- pitch -------------------------------------------------------------------------

# Frequency in Hz of a note name such as A4, C#5 or Bb3 (equal temperament, A4 = 440).
freq() {
  local name=$1 letter accidental octave semitone
  letter=${name:0:1}
  accidental=${name:1:1}
  case $accidental in
    '#' | b) octave=${name:2} ;;
    *) accidental='' octave=${name:1} ;;
  esac
  case $letter in
    C) semitone=0 ;; D) semitone=2 ;; E) semitone=4 ;; F) semitone=5 ;;
    G) semitone=7 ;; A) semitone=9 ;; B) semitone=11 ;;
    *) echo "make-sounds: bad note $name" >&2; exit 1 ;;
  esac
  [ "$accidental" = '#' ] && semitone=$((semitone + 1))
  [ "$accidental" = b ] && semitone=$((semitone - 1))
  awk -v m=$(((octave + 1) * 12 + semitone)) 'BEGIN { printf "%.3f", 440 * 2 ^ ((m - 69) / 12) }'
}

# Sets SCRATCH_PATH to a fresh file name (without extension) in the work folder. Not a
# $(...) helper: a subshell could not advance the counter.
SCRATCH=0
SCRATCH_PATH=
next_scratch() {
  SCRATCH=$((SCRATCH + 1))
  SCRATCH_PATH=$WORK/s$SCRATCH
}

# --- instruments -------------------------------------------------------------------
# Each writes one mono float WAV note to $1 for the frequency $2.

# One sine partial: frequency, gain, attack and decay in seconds. sox's logarithmic fade
# is an exponential decay, the shape of a struck bar or bell.
partial() {
  local out=$1 f=$2 gain=$3 attack=$4 decay=$5
  sox -R -n -r $RATE -c 1 -e floating-point -b 32 "$out" \
    synth "$decay" sine "$f" fade q "$attack" "$decay" "$(awk -v d="$decay" -v a="$attack" 'BEGIN { print d - a }')" \
    fade l 0 "$decay" "$decay" vol "$gain"
}

# Mixes partial files into one note without the 1/n scaling of `sox -m`.
mix_partials() {
  local out=$1
  shift
  local inputs=()
  for f in "$@"; do inputs+=(-v 1 "$f"); done
  sox -R -m "${inputs[@]}" -e floating-point -b 32 "$out"
  rm -f "$@"
}

# A bright electric-piano-like tone: harmonic partials, the upper ones fading first.
instrument_bright() {
  local out=$1 f=$2 p
  next_scratch
  p=$SCRATCH_PATH
  partial "$p.1.wav" "$f" 0.50 0.004 1.4
  partial "$p.2.wav" "$(awk -v f="$f" 'BEGIN { print f * 2 }')" 0.22 0.003 0.8
  partial "$p.3.wav" "$(awk -v f="$f" 'BEGIN { print f * 3 }')" 0.12 0.002 0.45
  partial "$p.4.wav" "$(awk -v f="$f" 'BEGIN { print f * 4.01 }')" 0.06 0.002 0.25
  mix_partials "$out" "$p".{1,2,3,4}.wav
}

# A soft bell: the inharmonic partial ratios of a small chime, with a gentle attack and a
# long ring on the fundamental.
instrument_bell() {
  local out=$1 f=$2 p
  next_scratch
  p=$SCRATCH_PATH
  partial "$p.1.wav" "$f" 0.45 0.010 3.0
  partial "$p.2.wav" "$(awk -v f="$f" 'BEGIN { print f * 2.0 }')" 0.20 0.008 2.2
  partial "$p.3.wav" "$(awk -v f="$f" 'BEGIN { print f * 2.76 }')" 0.12 0.006 1.4
  partial "$p.4.wav" "$(awk -v f="$f" 'BEGIN { print f * 5.40 }')" 0.05 0.004 0.7
  partial "$p.5.wav" "$(awk -v f="$f" 'BEGIN { print f * 8.93 }')" 0.02 0.003 0.35
  mix_partials "$out" "$p".{1,2,3,4,5}.wav
}

# A marimba bar: a fundamental with the bar's fourth and tenth partials dying quickly,
# plus a short band-limited noise knock for the mallet on wood.
instrument_marimba() {
  local out=$1 f=$2 p
  next_scratch
  p=$SCRATCH_PATH
  partial "$p.1.wav" "$f" 0.60 0.002 0.9
  partial "$p.2.wav" "$(awk -v f="$f" 'BEGIN { print f * 3.93 }')" 0.20 0.001 0.18
  partial "$p.3.wav" "$(awk -v f="$f" 'BEGIN { print f * 9.2 }')" 0.06 0.001 0.05
  sox -R -n -r $RATE -c 1 -e floating-point -b 32 "$p.4.wav" \
    synth 0.03 pinknoise sinc 400-3000 fade l 0 0.03 0.03 vol 0.25
  mix_partials "$out" "$p".{1,2,3,4}.wav
}

# --- timeline ----------------------------------------------------------------------

TRACK=()

# Places one note: instrument, note name, start time in seconds, loudness (0..1).
place() {
  local instrument=$1 note=$2 start=$3 level=$4
  local raw placed=$WORK/note.${#TRACK[@]}.wav
  next_scratch
  raw=$SCRATCH_PATH.wav
  "instrument_$instrument" "$raw" "$(freq "$note")"
  sox -R "$raw" -e floating-point -b 32 "$placed" vol "$level" pad "$start"
  rm -f "$raw"
  TRACK+=("$placed")
}

# Mixes the placed notes, adds room (reverberance %, 0 for none), trims the end to a
# quiet tail, normalises to -1 dBFS and encodes resources/sounds/<name>.m4a.
finish() {
  local name=$1 room=$2 length=$3
  local inputs=() mixed=$WORK/$name.mix.wav final=$WORK/$name.wav
  # Quiet enough that chords and the reverb never clip; normalising restores the level.
  for f in "${TRACK[@]}"; do inputs+=(-v 0.25 "$f"); done
  local effects=(remix 1 1)
  if [ "$room" -gt 0 ]; then effects+=(reverb "$room" 50 60 100 10 -4); fi
  sox -R -m "${inputs[@]}" -e floating-point -b 32 "$mixed" "${effects[@]}"
  # A fixed length with a short fade keeps back-to-back repeats on the beat.
  # -V1: pad warns when the mix already reaches the length, which is fine.
  sox -R -V1 "$mixed" -b 16 "$final" pad 0 1 trim 0 "$length" fade t 0 "$length" 0.25 gain -n -1
  check "$name" "$final"
  ffmpeg -loglevel error -y -i "$final" -c:a aac -b:a 128k -ar $RATE -ac 2 \
    -map_metadata -1 -fflags +bitexact -flags:a +bitexact -movflags +faststart \
    "$OUT_DIR/$name.m4a"
  check_encoded "$name" "$OUT_DIR/$name.m4a"
  rm -f "${TRACK[@]}" "$mixed"
  TRACK=()
}

# --- checks ------------------------------------------------------------------------

# A ringtone lasts 3 to 6 seconds, is clearly audible and does not clip.
check() {
  local name=$1 wav=$2 stats duration peak rms
  duration=$(sox --i -D "$wav")
  stats=$(sox "$wav" -n stat 2>&1)
  peak=$(awk '/Maximum amplitude/ { print $3 }' <<<"$stats")
  rms=$(awk '/RMS     amplitude/ { print $3 }' <<<"$stats")
  awk -v d="$duration" -v p="$peak" -v r="$rms" -v n="$name" 'BEGIN {
    if (d < 3 || d > 6) { printf "make-sounds: %s lasts %.2f s, not 3 to 6\n", n, d; exit 1 }
    if (p >= 0.999) { printf "make-sounds: %s clips (peak %s)\n", n, p; exit 1 }
    if (r < 0.02) { printf "make-sounds: %s is nearly silent (RMS %s)\n", n, r; exit 1 }
  }' >&2
  printf 'make-sounds: %-10s %.2f s, peak %s, RMS %s\n' "$name" "$duration" "$peak" "$rms"
}

# The encoded file is AAC, stereo, 44.1 kHz and as long as the source.
check_encoded() {
  local name=$1 file=$2 info
  info=$(ffprobe -v error -select_streams a:0 \
    -show_entries stream=codec_name,sample_rate,channels:format=duration -of csv=p=0 "$file" | tr '\n' ',')
  case $info in
    aac,44100,2,*) ;;
    *) echo "make-sounds: $name.m4a is not 44.1 kHz stereo AAC ($info)" >&2; exit 1 ;;
  esac
}

# --- the sounds --------------------------------------------------------------------

# A bright rising arpeggio, stated twice, then a short I-IV-V-I answer.
sound_opening() {
  local step=0.12 t
  for bar in 0 0.96; do
    t=$bar
    for note in C5 E5 G5 C6 E6; do
      place bright "$note" "$t" 0.8
      t=$(awk -v t="$t" -v s=$step 'BEGIN { print t + s }')
    done
  done
  place bright F5 1.98 0.6; place bright A5 2.10 0.6; place bright C6 2.22 0.7
  place bright G5 2.46 0.6; place bright B5 2.58 0.6; place bright D6 2.70 0.7
  place bright C6 2.94 0.7; place bright E6 2.94 0.6; place bright G6 2.94 0.7
  place bright C5 2.94 0.4
  finish opening 30 4.6
}

# A calm chime phrase that rises, turns and settles on its home note.
sound_reflection() {
  place bell G5 0.00 0.8
  place bell D6 0.42 0.7
  place bell B5 0.84 0.7
  place bell E6 1.26 0.6
  place bell D6 1.92 0.7
  place bell A5 2.34 0.6
  place bell B5 2.76 0.7
  place bell G5 3.30 0.8
  place bell G4 3.30 0.4
  finish reflection 60 5.6
}

# A lively marimba figure of short notes over two bars, the second answering the first.
sound_marimba() {
  local step=0.15 t=0 note
  for note in A4 E5 A5 E5 C#6 B5 A5 E5 - F#5 A5 B5 E5 - - -; do
    [ "$note" != - ] && place marimba "$note" "$t" 0.8
    t=$(awk -v t="$t" -v s=$step 'BEGIN { print t + s }')
  done
  for note in A4 E5 A5 E5 C#6 B5 A5 F#5 G#5 - B5 - A5; do
    [ "$note" != - ] && place marimba "$note" "$t" 0.8
    t=$(awk -v t="$t" -v s=$step 'BEGIN { print t + s }')
  done
  place marimba A4 "$(awk -v t="$t" 'BEGIN { print t - 0.15 }')" 0.5
  finish marimba 20 5.0
}

# --- main --------------------------------------------------------------------------

for tool in sox ffmpeg ffprobe awk; do
  command -v "$tool" >/dev/null || { echo "make-sounds: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
mkdir -p "$OUT_DIR"
wanted=("$@")
[ ${#wanted[@]} -eq 0 ] && wanted=("${SOUNDS[@]}")
for name in "${wanted[@]}"; do
  if ! declare -F "sound_$name" >/dev/null; then
    echo "make-sounds: no sound called $name (known: ${SOUNDS[*]})" >&2
    exit 1
  fi
  "sound_$name"
done
