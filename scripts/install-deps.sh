#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, skipping the
# package index update when everything is already there.
#
# Usage: scripts/install-deps.sh [cross]
# "cross" adds what scripts/cross.sh needs: Debian's cross compilers for
# aarch64, s390x, i686 and 64-bit Windows, qemu-user to run the Linux ones,
# Wine to run the Windows one, groff for the Windows zip's manual text, and
# the de_DE.UTF-8 locale (a decimal comma) that Wine takes the regional
# settings from.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/install-missing.sh

packages=(
  cmake g++ make pkg-config
  libgtest-dev libbenchmark-dev
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev libsqlite3-dev sqlite3 poppler-utils
  fonts-liberation fonts-dejavu-core
  xvfb xdotool xclip x11-utils imagemagick openbox
  dbus-daemon dbus-bin at-spi2-core python3-pyatspi
  clang clang-format libclang-rt-14-dev
  dpkg-dev file man-db desktop-file-utils lintian appstream
  libx11-dev libxfixes-dev libfontconfig-dev
  libpq-dev postgresql-15 openssl
)
cross=false
case "${1:-}" in
  "") ;;
  cross) cross=true ;;
  *) echo "usage: $0 [cross]" >&2; exit 64 ;;
esac
if $cross; then
  packages+=(
    g++-aarch64-linux-gnu g++-s390x-linux-gnu g++-i686-linux-gnu g++-mingw-w64-x86-64-posix
    qemu-user wine64 groff-base locales unzip
  )
fi

install_missing "${packages[@]}"

# Wine reads the user's regional settings from the Unix locale, which must be
# installed for it to count.
if $cross && ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "Generating the locale de_DE.UTF-8"
  localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
