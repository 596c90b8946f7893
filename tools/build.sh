#!/usr/bin/env bash
# Configures and builds the program, its engine and its tests into build/ (or BUILD_DIR), with
# the sanitizers named in SP_SANITIZE (e.g. "address,undefined"; empty for none).
set -eu
cd "$(dirname "$0")/.."
dir="${BUILD_DIR:-build}"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
  -DSP_SANITIZE="${SP_SANITIZE:-}" >/dev/null
cmake --build "$dir" -j "${BUILD_JOBS:-$(nproc)}"
