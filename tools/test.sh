#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test; ends with ctest's summary.
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/build.sh
cd build
ctest -j "$(nproc)" --output-on-failure --timeout 300 "$@"
