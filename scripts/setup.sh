#!/usr/bin/env bash
# Installs every Debian package that building, testing and benchmarking Korvath needs.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libcli11-dev
  ffmpeg mkvtoolnix x264 libpng-dev libavformat-dev libavcodec-dev
  python3
  clang libclang-rt-14-dev
  xvfb xauth fonts-dejavu-core fonts-dejavu-extra
  openbox xdotool x11-utils imagemagick
  dpkg-dev file
  libdvdread-dev dvdauthor lsdvd
)
bash "$(dirname "$0")/install-packages.sh" "${packages[@]}"
