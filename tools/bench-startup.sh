#!/usr/bin/env bash
# Start-up and memory of the program beside the toolkit's own floor (an empty dialog), both run
# in one environment on a private X server, one after the other in every round so that the
# machine's load falls on both alike. Each round also starts the program's login dialog built
# in code with the toolkit alone (no settings, texts, layout file or engine), for its start. For each: the time from the start to its first window
# ("Log In") being mapped, the time until that window was painted and still (no drawing for
# 300 ms), the drawing bursts after the map, and five seconds after it was ready (the empty
# dialog: mapped; the program: logged in to the local demo calling service) its RSS, PSS, USS
# and threads. The program's memory is also taken five seconds after its dialog mapped, like
# the empty dialog's, and its idle CPU over ten seconds after logging in. The first round warms
# the caches and is not counted; medians and the ratios to the empty dialog close the report.
#   tools/bench-startup.sh [ROUNDS]      (default 5 counted rounds; build first: tools/build.sh)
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
# One environment for both programs.
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config"
export XDG_DATA_HOME="$scratch/home/.local/share" XDG_RUNTIME_DIR="$scratch/run"
export SP_DEMO_STATE_DIR="$scratch/demo" NO_AT_BRIDGE=1 GTK_A11Y=none
export GDK_BACKEND=x11 GDK_GL=disable
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
xpid='' app=''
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
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$scratch/displayfd" \
  >/dev/null 2>"$scratch/xvfb.log" &
xpid=$!
read -r -t 20 display <"$scratch/displayfd" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"

cc -O2 -o "$scratch/map-timer" "$root/tools/bench/map-timer.c" -lX11 -lXdamage
# shellcheck disable=SC2046
c++ -O2 -o "$scratch/bare-dialog" "$root/tools/bench/bare-dialog.cpp" $(wx-config --cxxflags --libs core,base)
# shellcheck disable=SC2046
c++ -O2 -o "$scratch/login-dialog" "$root/tools/bench/login-dialog.cpp" $(wx-config --cxxflags --libs core,base)

# The demo service with a known account, and the program's settings pointing at it.
# shellcheck source=tools/bench/demo-account.sh
. "$root/tools/bench/demo-account.sh"
start_demo_account 2550

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
# "RSS PSS USS dirty threads" of a process, memory in MiB. USS (the pages no other process
# maps) and PSS change with what else runs; the private dirty pages (heap, stacks, written
# library data) do not.
memory() {
  local threads
  threads="$(awk '/^Threads:/ { print $2 }' /proc/"$1"/status)"
  awk -v t="$threads" '/^Rss:/ { r = $2 } /^Pss:/ { p = $2 } /^Private_(Clean|Dirty):/ { u += $2 }
    /^Private_Dirty:/ { d = $2 }
    END { printf "%.1f %.1f %.1f %.1f %d\n", r / 1024, p / 1024, u / 1024, d / 1024, t }' /proc/"$1"/smaps_rollup
}
# CPU nanoseconds of each of the process's threads, one "tid ns" line each.
cpu_by_thread() {
  for task in /proc/"$1"/task/*; do
    # A thread may end between the listing and the read.
    time_ns=$(cut -d' ' -f1 "$task/schedstat" 2>/dev/null) && echo "${task##*/} $time_ns"
  done
  return 0
}
# Starts a program and waits for its "Log In" window: sets map_ms, still_ms, repaints and app.
start_timed() {
  read -r map_ms still_ms repaints app < <("$scratch/map-timer" "Log In" 20000 300 "$@")
  [ "$map_ms" != timeout ] || { echo "$1: the login dialog did not appear" >&2; exit 1; }
  still_after="$(awk -v s="$still_ms" -v m="$map_ms" 'BEGIN { if (s == "never") print "never"; else printf "%.1f", s - m }')"
}

# Columns collected per counted round.
declare -A col
add() { col[$1]+="$2 "; }
# shellcheck disable=SC2086 # a column's values are split into lines on purpose
med() { printf '%s\n' ${col[$1]} | median; }

load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
for run in $(seq 0 "$runs"); do
  label="round $run"
  [ "$run" = 0 ] && label="warm-up"

  # The toolkit alone: an empty dialog.
  start_timed "$scratch/bare-dialog"
  sleep 5
  read -r rss pss uss dirty threads < <(memory "$app")
  stop_app
  echo "$label  empty dialog: mapped $map_ms ms, painted and still $still_after ms later" \
    "($repaints repaints); 5 s later RSS $rss, PSS $pss, USS $uss, dirty $dirty MiB, $threads threads"
  if [ "$run" != 0 ]; then
    add b_map "$map_ms"; add b_still "$still_after"; add b_paints "$repaints"
    add b_rss "$rss"; add b_pss "$pss"; add b_uss "$uss"; add b_dirty "$dirty"; add b_threads "$threads"
  fi

  # The same login dialog, built with the toolkit alone: its start only.
  start_timed "$scratch/login-dialog" "$root/resource/images/logo48.png"
  stop_app
  echo "$label  toolkit's login dialog: mapped $map_ms ms, painted and still $still_after ms later" \
    "($repaints repaints)"
  if [ "$run" != 0 ]; then
    add l_map "$map_ms"; add l_still "$still_after"
  fi

  # The program: its login dialog, then logged in.
  start_timed "$bin/softphone"
  sleep 5
  read -r d_rss d_pss d_uss d_dirty d_threads < <(memory "$app")
  log_in || { echo "$label: not logged in" >&2; exit 1; }
  sleep 5
  read -r rss pss uss dirty threads < <(memory "$app")
  [ -n "${SP_BENCH_DETAIL:-}" ] && awk '/^[0-9a-f]+-/ { name = $6 } /^Rss:/ { r[name] += $2 } END { for (n in r) if (r[n] > 300) print r[n], n }' /proc/"$app"/smaps | sort -rn | head -30
  cpu_by_thread "$app" >"$scratch/cpu-before"
  sleep 10
  cpu_by_thread "$app" >"$scratch/cpu-after"
  # Threads started meanwhile count whole; one that ended meanwhile is not seen.
  cpu_ms="$(awk 'NR == FNR { before[$1] = $2; next }
    { d = $2 - ($1 in before ? before[$1] : 0); s += d < 0 ? $2 : d }
    END { printf "%.1f", s / 1e6 }' "$scratch/cpu-before" "$scratch/cpu-after")"
  stop_app
  echo "$label  program:      mapped $map_ms ms, painted and still $still_after ms later" \
    "($repaints repaints); 5 s later RSS $d_rss, PSS $d_pss, USS $d_uss, dirty $d_dirty MiB," \
    "$d_threads threads; 5 s after log-in RSS $rss, PSS $pss, USS $uss, dirty $dirty MiB," \
    "$threads threads; idle CPU $cpu_ms ms / 10 s"
  if [ "$run" != 0 ]; then
    add p_map "$map_ms"; add p_still "$still_after"; add p_paints "$repaints"
    add pd_rss "$d_rss"; add pd_pss "$d_pss"; add pd_uss "$d_uss"; add pd_dirty "$d_dirty"
    add pd_threads "$d_threads"; add p_rss "$rss"; add p_pss "$pss"; add p_uss "$uss"
    add p_dirty "$dirty"; add p_threads "$threads"; add p_idle "$cpu_ms"
  fi
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
echo
echo "medians of $runs rounds ($(nproc) cores; load average $load_before before, $(cut -d' ' -f1-3 /proc/loadavg) after):"
echo "  start -> login dialog mapped: program $(med p_map) ms, empty dialog $(med b_map) ms," \
  "ratio $(ratio "$(med p_map)" "$(med b_map)") (target <= 1.25)"
echo "  the same login dialog built with the toolkit alone: mapped $(med l_map) ms, ratio" \
  "$(ratio "$(med l_map)" "$(med b_map)") to the empty dialog; the program $(ratio "$(med p_map)" "$(med l_map)") of it"
echo "  mapped -> painted and still: program $(med p_still) ms ($(med p_paints) repaints)," \
  "empty dialog $(med b_still) ms ($(med b_paints) repaints) (target <= 50 ms)"
echo "  5 s after mapped: program RSS $(med pd_rss), PSS $(med pd_pss), USS $(med pd_uss)," \
  "dirty $(med pd_dirty) MiB, $(med pd_threads) threads; empty dialog RSS $(med b_rss)," \
  "PSS $(med b_pss), USS $(med b_uss), dirty $(med b_dirty) MiB, $(med b_threads) threads"
echo "  5 s after log-in: program RSS $(med p_rss) (target <= 42), PSS $(med p_pss)," \
  "USS $(med p_uss), dirty $(med p_dirty) MiB, $(med p_threads) threads; RSS ratio to the" \
  "empty dialog $(ratio "$(med p_rss)" "$(med b_rss)")"
echo "  idle CPU after log-in: $(med p_idle) ms / 10 s (target < 10)"
