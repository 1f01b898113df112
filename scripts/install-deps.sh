#!/usr/bin/env bash
# Installs the packages the build and the tests need (Debian/Ubuntu).
#   scripts/install-deps.sh               everything scripts/test.sh needs
#   scripts/install-deps.sh --converter   only what the library and the
#                                         converter need (a compiler, CMake,
#                                         Ninja)
set -euo pipefail
pkgs=(g++ cmake ninja-build)
if [ "${1:-}" != "--converter" ]; then
  pkgs+=(libgtest-dev)
  # The editor's window (Motif, Xt, X11) and its tests under Xvfb; zlib
  # for the window kit's images (the library and the converter need none).
  pkgs+=(zlib1g-dev libmotif-dev libxt-dev libx11-dev libxft-dev xvfb xdotool x11-utils x11-apps netpbm)
  # The window's font (Nimbus Sans, drawn through Xft), and what Manual uses
  # to show the help file: the desktop's opener and a viewer of .chm files.
  pkgs+=(fonts-urw-base35 fontconfig xdg-utils xchm)
  # clang for the fuzz targets (scripts/fuzz.sh); on Debian 12 its libFuzzer
  # runtime comes with it, elsewhere add libclang-rt-<version>-dev.
  pkgs+=(clang)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
