#!/usr/bin/env bash
# Installs what is needed, builds, starts the local demo calling service on 127.0.0.1 and the
# program pointed at it. The demo account is printed; the service stops with the program.
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/build.sh

setting() { sed -n "s:.*name=\"$1\">\([^<]*\)<.*:\1:p" build/bin/Settings.xrc; }
conf="${XDG_CONFIG_HOME:-$HOME/.config}/$(setting VENDOR_NAME)/$(setting APP_NAME).conf"
port="${SP_DEMO_PORT:-5060}"

# The service this script starts stops with it, also on Ctrl-C or a termination signal.
started=0
trap 'if [ "$started" = 1 ]; then tools/demo-service/demo-service.sh stop >/dev/null; fi' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
if ! tools/demo-service/demo-service.sh status >/dev/null 2>&1; then
  # The password travels in the environment, which only this user can read, not on a
  # command line that every user sees.
  DEMO_PASSWORD="${DEMO_PASSWORD:-$(shuf -i 1000-9999 -n 1)}" \
    tools/demo-service/demo-service.sh start --port "$port" --user 1000
  started=1
else
  tools/demo-service/demo-service.sh status
fi
port=$(tools/demo-service/demo-service.sh status | sed -n 's/.*port=\([0-9]*\).*/\1/p')
python3 tools/demo-service/use-demo-service.py "$conf" "$port"

status=0
build/bin/softphone "$@" || status=$?
exit $status
