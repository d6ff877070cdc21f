#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and any named as arguments. Safe to run again.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev ccache pkg-config lld
  libgtest-dev libgmock-dev
  qt6-base-dev qt6-svg-dev libqt6sql6-sqlite libqt6opengl6-dev
  libgdal-dev gdal-bin libgeos-dev libtiff-dev libtiff-tools libgeotiff-dev libproj-dev proj-bin
  libgl-dev libglu1-mesa-dev libosmesa6-dev xvfb xauth
  libboost-dev
  libqt6sql6-psql libsqlite3-dev libpq-dev postgresql sqlite3
  qt6-translations-l10n locales python3-gdal unrtf
)
# Callers may ask for more.
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The host's file dialogs show Polish dates: the C library needs the Polish locale generated.
if ! locale -a 2>/dev/null | grep -qix 'pl_PL\.utf-\?8'; then
  $sudo localedef -i pl_PL -c -f UTF-8 -A /usr/share/locale/locale.alias pl_PL.UTF-8
fi
