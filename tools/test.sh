#!/usr/bin/env bash
# Installs what is needed, checks the sources (layout, shell scripts), builds the program twice
# side by side (build/ as shipped, build-asan/ with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both builds. Arguments go to ctest.
# Ends with each part's result; exits 1 when any part failed.
set -u
cd "$(dirname "$0")/.." || exit 1
tools/install-deps.sh --tests || exit 1
logs=$(mktemp -d "${TMPDIR:-/tmp}/sptest-logs.XXXXXX")
trap 'rm -rf "$logs"' EXIT
jobs=$(nproc)
half=$(( jobs > 1 ? jobs / 2 : 1 ))

results=()
failed=0
report() { # name status
  if [ "$2" = 0 ]; then results+=("$1: passed"); else results+=("$1: FAILED"); failed=1; fi
}

tools/check-sources.sh
report "source checks" $?

# The two builds share the machine; each prints its own log when it fails.
BUILD_DIR=build BUILD_JOBS=$jobs tools/build.sh >"$logs/build.log" 2>&1 &
plain=$!
BUILD_DIR=build-asan SP_SANITIZE=address,undefined BUILD_JOBS=$jobs tools/build.sh \
  >"$logs/build-asan.log" 2>&1 &
sanitized=$!
wait $plain; plain_built=$?
wait $sanitized; sanitized_built=$?
name() { if [ "$1" = build ]; then echo "plain (build/)"; else echo "sanitized (build-asan/)"; fi; }
for dir in build build-asan; do
  status=$plain_built
  [ $dir = build-asan ] && status=$sanitized_built
  if [ "$status" != 0 ]; then
    echo "== $(name $dir) did not build; its errors:"
    grep -E -B2 -A12 'error|Error [0-9]' "$logs/$dir.log" | tail -n 80
  fi
  report "$(name $dir) build" "$status"
done
echo "== both builds done after ${SECONDS} s"

# Both suites side by side, half the processors each; their output in turn.
suites=()
[ $plain_built = 0 ] && suites+=(build)
[ $sanitized_built = 0 ] && suites+=(build-asan)
pids=()
for dir in "${suites[@]}"; do
  (cd "$dir" && ctest -j "$half" --output-on-failure --timeout 300 "$@") >"$logs/$dir.ctest" 2>&1 &
  pids+=($!)
done
for i in "${!suites[@]}"; do
  wait "${pids[$i]}"
  status=$?
  echo "== tests of the $(name "${suites[$i]}") build"
  cat "$logs/${suites[$i]}.ctest"
  report "$(name "${suites[$i]}") tests, $(grep -o '[0-9]*% tests passed.*' \
    "$logs/${suites[$i]}.ctest")" $status
done

# Each sanitizer report in brief: the test, the report's kind and its first place in our tree.
if [ -f "$logs/build-asan.ctest" ] && grep -qE 'SUMMARY: |runtime error: ' "$logs/build-asan.ctest"
then
  echo "== sanitizer reports (in full in the test's output above)"
  awk -v tree="$PWD/" '
    / Test +#[0-9]+: / { sub(/.*Test +#[0-9]+: /, ""); sub(/ .*/, ""); test = $0; place = "" }
    /runtime error: / { print "  " test ": " $0 }
    /#[0-9]+ 0x[0-9a-f]+ in / && index($0, tree) && place == "" { place = $NF }
    /SUMMARY: / { print "  " test ": " $0 (place != "" ? " (first in our tree: " place ")" : "");
                  place = "" }
  ' "$logs/build-asan.ctest" | sed "s:$PWD/::g"
fi

echo "== tools/test.sh after ${SECONDS} s"
printf '%s\n' "${results[@]}"
exit $failed
