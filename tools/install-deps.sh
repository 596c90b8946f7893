#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing:
#   tools/install-deps.sh                    what building and running the program needs
#   tools/install-deps.sh --tests            that and what the checks, tests and benchmarks need
#   tools/install-deps.sh [--tests] PKG...   and the packages named (a benchmark's own peer)
# apt-get removes nothing here: when a package would replace one the machine has (a sound
# server, say), it stops and says so. A server package installed here is kept from starting
# while it is installed and is left stopped and disabled afterwards.
set -eu
packages=(
  build-essential cmake ninja-build pkg-config git
  libwxgtk3.2-dev libgtk-3-dev libsigc++-2.0-dev libexpat1-dev
  libre-dev librem-dev libspeexdsp-dev libpulse-dev
  libcurl4-openssl-dev nettle-dev locales
  python3 gettext
)
test_packages=(
  libgtest-dev libbenchmark-dev
  clang-format shellcheck
  pulseaudio pulseaudio-utils sox
  xvfb xauth imagemagick xdotool desktop-file-utils libx11-dev libxdamage-dev
  openbox  # the window manager of the tests that run on a managed screen
  sip-tester kamailio
  python3-pycryptodome openssl
)
kind=run
if [ "${1:-}" = --tests ]; then
  shift
  packages+=("${test_packages[@]}")
  kind=tests
fi
packages+=("$@")
# Nothing to look at when the last look at the same list found everything and neither the
# packages nor the locales changed since.
stamp="${XDG_CACHE_HOME:-$HOME/.cache}/softphone-deps/$(IFS=+; echo "$kind${*:++$*}")"
archive=/usr/lib/locale/locale-archive
if [ "$stamp" -nt /var/lib/dpkg/status ] && [ "$stamp" -nt "$0" ] &&
  { [ ! -e "$archive" ] || [ "$stamp" -nt "$archive" ]; }; then
  exit 0
fi
# The services the server packages bring: systemd system units, and user units enabled for
# every user.
declare -A system_units=([kamailio]="kamailio.service")
declare -A user_units=([pulseaudio]="pulseaudio.service pulseaudio.socket")
# The system locales of the languages the program ships (their catalogues are in locale/):
# the program can speak a language only where the system has its locale, and the tests start
# it in each.
locales=(en_GB.UTF-8 es_ES.UTF-8)

# One query for all of them: the packages dpkg knows as installed.
installed=" $(dpkg-query -W -f='${db:Status-Abbrev}|${Package}\n' "${packages[@]}" 2>/dev/null |
  awk -F'|' '/^ii/ { printf "%s ", $2 }')"
missing=()
for p in "${packages[@]}"; do
  [[ "$installed" == *" $p "* ]] || missing+=("$p")
done
sudo=
[ "$(id -u)" -ne 0 ] && sudo=sudo

if [ ${#missing[@]} -ne 0 ]; then
  # invoke-rc.d and deb-systemd-invoke start no service while a policy-rc.d answers 101.
  policy=/usr/sbin/policy-rc.d
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' | $sudo tee "$policy" >/dev/null
    $sudo chmod 755 "$policy"
    trap '$sudo rm -f "$policy"' EXIT
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    --no-remove "${missing[@]}"
  for p in "${missing[@]}"; do
    if [ -n "${system_units[$p]:-}" ] && command -v systemctl >/dev/null; then
      # shellcheck disable=SC2086 # a list of unit names
      $sudo systemctl disable --now ${system_units[$p]} >/dev/null 2>&1 || true
    fi
    if [ -n "${user_units[$p]:-}" ] && command -v systemctl >/dev/null; then
      # shellcheck disable=SC2086
      $sudo systemctl --global disable ${user_units[$p]} >/dev/null 2>&1 || true
    fi
  done
fi

generate=()
available=$(locale -a)
for l in "${locales[@]}"; do
  # locale -a spells the character set "utf8".
  grep -qx "${l%.UTF-8}.utf8" <<<"$available" || generate+=("$l")
done
if [ ${#generate[@]} -ne 0 ]; then
  for l in "${generate[@]}"; do
    $sudo sed -i "s/^# *\($l \)/\1/" /etc/locale.gen
  done
  $sudo locale-gen >/dev/null
fi
mkdir -p "$(dirname "$stamp")" && touch "$stamp"
