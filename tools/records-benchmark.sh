#!/usr/bin/env bash
# Benchmark of the call records: loading and saving 10,000 records, as at log-in and at
# log-out; prints the mean, median and spread of ten runs of each.
#   tools/records-benchmark.sh [benchmark options]      (builds into build/ first)
set -eu
cd "$(dirname "$0")/.."
tools/build.sh >/dev/null
build/bin/records_benchmark --benchmark_repetitions=10 --benchmark_report_aggregates_only=true "$@"
