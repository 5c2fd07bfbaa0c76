#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, skipping the
# package index update when everything is already there.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libgtest-dev libbenchmark-dev
  qt6-base-dev libgl-dev
  fonts-liberation fonts-dejavu-core
  xvfb xdotool xclip x11-utils imagemagick openbox
  dbus-daemon dbus-bin at-spi2-core python3-pyatspi
  clang libclang-rt-14-dev
  dpkg-dev file man-db desktop-file-utils lintian appstream
  libx11-dev libxfixes-dev libfontconfig-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
