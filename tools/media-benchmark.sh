#!/usr/bin/env bash
# Benchmark of a call's media through the stand-in voice engine on loopback, against sipp
# echoing the RTP, on a private sound server with null devices: the CPU share of the engine
# during a G.711 call, and the mouth-to-ear delay of tone bursts through the call. Runs once
# with echo cancelling, gain control and voice detection off, once with them on.
#   tools/media-benchmark.sh [seconds] [bursts]   (default 60 and 20; builds into build/ first)
set -eu
cd "$(dirname "$0")/.."
tools/build.sh >/dev/null
export SP_RUNTIME_DIR="$PWD/build/bin" SP_SOURCE_DIR="$PWD"
export SP_BENCH_SECONDS="${1:-60}" SP_BENCH_BURSTS="${2:-20}"
# The microphone is the left channel of a stereo null sink, the speaker its right channel, so
# that the sink's monitor holds both ends of the path on one clock.
# shellcheck disable=SC2016 # the inner script expands its own variables
exec tools/run-test.sh --pulse bash -c '
  set -eu
  pactl load-module module-null-sink sink_name=bench_air rate=8000 channels=2 \
    channel_map=front-left,front-right sink_properties=device.description=BenchAir >/dev/null
  pactl load-module module-remap-source source_name=bench_mic master=bench_air.monitor \
    channels=1 master_channel_map=front-left channel_map=mono remix=no \
    source_properties=device.description=BenchMic >/dev/null
  pactl load-module module-remap-sink sink_name=bench_ear master=bench_air channels=1 \
    master_channel_map=front-right channel_map=mono remix=no \
    sink_properties=device.description=BenchEar >/dev/null
  for mode in "" --processing; do
    "$SP_RUNTIME_DIR/voiceengine_media_benchmark" --seconds "$SP_BENCH_SECONDS" \
      --bursts "$SP_BENCH_BURSTS" $mode
    echo
  done'
