#!/usr/bin/env bash
# The run command's start as a user meets it when nothing changed since the last run: the time
# from `tools/run.sh` to its login dialog ("Log In") mapped on a private X server. Each round
# runs the whole command (the package look, the build of the program's target, the demo
# service, the program) and ends the program through its termination signal once the dialog
# is up; the first round warms the caches and is not counted. The program's settings and data
# and the demo account live in a private home; the build is the checkout's build/.
#   tools/bench-run.sh [ROUNDS]      (default 5 counted rounds)
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${1:-5}"
for tool in Xvfb xdotool cc; do
  command -v "$tool" >/dev/null || { echo "needs $tool (tools/install-deps.sh --tests)" >&2; exit 1; }
done

# A private home and X server (the test runner's); the machine's package stamp stays where the
# run command keeps it.
if [ -z "${SP_TEST_SCRATCH:-}" ]; then
  XDG_CACHE_HOME="${XDG_CACHE_HOME:-$HOME/.cache}" exec "$root/tools/run-test.sh" --xvfb "$0" "$@"
fi
scratch="$SP_TEST_SCRATCH"
runner=''
# Ends the program (asked, then forced after five seconds) and waits for the run command,
# which stops its demo service.
stop_round() {
  local program
  program=$(xdotool search --name "Log In" getwindowpid 2>/dev/null | head -n 1 || true)
  if [ -n "$program" ]; then
    kill -TERM "$program" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$program" 2>/dev/null || true
  fi
  if [ -n "$runner" ]; then
    for _ in $(seq 100); do kill -0 "$runner" 2>/dev/null || break; sleep 0.1; done
    runner=
  fi
}
cleanup() {
  set +e
  stop_round
  "$root/tools/demo-service/demo-service.sh" stop >/dev/null 2>&1
}
trap cleanup EXIT

cc -O2 -o "$scratch/map-timer" "$root/tools/bench/map-timer.c" -lX11 -lXdamage

times=()
for round in $(seq 0 "$rounds"); do
  # shellcheck disable=SC2016 # the command's own arguments
  read -r map_ms _ _ runner < <("$scratch/map-timer" "Log In" 20000 300 \
    /bin/sh -c 'exec "$0" >>"$1" 2>&1' "$root/tools/run.sh" "$scratch/run.log")
  stop_round
  if [ "$round" = 0 ]; then
    echo "warming round: $map_ms ms"
  else
    echo "round $round: $map_ms ms"
    times+=("$map_ms")
  fi
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
echo "tools/run.sh to the login dialog mapped, median of $rounds: $median ms" \
  "(load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) processors)"
