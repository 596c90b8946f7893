#!/usr/bin/env bash
# Figures of the stand-in voice engine under a flood and a dying far end, on loopback: its
# memory before, during and after 10,000 INVITEs at 800 a second, its log and capture files
# afterwards, and the time from the far end's death mid-call to the call's end.
#   tools/hardening-benchmark.sh [invites]   (default 10000; builds into build/ first)
set -eu
cd "$(dirname "$0")/.."
tools/build.sh >/dev/null
export SP_RUNTIME_DIR="$PWD/build/bin" SP_SOURCE_DIR="$PWD"
exec tools/run-test.sh build/bin/voiceengine_hardening_benchmark "${1:-10000}"
