#!/usr/bin/env bash
# Installs what is needed, checks the sources (layout, the crossings to the GUI thread, shell
# scripts), builds the program twice (build/ as shipped, build-asan/ with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both builds; builds the tests of the code
# that runs on several threads a third time with ThreadSanitizer (build-tsan/) and runs them. Arguments go to ctest. Ends with each part's result; exits 1
# when any part failed.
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


# The tests of the code that runs on several threads, for the ThreadSanitizer run: the engine
# binding with its sound devices and player, the voice engine (its loop, SIP against real peers,
# call audio), the sound-server layer, the HTTP client, the account page that its worker fills
# and the crossing to the GUI thread. Left out: the demo service's own test (it floods the
# service and tests the script, not our threads) and the engine's test without a sound server
# (its bound that catches a hang is shorter than the sanitizer's start-up of the toolkit;
# nothing there crosses threads). Only these targets (and the edition's files they read) are
# built.
tsan_tests=(engine_api_test voip_handler_test mixer_audio_devices_test sound_player_test
  audio_layer_test audio_no_server_test audio_stalled_server_test app_http_client_test
  records_account_page_test app_gui_thread_test voiceengine_engine_loop_test
  voiceengine_sip_exchange_test voiceengine_hostile_sip_test voiceengine_lifecycle_test
  voiceengine_kamailio_test voiceengine_call_audio_test voiceengine_no_sound_server_test
  voiceengine_sample_fifo_test voiceengine_playout_buffer_test voiceengine_voice_processor_test)
tsan_pattern="^($(IFS='|'; echo "${tsan_tests[*]}"))(\\.|\$)"

# The three builds one after another, each with every processor: side by side, twenty
# compilers on eight processors took a third more processor time in all (the caches shared),
# and the three together longer. What uses little of the processors runs beside the first
# build: the source checks and the configuration of the other two build directories.
tools/check-sources.sh >"$logs/checks.log" 2>&1 &
checks=$!
asan=(BUILD_DIR=build-asan "SP_SANITIZE=address,undefined" "BUILD_JOBS=$jobs")
tsan=(BUILD_DIR=build-tsan SP_SANITIZE=thread "BUILD_JOBS=$jobs"
  BUILD_TARGETS="${tsan_tests[*]} sp_resources")
env "${asan[@]}" BUILD_CONFIGURE_ONLY=1 tools/build.sh >"$logs/build-asan.log" 2>&1 &
asan_configured=$!
env "${tsan[@]}" BUILD_CONFIGURE_ONLY=1 tools/build.sh >"$logs/build-tsan.log" 2>&1 &
tsan_configured=$!
BUILD_DIR=build BUILD_JOBS=$jobs tools/build.sh >"$logs/build.log" 2>&1
plain_built=$?
wait $checks
checked=$?
cat "$logs/checks.log"
report "source checks" $checked
wait $asan_configured && env "${asan[@]}" tools/build.sh >>"$logs/build-asan.log" 2>&1
sanitized_built=$?
wait $tsan_configured && env "${tsan[@]}" tools/build.sh >>"$logs/build-tsan.log" 2>&1
threads_built=$?
name() {
  case "$1" in
    build) echo "plain (build/)" ;;
    build-asan) echo "sanitized (build-asan/)" ;;
    *) echo "thread-sanitized (build-tsan/)" ;;
  esac
}
built() { # dir status: reports a build, with its errors when it failed
  if [ "$2" != 0 ]; then
    echo "== $(name "$1") did not build; its errors:"
    grep -E -B2 -A12 'error|Error [0-9]' "$logs/$1.log" | tail -n 80
  fi
  report "$(name "$1") build" "$2"
}
built build $plain_built
built build-asan $sanitized_built
built build-tsan $threads_built
echo "== the builds done after ${SECONDS} s"

# Every process a test starts carries this run's mark in its environment, so that what is left
# of this run (and of no other run on the machine) can be found afterwards.
SP_TEST_RUN="test.sh-$$-$(date +%s%N)"
export SP_TEST_RUN

# Both full suites side by side, half the processors each; the thread-sanitizer run follows
# the plain suite, beside the end of the sanitized one. Their output in turn.
suite() { # dir [ctest arguments...]: runs the suite, its output and status into the logs
  local dir=$1
  shift
  (cd "$dir" && ctest -j "$half" --output-on-failure --timeout 300 "$@") >"$logs/$dir.ctest" 2>&1
  echo $? >"$logs/$dir.status"
}
{
  [ $plain_built = 0 ] && suite build "$@"
  # The arguments apply here too, but the selection stays the one built.
  [ $threads_built = 0 ] && suite build-tsan "$@" -R "$tsan_pattern"
} &
first=$!
[ $sanitized_built = 0 ] && suite build-asan "$@" &
second=$!
wait $first $second
shown=()
[ $plain_built = 0 ] && shown+=(build)
[ $sanitized_built = 0 ] && shown+=(build-asan)
[ $threads_built = 0 ] && shown+=(build-tsan)
for dir in "${shown[@]}"; do
  echo "== tests of the $(name "$dir") build"
  cat "$logs/$dir.ctest"
  report "$(name "$dir") tests, $(grep -o '[0-9]*% tests passed.*' "$logs/$dir.ctest")" \
    "$(cat "$logs/$dir.status" 2>/dev/null || echo 1)"
done

# Nothing a test started may outlive it: any process of this run still there is named, ended
# and fails the run.
# The processes are listed here, before this shell starts any helper that carries the mark.
processes=(/proc/[0-9]*/environ)
mapfile -t left < <(grep -lzxF "SP_TEST_RUN=$SP_TEST_RUN" "${processes[@]}" 2>/dev/null |
  sed 's:^/proc/\([0-9]*\)/environ$:\1:' | grep -vx "$$")
if [ ${#left[@]} -gt 0 ]; then
  echo "== processes that tests started and left running (now ended):"
  for pid in "${left[@]}"; do
    echo "  $pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
    kill -TERM "$pid" 2>/dev/null
  done
  sleep 2
  kill -KILL "${left[@]}" 2>/dev/null
fi
report "nothing left running after the tests" "${#left[@]}"

# Each sanitizer report in brief: the test, the report's kind and its first place in our tree.
for dir in build-asan build-tsan; do
  if [ ! -f "$logs/$dir.ctest" ] || ! grep -qE 'SUMMARY: |runtime error: ' "$logs/$dir.ctest"
  then
    continue
  fi
  echo "== sanitizer reports of the $(name $dir) build (in full in the test's output above)"
  awk -v tree="$PWD/" '
    / Test +#[0-9]+: / { sub(/.*Test +#[0-9]+: /, ""); sub(/ .*/, ""); test = $0; place = "" }
    /runtime error: / { print "  " test ": " $0 }
    /#[0-9]+ 0x[0-9a-f]+ in / && index($0, tree) && place == "" { place = $NF }
    # ThreadSanitizer names a file as the build folder sees it: "../voiceengine/x.cpp:12".
    /^ +#[0-9]+ / && $(NF - 1) ~ /^\.\.\/[a-z]/ && place == "" {
      file = substr($(NF - 1), 4); sub(/:.*/, "", file)
      if ((getline line < file) >= 0) { place = substr($(NF - 1), 4); close(file) }
    }
    /SUMMARY: / { print "  " test ": " $0 (place != "" ? " (first in our tree: " place ")" : "");
                  place = "" }
  ' "$logs/$dir.ctest" | sed "s:$PWD/::g"
done

echo "== tools/test.sh after ${SECONDS} s"
printf '%s\n' "${results[@]}"
exit $failed
