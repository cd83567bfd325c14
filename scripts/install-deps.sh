#!/usr/bin/env bash
# Installs the Debian 12 packages Quibo needs, and only those that are missing.
# Runs apt-get directly as root, through sudo otherwise. Never asks questions.
set -euo pipefail

packages=(
  # build tools
  build-essential cmake ninja-build pkg-config git ccache
  # a fast linker (cmake/QuiboBuildSpeed.cmake)
  mold
  # libraries
  libsdl2-dev libcairo2-dev libpango1.0-dev librsvg2-dev libgdk-pixbuf-2.0-dev libpng-dev
  libjpeg-dev
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev libswscale-dev libavdevice-dev
  libsqlite3-dev nlohmann-json3-dev
  # the PipeWire camera source (headers only: libpipewire is opened at run time)
  libpipewire-0.3-dev
  # the camera tests run a private session bus and a private PipeWire daemon
  dbus-daemon pipewire-bin
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool
  # a private message bus for the stand-in desktop services (dbus-daemon)
  dbus
  # fuzz targets: clang with its libFuzzer and sanitizer runtimes
  clang libclang-rt-14-dev
  # the monkey run checks that the preferences still parse
  jq
  # screenshots of the real window in its end-to-end test (xwd)
  x11-apps
  # the Debian package and its test (dependencies, validators, MIME cache, gio and xdg-open)
  dpkg-dev appstream desktop-file-utils xdg-utils libglib2.0-bin
  # fonts the screens are drawn with
  fonts-inter fonts-noto-color-emoji
  # resource scripts (ringtones and pictures are synthesized, not downloaded)
  sox ffmpeg librsvg2-bin
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages are present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
