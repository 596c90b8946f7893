#!/usr/bin/env bash
# Checks the program's own build target, softphone_all (what tools/run.sh builds), in a scratch
# build directory configured as tools/run.sh configures a fresh one, without the tests: it links
# the program and its engine there, lays out the edition's files, compiles every language's
# catalogues, and builds nothing of the tests and benchmarks. The build tool is asked for the
# target's commands instead of running them: the same dependency list a build follows, in
# seconds where a build without a compiler cache takes minutes.
#   tools/check-run-target.sh SCRATCH_DIR
set -eu
src="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"
rm -rf "$dir"
mkdir -p "$dir"
if ! cmake -G Ninja -S "$src" -B "$dir" -DSP_BUILD_TESTS=OFF >"$dir/configure.log" 2>&1; then
  echo "configuring without the tests failed:"
  cat "$dir/configure.log"
  exit 1
fi
commands="$dir/commands"
ninja -C "$dir" -t commands softphone_all >"$commands"

status=0
expect() { # what, fixed text the commands must hold
  if ! grep -qF -- "$2" "$commands"; then
    echo "softphone_all does not make $1 (no \"$2\" in its commands)"
    status=1
  fi
}
expect "the program" "-o bin/softphone "
expect "the engine" "-o bin/libvoiceengine.so "
expect "the edition's files" "copy_directory $src/resource "
for code in en $(cd "$src/locale" && find . -mindepth 1 -maxdepth 1 -type d -printf '%f\n'); do
  expect "the $code catalogues" "$dir/bin/locale/$code/LC_MESSAGES/$code.mo"
  expect "the $code catalogues" "$dir/bin/locale/$code/LC_MESSAGES/messages.mo"
done
if grep -qE -- "$src/tests/|(^| )tests/|benchmark" "$commands"; then
  echo "softphone_all builds tests or benchmarks:"
  grep -E -- "$src/tests/|(^| )tests/|benchmark" "$commands" | head -n 5
  status=1
fi
[ $status = 0 ] && echo "softphone_all: $(grep -c '' "$commands") commands, the program and its engine among them"
rm -rf "$dir"
exit $status
