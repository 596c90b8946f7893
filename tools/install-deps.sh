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
  sip-tester kamailio
  baresip  # only the call benchmark's peer for comparison
  python3 python3-pycryptodome openssl gettext
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=
[ "$(id -u)" -ne 0 ] && sudo=sudo
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
