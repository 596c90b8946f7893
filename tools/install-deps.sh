#!/usr/bin/env bash
# Installs every Debian 12 package the build, the program and the tests need.
set -eu
packages=(
  build-essential cmake pkg-config git
  libwxgtk3.2-dev libgtk-3-dev libsigc++-2.0-dev libexpat1-dev
  libre-dev librem-dev libspeexdsp-dev
  libpulse-dev pulseaudio pulseaudio-utils sox
  libcurl4-openssl-dev nettle-dev libexpat1-dev locales
  libgtest-dev libbenchmark-dev
  xvfb xauth imagemagick xdotool desktop-file-utils libx11-dev libxdamage-dev
  openbox  # the window manager of the tests that run on a managed screen
  sip-tester kamailio
  baresip  # only the call benchmark's peer for comparison
  python3 python3-pycryptodome openssl gettext
)
# The system locales of the languages the program ships (their catalogues are in locale/):
# the program can speak a language only where the system has its locale, and the tests start
# it in each.
locales=(en_GB.UTF-8 es_ES.UTF-8)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo=
[ "$(id -u)" -ne 0 ] && sudo=sudo
if [ ${#missing[@]} -ne 0 ]; then
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
generate=()
for l in "${locales[@]}"; do
  # locale -a spells the character set "utf8".
  locale -a | grep -qx "${l%.UTF-8}.utf8" || generate+=("$l")
done
if [ ${#generate[@]} -ne 0 ]; then
  for l in "${generate[@]}"; do
    $sudo sed -i "s/^# *\($l \)/\1/" /etc/locale.gen
  done
  $sudo locale-gen >/dev/null
fi
