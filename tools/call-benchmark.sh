#!/usr/bin/env bash
# Benchmark of calls through the real window and the program's own engine, against a sipp
# callee behind kamailio on 127.0.0.1, on a private X server and sound server: the time from
# the Enter key to the INVITE on the wire (less the dial tone's length), and the CPU of the
# whole program during a G.711 call beside baresip making the same call.
#   tools/call-benchmark.sh [calls] [seconds]   (default 20 and 60; builds into build/ first)
set -eu
cd "$(dirname "$0")/.."
command -v baresip >/dev/null || tools/install-deps.sh --tests baresip
tools/build.sh >/dev/null
export SP_RUNTIME_DIR="$PWD/build/bin" SP_SOURCE_DIR="$PWD"
export SP_BENCH_CALLS="${1:-20}" SP_BENCH_SECONDS="${2:-60}"
cd build/bin
exec ../../tools/run-test.sh --xvfb --pulse ./call_benchmark
