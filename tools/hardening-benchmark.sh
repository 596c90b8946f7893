#!/usr/bin/env bash
# Figures of the stand-in voice engine and of the whole program under a flood and a dying far
# end, on loopback: the engine's memory before, during and after 10,000 INVITEs at 800 a second,
# its log and capture files afterwards, and the time from the far end's death mid-call to the
# call's end; then the whole program (window and engine, logged in, tracing on) through the same
# flood: its memory idle, during and after, and its trace log's size.
#   tools/hardening-benchmark.sh [invites]   (default 10000; builds into build/ first)
set -eu
cd "$(dirname "$0")/.."
tools/build.sh >/dev/null
export SP_RUNTIME_DIR="$PWD/build/bin" SP_SOURCE_DIR="$PWD" SP_BENCH_INVITES="${1:-10000}"
tools/run-test.sh build/bin/voiceengine_hardening_benchmark "$SP_BENCH_INVITES"
cd build/bin
exec ../../tools/run-test.sh --xvfb --pulse ./flood_benchmark
