#!/usr/bin/env bash
# Runs one test program in a private home; with --xvfb, on an X server of its own.
# The X server picks a free display itself (-displayfd), so tests can run side by side.
set -u
xvfb=0
if [ "${1:-}" = "--xvfb" ]; then xvfb=1; shift; fi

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
cleanup() {
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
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

"$@"
