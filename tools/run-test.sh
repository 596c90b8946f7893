#!/usr/bin/env bash
# Runs one test program in a private home; with --xvfb, on an X server of its own; with --wm,
# on an X server of its own that a window manager (openbox) manages, as a user's desktop is;
# with --pulse, with a sound server of its own (null speaker "spk0" and microphone "mic0").
# The X server picks a free display itself (-displayfd), so tests can run side by side.
set -u
xvfb=0
wm=0
pulse=0
while [ $# -gt 0 ]; do
  case "$1" in
    --xvfb) xvfb=1; shift ;;
    --wm) xvfb=1; wm=1; shift ;;
    --pulse) pulse=1; shift ;;
    *) break ;;
  esac
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/sptest.XXXXXX")
chmod 700 "$scratch"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share"
mkdir -p "$HOME"
# Keep an audio server's socket when the caller has one; otherwise a private runtime folder.
if [ -z "${SP_KEEP_RUNTIME_DIR:-}" ] || [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$scratch/run"
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
fi
export SP_TEST_SCRATCH="$scratch" GDK_BACKEND=x11 NO_AT_BRIDGE=1 GTK_A11Y=none

xpid=
wmpid=
ppid_=
cleanup() {
  [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null && wait "$wmpid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
  [ -n "$ppid_" ] && kill "$ppid_" 2>/dev/null && wait "$ppid_" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

if [ $xvfb = 1 ]; then
  fifo="$scratch/displayfd"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" 2>"$scratch/xvfb.log" &
  xpid=$!
  read -r -t 20 display <"$fifo" || { echo "Xvfb did not start"; cat "$scratch/xvfb.log"; exit 1; }
  export DISPLAY=":$display"
fi

if [ $wm = 1 ]; then
  # The test program waits until the window manager has taken the screen
  # (SP_TEST_WINDOW_MANAGER), before it opens its first window.
  openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
  wmpid=$!
  export SP_TEST_WINDOW_MANAGER=openbox
fi

if [ $pulse = 1 ]; then
  # A private sound server in the private runtime folder; stopped by its own pid.
  export XDG_RUNTIME_DIR="$scratch/run"
  mkdir -p "$XDG_RUNTIME_DIR/pulse" && chmod 700 "$XDG_RUNTIME_DIR"
  export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/native" PULSE_RUNTIME_PATH="$XDG_RUNTIME_DIR/pulse"
  "$(dirname "$0")/private-pulse.sh" "$scratch/pulse.log" &
  ppid_=$!
  export SP_PULSE_PID="$ppid_"
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl info >/dev/null 2>&1 || { echo "PulseAudio did not start"; cat "$scratch/pulse.log"; exit 1; }
fi

status=0
if [ $wm = 1 ]; then
  # On a managed screen a warning of the toolkit's GTK layer fails the run: each one names a
  # window laid out in less room than its content needs, or worse. All of stderr still shows.
  set -o pipefail
  { "$@" 2>&1 1>&3 3>&- | tee "$scratch/stderr" >&2; } 3>&1 || status=$?
  warnings='(Gtk|Gdk|GLib-GObject)-(WARNING|CRITICAL)'
  if grep -Eq "$warnings" "$scratch/stderr"; then
    echo "FAILED: GTK warnings on stderr:"
    grep -E "$warnings" "$scratch/stderr"
    [ "$status" = 0 ] && status=1
  fi
else
  "$@" || status=$?
fi
(exit "$status")
