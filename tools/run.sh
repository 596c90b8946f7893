#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program with its built-in edition.
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/build.sh
exec build/bin/softphone "$@"
