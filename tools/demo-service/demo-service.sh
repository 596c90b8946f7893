#!/usr/bin/env bash
# Starts, stops or shows the local demo calling service (127.0.0.1 only, no root needed).
#   tools/demo-service/demo-service.sh start [--port N] [--free-port] [--user NAME]
#                                            [--balance CENTS] [--account-file FILE]
#   tools/demo-service/demo-service.sh stop
#   tools/demo-service/demo-service.sh status
# The account and its password are printed at start and kept in the state folder's
# "account" file (mode 0600) while the service runs. The password is DEMO_PASSWORD from the
# environment when set, else made up. With --account-file the account (number, password,
# balance) is kept in FILE between runs; with --free-port a taken port gives way to a free one.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
# The system's own python, which starts quickest; any other where there is none.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
state="${SP_DEMO_STATE_DIR:-${XDG_RUNTIME_DIR:-${TMPDIR:-/tmp}}/softphone-demo-service-$(id -u)}"
pidfile="$state/pid"
account="$state/account"

running() {
  [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null
}

# Stops the service of the pid file: TERM, then KILL when it is still there after 5 s.
stop_service() {
  local pid
  pid="$(cat "$pidfile")"
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
}

case "${1:-}" in
  start)
    shift
    if running; then
      echo "The demo service is running already (pid $(cat "$pidfile")):"
      cat "$account"
      exit 0
    fi
    mkdir -p "$state" && chmod 700 "$state"
    umask 077
    rm -f "$account"
    # A session of its own: Ctrl-C at the terminal reaches the program that runs against the
    # service, not the service, which stays to answer the BYE of the call the program ends on
    # its way out; whoever started the service stops it (tools/run.sh does when the program ends).
    setsid "$python" "$here/demo_service.py" "$@" >"$account" 2>"$state/errors" &
    echo $! >"$pidfile"
    for _ in $(seq 50); do
      [ -s "$account" ] && break
      running || break
      sleep 0.1
    done
    if ! running || [ ! -s "$account" ]; then
      echo "The demo service did not start:" >&2
      cat "$state/errors" >&2
      # A start that gives up leaves nothing running behind it.
      if running; then
        stop_service
        echo "It did not answer within 5 seconds and has been stopped." >&2
      fi
      rm -f "$pidfile" "$account"
      exit 1
    fi
    echo "Demo calling service started (pid $(cat "$pidfile")). Log in with:"
    cat "$account"
    ;;
  stop)
    if running; then
      stop_service
      echo "Demo calling service stopped."
    else
      echo "The demo service is not running."
    fi
    rm -f "$pidfile" "$account"
    ;;
  status)
    if running; then
      echo "running (pid $(cat "$pidfile")):"
      cat "$account"
    else
      echo "not running"
      exit 1
    fi
    ;;
  *)
    echo "usage: $0 start [--port N] [--free-port] [--user NAME] [--balance CENTS]" \
      "[--account-file FILE] | stop | status" >&2
    exit 2
    ;;
esac
