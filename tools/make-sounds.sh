#!/usr/bin/env bash
# Makes the program's sounds in resource/ with sox: short, mono, 16-bit, small.
# Run from anywhere; the files are committed, so this is only needed to change them.
set -eu
out="$(cd "$(dirname "$0")/.." && pwd)/resource"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# -D: no dither, so that the same command makes the same file.
sx() { sox -D "$@"; }

# A soft bell note: a sine with a quieter octave, quick attack and a gentle decay.
note() { # file seconds frequency rate
  sx -n -r "$4" -c 1 -b 16 "$1" synth "$2" sine "$3" sine "$(echo "$3*2" | bc)" remix 1v0.75,2v0.25 \
    gain -n -6 fade q 0.004 "$2" "$(echo "$2*0.8" | bc)"
}

# Dial tone: 350 Hz with 440 Hz for one second.
sx -n -r 8000 -c 1 -b 16 "$out/dialtone.wav" synth 1.0 sine 350 sine 440 remix 1,2 \
  gain -n -12 fade q 0.01 1.0 0.01

# Ringing heard while the far end rings: 400 Hz with 450 Hz, ring-ring and a pause.
sx -n -r 8000 -c 1 -b 16 "$tmp/ring.wav" synth 0.4 sine 400 sine 450 remix 1,2 \
  gain -n -12 fade q 0.01 0.4 0.01
sx -n -r 8000 -c 1 -b 16 "$tmp/gap.wav" trim 0 0.2
sx -n -r 8000 -c 1 -b 16 "$tmp/pause.wav" trim 0 2.0
sx "$tmp/ring.wav" "$tmp/gap.wav" "$tmp/ring.wav" "$tmp/pause.wav" "$out/lcl_ring.wav"

# The far end holds the call: two notes going down; takes it back: the same going up.
note "$tmp/g5.wav" 0.22 784 16000
note "$tmp/d5.wav" 0.35 587 16000
sx "$tmp/g5.wav" "$tmp/d5.wav" "$out/remote_hold.wav"
note "$tmp/d5s.wav" 0.22 587 16000
note "$tmp/g5l.wav" 0.35 784 16000
sx "$tmp/d5s.wav" "$tmp/g5l.wav" "$out/remote_off_hold.wav"

# Start-up: a rising major arpeggio.
note "$tmp/c5.wav" 0.09 523.25 16000
note "$tmp/e5.wav" 0.09 659.25 16000
note "$tmp/g5s.wav" 0.09 783.99 16000
note "$tmp/c6.wav" 0.40 1046.5 16000
sx "$tmp/c5.wav" "$tmp/e5.wav" "$tmp/g5s.wav" "$tmp/c6.wav" "$out/startup.wav"

for f in dialtone remote_hold remote_off_hold lcl_ring startup; do
  soxi "$out/$f.wav" | grep -E "Sample Rate|Duration" | tr -s " " | paste -sd" " | sed "s/^/$f: /"
done
