# shellcheck shell=bash
# Sourced by the benchmarks that run the real program: starts the local demo calling service on
# a free port of 127.0.0.1 with the account 1000 (PIN 4321) and the balance $1 (cents), sets
# $port, and writes the program's settings in $XDG_CONFIG_HOME pointing at it, no first-run
# steps, followed by the further lines given ("[Group]" or "Key=Value"). The caller stops the
# service (demo-service.sh stop) and has SP_DEMO_STATE_DIR set.
start_demo_account() {
  local balance="$1" conf
  shift
  port="$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
  DEMO_PASSWORD=4321 "$(dirname "${BASH_SOURCE[0]}")/../demo-service/demo-service.sh" start \
    --port "$port" --user 1000 --balance "$balance" >/dev/null
  conf="$XDG_CONFIG_HOME/SoftPhone Vendor"
  mkdir -p "$conf" && chmod 700 "$conf"
  printf '%s\n' "[Network]" "SipProxy=127.0.0.1" "SipProxyPort=$port" "EnableBackupSipProxy=0" \
    "[Settings]" "FirstRun=0" "$@" >"$conf/SIP SoftPhone.conf"
  chmod 600 "$conf/SIP SoftPhone.conf"
}
# Logs the program in through its login dialog, typing the account and the PIN; answers once
# the main window of the account is shown.
log_in() {
  local dialog
  dialog="$(timeout 10 xdotool search --sync --onlyvisible --name "Log In" | head -1)"
  timeout 5 xdotool windowfocus "$dialog" || true
  sleep 0.3
  xdotool type --delay 20 1000
  xdotool key Tab
  xdotool type --delay 20 4321
  xdotool key Return
  timeout 20 xdotool search --sync --onlyvisible --name "SIP SoftPhone - 1000" >/dev/null
}
