#!/usr/bin/env bash
# Start-up and idle figures of the program, on a private X server with the local demo calling
# service: the time from starting the program to its login dialog being mapped (warm: the first
# run is not counted), the resident memory (PSS) five seconds after logging in, and the CPU time
# it uses over ten idle seconds after that. Prints each run and the medians.
#   tools/bench-startup.sh [RUNS]        (default 5 counted runs; build first: tools/build.sh)
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${SP_BUILD_DIR:-$root/build}/bin"
runs="${1:-5}"
[ -x "$bin/softphone" ] || { echo "build the program first ($bin/softphone)" >&2; exit 1; }
for tool in Xvfb xdotool cc c++ wx-config python3; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done

scratch="$(mktemp -d "${TMPDIR:-/tmp}/spbench.XXXXXX")"
chmod 700 "$scratch"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config"
export XDG_DATA_HOME="$scratch/home/.local/share" XDG_RUNTIME_DIR="$scratch/run"
export SP_DEMO_STATE_DIR="$scratch/demo" NO_AT_BRIDGE=1 GTK_A11Y=none
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
xpid= app=
# Ends the program under test: asked first, forced after five seconds.
stop_app() {
  [ -n "$app" ] || return 0
  kill -TERM "$app" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=
}
cleanup() {
  set +e
  stop_app
  "$root/tools/demo-service/demo-service.sh" stop >/dev/null 2>&1 || true
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

# An X server of our own.
mkfifo "$scratch/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$scratch/displayfd" 2>"$scratch/xvfb.log" &
xpid=$!
read -r -t 20 display <"$scratch/displayfd" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"

cc -O2 -o "$scratch/map-timer" "$root/tools/bench/map-timer.c" -lX11
# shellcheck disable=SC2046
c++ -O2 -o "$scratch/bare-dialog" "$root/tools/bench/bare-dialog.cpp" $(wx-config --cxxflags --libs core,base)

# The demo service with a known account, and the program's settings pointing at it.
port="$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
DEMO_PASSWORD=4321 "$root/tools/demo-service/demo-service.sh" start --port "$port" --user 1000 \
  --balance 2550 >/dev/null
conf="$XDG_CONFIG_HOME/SoftPhone Vendor"
mkdir -p "$conf" && chmod 700 "$conf"
cat >"$conf/SIP SoftPhone.conf" <<CONF
[Network]
SipProxy=127.0.0.1
SipProxyPort=$port
EnableBackupSipProxy=0
[Settings]
FirstRun=0
CONF
chmod 600 "$conf/SIP SoftPhone.conf"

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
# CPU nanoseconds of each of the process's threads, one "tid ns" line each.
cpu_by_thread() {
  for task in /proc/"$1"/task/*; do
    # A thread may end between the listing and the read.
    time_ns=$(cut -d' ' -f1 "$task/schedstat" 2>/dev/null) && echo "${task##*/} $time_ns"
  done
  return 0
}

# The toolkit alone: an empty dialog, mapped and measured two seconds later.
bare_maps=() bare_pss=()
for run in $(seq 0 "$runs"); do
  read -r map_ms app < <(GDK_GL=disable "$scratch/map-timer" "Log In" 20000 "$scratch/bare-dialog")
  sleep 2
  kb="$(awk '/^Pss:/ { print $2 }' /proc/"$app"/smaps_rollup)"
  stop_app
  [ "$run" = 0 ] && continue
  bare_maps+=("$map_ms") bare_pss+=("$(awk -v k="$kb" 'BEGIN { printf "%.1f", k / 1024 }')")
done

maps=() pss=() idle=()
for run in $(seq 0 "$runs"); do
  read -r map_ms app < <("$scratch/map-timer" "Log In" 20000 "$bin/softphone")
  [ "$map_ms" != timeout ] || { echo "run $run: the login dialog did not appear" >&2; exit 1; }
  # The account field has the focus; type the account and the PIN, then Enter.
  dialog="$(timeout 10 xdotool search --sync --onlyvisible --name "Log In" | head -1)"
  timeout 5 xdotool windowfocus "$dialog" || true
  sleep 0.3
  xdotool type --delay 20 1000
  xdotool key Tab
  xdotool type --delay 20 4321
  xdotool key Return
  if ! timeout 20 xdotool search --sync --onlyvisible --name "SIP SoftPhone - 1000" >/dev/null; then
    echo "run $run: not logged in" >&2
    exit 1
  fi
  sleep 5
  kb="$(awk '/^Pss:/ { print $2 }' /proc/"$app"/smaps_rollup)"
  [ -n "${SP_BENCH_DETAIL:-}" ] && awk '/^[0-9a-f]+-/ { name = $6 } /^Pss:/ { p[name] += $2 } END { for (n in p) if (p[n] > 300) print p[n], n }' /proc/"$app"/smaps | sort -rn | head -30
  cpu_by_thread "$app" >"$scratch/cpu-before"
  sleep 10
  cpu_by_thread "$app" >"$scratch/cpu-after"
  # Threads started meanwhile count whole; one that ended meanwhile is not seen.
  cpu_ms="$(awk 'NR == FNR { before[$1] = $2; next }
    { d = $2 - ($1 in before ? before[$1] : 0); s += d < 0 ? $2 : d }
    END { printf "%.1f", s / 1e6 }' "$scratch/cpu-before" "$scratch/cpu-after")"
  pss_mib="$(awk -v k="$kb" 'BEGIN { printf "%.1f", k / 1024 }')"
  stop_app
  if [ "$run" = 0 ]; then
    echo "warm-up: dialog mapped after $map_ms ms, PSS $pss_mib MiB, idle CPU $cpu_ms ms / 10 s"
    continue
  fi
  echo "run $run: dialog mapped after $map_ms ms, PSS $pss_mib MiB, idle CPU $cpu_ms ms / 10 s"
  maps+=("$map_ms") pss+=("$pss_mib") idle+=("$cpu_ms")
done
echo "median of $runs: dialog mapped $(printf '%s\n' "${maps[@]}" | median) ms" \
  "(target < 80), PSS $(printf '%s\n' "${pss[@]}" | median) MiB (target < 20)," \
  "idle CPU $(printf '%s\n' "${idle[@]}" | median) ms / 10 s (target < 10)"
echo "the toolkit alone (one empty dialog): mapped $(printf '%s\n' "${bare_maps[@]}" | median) ms," \
  "PSS $(printf '%s\n' "${bare_pss[@]}" | median) MiB"
