#!/usr/bin/env bash
# Benchmark of the stand-in voice engine on loopback: balance query to answer and call to
# ringing, through the engine's contract, beside sipp talking to sipp (the floor).
#   tools/engine-benchmark.sh [rounds]      (default 200; builds into build/ first)
set -eu
cd "$(dirname "$0")/.."
tools/build.sh >/dev/null
scratch=$(mktemp -d "${TMPDIR:-/tmp}/spbench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
SP_RUNTIME_DIR="$PWD/build/bin" SP_SOURCE_DIR="$PWD" SP_TEST_SCRATCH="$scratch" \
  build/bin/voiceengine_benchmark "${1:-200}"
