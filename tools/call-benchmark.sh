#!/usr/bin/env bash
# Benchmark of calls made by the real program, timed from outside it, on a private X server
# and a private sound server, against the local demo calling service on 127.0.0.1 (which echoes
# every RTP packet):
#  - Enter -> INVITE: the Enter key pressed through XTest in the number box, against the
#    loopback capture's stamp on the INVITE (tools/bench/sip-key-timer.c), no dial tone;
#  - CPU of the whole program during a G.711 call to the echo, beside the peer softphone
#    baresip making the same call, in interleaved rounds of the same run. Both take their sound
#    from one microphone that hears speech-like syllables of changing pitch and play to one
#    speaker of the same sound server (baresip through ALSA's pulse plugin); after each
#    measured call the benchmark FAILS unless the softphone measured has a playback and a
#    recording stream on the sound server and the echo is heard at the speaker's monitor;
#  - the sound of the calls, what the speaker played compared with what the microphone heard,
#    frame by frame (tools/bench/call-sound.c): the mouth-to-ear delay and its range, the slips
#    (the delay jumps by 5 ms or more) and the glitched frames (speech heard nowhere whole).
#    For this each round has a further call of each softphone in which microphone and speaker
#    are the two channels of one sink, recorded together on one clock (two sinks' recordings
#    cannot be laid side by side to the sample);
#  - last, the program's own in-process probe of Enter -> INVITE, with the dial tone too.
#   tools/call-benchmark.sh [rounds] [seconds] [calls]   (default 3, 60 and 20; builds first)
# With SP_BENCH_PERF=FILE the program's measured calls are recorded by perf into FILE.
set -eu
self="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
cd "$(dirname "$0")/.."
# The peer softphone and ALSA's pulse plugin that takes its sound to our sound server.
if ! command -v baresip >/dev/null || ! dpkg -s libasound2-plugins >/dev/null 2>&1; then
  tools/install-deps.sh --tests baresip libasound2-plugins
fi
if [ -z "${SP_CALL_BENCH_INSIDE:-}" ]; then
  tools/build.sh >/dev/null
  SP_CALL_BENCH_INSIDE=1 tools/run-test.sh --xvfb --pulse "$self" "$@"
  # The program's own probe, in the test harness.
  export SP_RUNTIME_DIR="$PWD/build/bin" SP_SOURCE_DIR="$PWD" SP_BENCH_CALLS="${3:-20}"
  cd build/bin
  exec ../../tools/run-test.sh --xvfb --pulse ./call_benchmark
fi

rounds="${1:-3}" seconds="${2:-60}" calls="${3:-20}"
root="$PWD" bin="$PWD/build/bin" scratch="$SP_TEST_SCRATCH"
number=15551230000
for tool in xdotool cc pactl parec python3 baresip; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done
[ -f /usr/lib/x86_64-linux-gnu/alsa-lib/libasound_module_pcm_pulse.so ] ||
  [ -n "$(find /usr/lib -name libasound_module_pcm_pulse.so -print -quit)" ] ||
  { echo "needs ALSA's pulse plugin (libasound2-plugins)" >&2; exit 1; }
cc -O2 -o "$scratch/sip-key-timer" tools/bench/sip-key-timer.c -lX11 -lXtst
cc -O2 -o "$scratch/call-sound" tools/bench/call-sound.c -lm

app='' peer='' tone='' room_tone='' recorder=''
stop() { # pid: asked first, forced after five seconds
  kill -TERM "$1" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
cleanup() {
  set +e
  [ -n "$peer" ] && stop "$peer"
  [ -n "$app" ] && stop "$app"
  [ -n "$recorder" ] && stop "$recorder"
  stop "$tone"
  stop "$room_tone"
  "$root/tools/demo-service/demo-service.sh" stop >/dev/null 2>&1
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

# The CPU calls' microphone and speaker, the sound server's defaults for them: two null sinks.
# The microphone hears, in real time (as a sound card's capture runs), syllables of changing
# pitch played into the first (tools/bench/call-sound.c): something like speech, which voice
# detection passes on. The player keeps half a second queued, so that the null sink renders, and
# the microphone hands its sound over, at the pace the recording softphone asks for, as a sound
# card does. (With 100 ms queued, the player's own latency set the sink's, and the microphone
# came in pieces of 10-15 ms to every recorder, whatever it asked for.) SP_BENCH_FEED_MS sets
# another queue.
for sink in bench_air bench_ear; do
  pactl load-module module-null-sink sink_name=$sink rate=8000 channels=1 \
    sink_properties=device.description=$sink >/dev/null
done
pactl load-module module-remap-source source_name=bench_mic master=bench_air.monitor \
  source_properties=device.description=BenchMic >/dev/null
# The sound calls' microphone and speaker: the left and the right channel of one stereo null
# sink, whose monitor holds both ends of the path on one clock. Sharing the sink, the
# microphone comes in the small pieces the speaker's sink renders (about 5 ms), as on a sound
# server with a short period.
pactl load-module module-null-sink sink_name=bench_room rate=8000 channels=2 \
  channel_map=front-left,front-right sink_properties=device.description=bench_room >/dev/null
pactl load-module module-remap-source source_name=bench_room_mic master=bench_room.monitor \
  channels=1 master_channel_map=front-left channel_map=mono remix=no \
  source_properties=device.description=BenchRoomMic >/dev/null
pactl load-module module-remap-sink sink_name=bench_room_ear master=bench_room channels=1 \
  master_channel_map=front-right channel_map=mono remix=no \
  sink_properties=device.description=BenchRoomEar >/dev/null
say() { # sink [channel map]: the test signal into the sink, for ever
  "$scratch/call-sound" signal | pacat --playback --device="$1" --raw --format=s16le \
    --rate=8000 --channels=1 ${2:+--channel-map="$2"} --latency-msec="${SP_BENCH_FEED_MS:-500}" \
    2>/dev/null
}
say bench_air &
tone=$!
say bench_room front-left &
room_tone=$!
use() { pactl set-default-sink "$1" && pactl set-default-source "$2"; }
use bench_ear bench_mic

# The demo service with a known account; the program's settings point at it, no dial tone.
export SP_DEMO_STATE_DIR="$scratch/demo"
# shellcheck source=tools/bench/demo-account.sh
. tools/bench/demo-account.sh
start_demo_account 10000000 "[Sounds]" "DialToneWave=no-dial-tone.wav"

# baresip for the same account, codec and service, its sound through ALSA's pulse plugin.
mkdir -p "$scratch/baresip"
cat >"$scratch/baresip/config" <<CONF
poll_method epoll
sip_listen 127.0.0.1:0
audio_player alsa,pulse
audio_source alsa,pulse
audio_alert alsa,pulse
module_path /usr/lib/baresip/modules
module g711.so
module alsa.so
module_app account.so
module_app menu.so
CONF
echo "<sip:1000@127.0.0.1:$port>;auth_pass=4321;regint=0;audio_codecs=PCMU" >"$scratch/baresip/accounts"

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
# Seconds of CPU a process used so far, its ended threads included.
cpu_seconds() { awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); printf "%.3f\n", ($12 + $13) / hz }' /proc/"$1"/stat; }
# Nanoseconds of CPU and wake-ups (voluntary switches) of each thread, "tid name ns wake-ups".
cpu_by_thread() {
  for task in /proc/"$1"/task/*; do
    name="$(tr ' ' _ <"$task/comm")" && [ "${task##*/}" = "$1" ] && name="$name(main)"
    ns=$(cut -d' ' -f1 "$task/schedstat" 2>/dev/null) &&
      wakes=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status" 2>/dev/null) &&
      echo "${task##*/} $name $ns $wakes"
  done
  return 0
}
# Fails unless the process has a playback and a recording stream on the sound server and the
# echo is heard at the speaker: the RMS of 2 s of the speaker's monitor above a whisper.
check_audio() { # pid name speaker
  local streams level
  for kind in sink-inputs source-outputs; do
    streams="$(pactl list "$kind" | grep -c "application.process.id = \"$1\"" || true)"
    [ "$streams" -gt 0 ] || fail "$2 has no stream in the sound server's $kind: it carries no audio"
  done
  level="$(timeout 10 parec --device="$3.monitor" --raw --format=s16le --rate=8000 --channels=1 \
    --latency-msec=100 2>/dev/null | head -c 32000 | python3 -c '
import math, struct, sys
data = sys.stdin.buffer.read()
samples = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
print(int(math.sqrt(sum(s * s for s in samples) / len(samples))) if samples else 0)')"
  [ "$level" -gt 300 ] || fail "$2: silence at the speaker's monitor (RMS $level): the echo carries no audio"
  echo "    $2: streams on the sound server, echo heard at RMS $level"
}

# Both ends of the sound calls, recorded all along (a recorder that joins mid-call would change
# the sink's timing under the call); a call is cut out of it by the recording's length at its
# start and end. The recorder asks for a long latency, so that it sets nothing itself.
parec --device=bench_room.monitor --raw --format=s16le --rate=8000 --channels=2 \
  --latency-msec=500 >"$scratch/room.raw" 2>/dev/null &
recorder=$!
recorded() { stat -c %s "$scratch/room.raw"; }
compare() { # file...: the last line of the comparison, without the file's name
  "$scratch/call-sound" compare "$@" | tail -1 | cut -d' ' -f2-
}

# The program, logged in; the number box has the focus.
"$bin/softphone" >"$scratch/softphone.log" 2>&1 &
app=$!
log_in || fail "not logged in"
frame="$(xdotool search --onlyvisible --name "SIP SoftPhone - 1000" | head -1)"
timeout 5 xdotool windowfocus "$frame" || true
sleep 1
key() { "$scratch/sip-key-timer" "$@" || fail "sip-key-timer $*"; }
dial() { # types the number; prints the Enter -> INVITE milliseconds once the call is answered
  xdotool type --delay 10 "$number"
  sleep 0.3
  key dial "$port"
}

load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
echo "Enter -> INVITE on the wire, the real program, no dial tone ($calls calls):"
: >"$scratch/invite"
for i in $(seq "$calls"); do
  ms="$(dial)"
  echo "$ms" >>"$scratch/invite"
  sleep 0.2
  key hangup "$port"
  sleep 0.5
  echo "  call $i: $ms ms"
done
invite_median="$(median <"$scratch/invite")"
read -r invite_best invite_worst < <(sort -n "$scratch/invite" | awk 'NR == 1 { b = $1 } { w = $1 } END { print b, w }')

# baresip's call to the echo; the call is established when it returns.
baresip_call() {
  (cd "$scratch/baresip" && exec baresip -f "$scratch/baresip" \
    -e "/dial sip:$number@127.0.0.1:$port" </dev/null >"$scratch/baresip/log" 2>&1) &
  peer=$!
  for _ in $(seq 200); do grep -q "Call established" "$scratch/baresip/log" && break; sleep 0.1; done
  grep -q "Call established" "$scratch/baresip/log" || { cat "$scratch/baresip/log" >&2; fail "baresip's call was not established"; }
}
# A sound call of the softphone whose process is $1 (name $2), on the one sink: its sound
# compared, into $3.
sound_call() {
  sleep 1
  local from to
  from="$(recorded)"
  sleep "$seconds"
  to="$(recorded)"
  tail -c +$((from / 4 * 4 + 1)) "$scratch/room.raw" | head -c $((to / 4 * 4 - from / 4 * 4)) >"$3"
  check_audio "$1" "$2" bench_room_ear
  echo "  round $r: $2's sound: $(compare "$3")"
}

echo "CPU during a ${seconds} s G.711 call to the echo, $rounds interleaved rounds:"
: >"$scratch/ours" && : >"$scratch/theirs"
for r in $(seq "$rounds"); do
  use bench_ear bench_mic
  dial >/dev/null
  sleep 1
  cpu_by_thread "$app" >"$scratch/threads-before"
  before="$(cpu_seconds "$app")"
  if [ -n "${SP_BENCH_PERF:-}" ]; then
    perf record -q -g -p "$app" -o "$SP_BENCH_PERF" -- sleep "$seconds" >/dev/null 2>&1
  else
    sleep "$seconds"
  fi
  ours="$(cpu_seconds "$app")"
  cpu_by_thread "$app" >"$scratch/threads-after"
  check_audio "$app" program bench_ear
  key hangup "$port"
  ours="$(awk -v a="$before" -v b="$ours" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * (b - a) / s }')"
  echo "$ours" >>"$scratch/ours"
  echo "  round $r: program $ours % of a core; by thread:"
  awk -v s="$seconds" 'NR == FNR { before[$1] = $3; woken[$1] = $4; next }
    { d = $3 - ($1 in before ? before[$1] : 0); w = $4 - ($1 in woken ? woken[$1] : 0)
      if (d > 0) printf "      %-16s %.2f %%, %.0f wake-ups a second\n", $2, 100 * d / 1e9 / s, w / s }' \
    "$scratch/threads-before" "$scratch/threads-after"

  baresip_call
  sleep 1
  before="$(cpu_seconds "$peer")"
  sleep "$seconds"
  theirs="$(cpu_seconds "$peer")"
  check_audio "$peer" baresip bench_ear
  stop "$peer"
  peer=''
  theirs="$(awk -v a="$before" -v b="$theirs" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * (b - a) / s }')"
  echo "$theirs" >>"$scratch/theirs"
  echo "  round $r: baresip $theirs % of a core"
  sleep 1

  use bench_room_ear bench_room_mic
  dial >/dev/null
  sound_call "$app" program "$scratch/program-$r.raw"
  key hangup "$port"
  baresip_call
  sound_call "$peer" baresip "$scratch/baresip-$r.raw"
  stop "$peer"
  peer=''
  sleep 1
done
ours="$(median <"$scratch/ours")" theirs="$(median <"$scratch/theirs")"

echo
echo "medians ($(nproc) cores; load average $load_before before, $(cut -d' ' -f1-3 /proc/loadavg) after):"
echo "  Enter -> INVITE, no dial tone: median $invite_median ms, best $invite_best, worst $invite_worst (n = $calls; target <= 5 ms)"
echo "  CPU in a ${seconds} s G.711 echo call: program $ours %, baresip $theirs % of a core (n = $rounds):" \
  "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }') x baresip (target <= 0.5)"
echo "  the sound on one sink, all rounds together (n = $rounds calls each; a slip: the delay jumps by 5 ms or more):"
for who in program baresip; do
  echo "    $who: $(compare "$scratch/$who"-*.raw)"
done
