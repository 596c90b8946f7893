#!/usr/bin/env bash
# Installs what building and running need, builds the program alone (no tests or benchmarks),
# starts the local demo calling service on 127.0.0.1 and the program pointed at it. The demo
# account to log in with is printed; the service stops with the program.
#   tools/run.sh [--compact] [--fresh] [program arguments]
#   --compact  the compact dialer: the edition's files copied to build/compact/ with its layout
#              and DIALER_TYPE "minimal" (the shipped files stay as they are)
#   --fresh    a new demo account (the next number, a new PIN, a balance of 10.00) in place of
#              the one kept in the demo file
# SP_DEMO_PORT=N: the service's port; without it 5060, or a free port when 5060 is taken.
set -eu
cd "$(dirname "$0")/.."
compact=0
fresh=0
while [ $# -gt 0 ]; do
  case "$1" in
    --compact) compact=1 ;;
    --fresh) fresh=1 ;;
    *) break ;;
  esac
  shift
done

setting() { sed -n "s:.*name=\"$1\">\([^<]*\)<.*:\1:p" resource/Settings.xrc; }
app_name=$(setting APP_NAME)
conf="${XDG_CONFIG_HOME:-$HOME/.config}/$(setting VENDOR_NAME)/$app_name.conf"
# The demo account lasts between runs in the user's data folder of the program.
demo_file="${XDG_DATA_HOME:-$HOME/.local/share}/$app_name/demo-account"
# The system's own python, which starts quickest; any other where there is none.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
service=tools/demo-service/demo-service.sh
field() { sed -n "s/.*$1=\([^ ]*\).*/\1/p"; }

# The service this script starts stops with it, also on Ctrl-C or a termination signal.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/sprun.XXXXXX")
starting=''
started=0
# shellcheck disable=SC2317 # run by the trap
finish() {
  [ -n "$starting" ] && wait "$starting" && started=1
  [ "$started" = 1 ] && $service stop >/dev/null
  rm -rf "$scratch"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The service starts while the packages and the build are looked at.
if ! $service status >"$scratch/account" 2>/dev/null; then
  user=1000
  if [ $fresh = 1 ] && [ -f "$demo_file" ]; then
    old=$(field user <"$demo_file")
    "$python" tools/demo-service/use-demo-service.py --forget "$old" "$conf"
    rm -f "$demo_file"
    [[ "$old" =~ ^[0-9]+$ ]] && user=$((old + 1))
  fi
  port_options=(--port 5060 --free-port)
  [ -n "${SP_DEMO_PORT:-}" ] && port_options=(--port "$SP_DEMO_PORT")
  # A new account's PIN travels in the environment, which only this user can read, not on a
  # command line that every user sees.
  DEMO_PASSWORD="$(shuf -i 1000-9999 -n 1)" $service start "${port_options[@]}" --user "$user" \
    --account-file "$demo_file" >"$scratch/account" &
  starting=$!
elif [ $fresh = 1 ]; then
  echo "The demo service is running already; stop it first ($service stop) to start afresh." >&2
  exit 1
fi

tools/install-deps.sh
# Configured once, with ninja, whose look at an unchanged tree is quick; later runs build only
# what changed (the build itself runs cmake again when a CMakeLists.txt changed). tools/test.sh
# turns the tests on in the same directory.
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSP_BUILD_TESTS=OFF >/dev/null
fi
if [ -x build/bin/softphone ]; then
  cmake --build build --target softphone_all -j "$(nproc)" >"$scratch/build.log" 2>&1 || {
    cat "$scratch/build.log"
    exit 1
  }
else
  echo "Building the program (the first time takes some minutes)..."
  cmake --build build --target softphone_all -j "$(nproc)"
fi

bin=build/bin
layout=resource/softphone.xrc
if [ $compact = 1 ]; then
  # A copy of the edition beside the same program and engine (hard links, made again after
  # each build; the program takes its files from its own folder) and the same resources.
  layout=resource/softphone_minimal.xrc
  mkdir -p build/compact
  ln -f build/bin/softphone build/bin/libvoiceengine.so build/compact/
  ln -sfn ../bin/resource build/compact/resource
  ln -sfn ../bin/locale build/compact/locale
  sed -e "s:\(name=\"GUI_RESOURCE_FILENAME\">\)[^<]*:\1$layout:" \
    -e 's:\(name="DIALER_TYPE">\)[^<]*:\1minimal:' build/bin/Settings.xrc \
    >build/compact/Settings.xrc
  bin=build/compact
fi

if [ -n "$starting" ]; then
  status=0
  wait "$starting" || status=$?
  starting=''
  if [ $status != 0 ]; then
    [ -n "${SP_DEMO_PORT:-}" ] &&
      echo "Choose another port (SP_DEMO_PORT=N tools/run.sh), or leave SP_DEMO_PORT unset" \
        "and a free port is taken when 5060 is taken." >&2
    exit 1
  fi
  started=1
fi
account=$(grep 'port=' "$scratch/account")
port=$(field port <<<"$account")
"$python" tools/demo-service/use-demo-service.py "$conf" "$port"
# The login dialog's own words for the account number and the PIN.
label() {
  sed -n "/name=\"ID_STATIC_LOGIN_$1_LABEL\"/,/<\/label>/s:.*<label>\([^<]*\)</label>.*:\1:p" \
    "$layout" | head -n 1 | sed 's/&amp;//'
}
# Whether the program runs already for this user, as the program itself finds out at its start:
# its single-instance lock file (in the runtime folder when that is the user's own and private,
# else in the data folder) holds the number of a live process. A second start then only brings
# the running program forward and ends: the account has been given to log in with already.
running_already() {
  local dir="${XDG_RUNTIME_DIR:-}" pid
  if [ "${dir:0:1}" != / ] || [ ! -d "$dir" ] || [ ! -O "$dir" ] ||
    [[ "$(stat -c %a "$dir")" != *00 ]]; then
    dir="${XDG_DATA_HOME:-$HOME/.local/share}/$app_name"
  fi
  pid=$(tr -d '\0' 2>/dev/null <"${dir%/}/SI-$app_name-$(id -un)") || return 1
  [[ "$pid" =~ ^[0-9]+$ ]] && kill -0 "$pid" 2>/dev/null
}
if ! running_already; then
  echo "Demo calling service on 127.0.0.1:$port. Log in with"
  echo "  $(label USERNAME): $(field user <<<"$account")"
  echo "  $(label PASSWORD): $(field password <<<"$account")"
  echo "The account and its balance are kept in \"$demo_file\"; tools/run.sh --fresh starts anew."
fi

status=0
"$bin/softphone" "$@" || status=$?
exit $status
