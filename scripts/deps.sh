#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# As root: apt-get update once, then apt-get install of what is missing.
# Otherwise: prints the apt-get line and fails.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # the source format check
  clang-format
  # the resource fuzzer
  clang libclang-rt-14-dev
  # loaded at run time by varnelo-lx (headers only for the types), and the test X server and GL
  libx11-6 libxext6 libxxf86vm1 libgl1 libglx-mesa0 libgl1-mesa-dri
  libx11-dev libxext-dev libxxf86vm-dev libgl-dev
  xvfb x11-utils xauth libxtst6
  # the full-screen tests' mode switches: an Xorg server with the dummy video driver
  xserver-xorg-core xserver-xorg-video-dummy
  # ImageMagick reads and writes the BMP round-trip pictures of the tests
  imagemagick
  # sound: the OSS device through PulseAudio's emulation in the tests
  pulseaudio pulseaudio-utils
  # the Windows tree: the cross compiler (posix threads) and Wine to test it
  g++-mingw-w64-x86-64-posix wine64
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages. Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
