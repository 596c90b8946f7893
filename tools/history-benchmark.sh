#!/usr/bin/env bash
# Benchmark of the call-history screen: the time from asking for it to its first paint, over
# a record file of 10,000 records and of 10; prints the mean, median and spread of ten runs of
# each, on an X server of its own.
#   tools/history-benchmark.sh [benchmark options]      (builds into build/ first)
set -eu
cd "$(dirname "$0")/.."
tools/build.sh >/dev/null
cd build/bin
../../tools/run-test.sh --xvfb ./history_benchmark --benchmark_repetitions=10 \
  --benchmark_report_aggregates_only=true "$@"
