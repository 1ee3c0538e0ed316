#!/usr/bin/env bash
# Installs every Debian package Velmo needs to build, run and test. Idempotent: only what is missing is installed.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev
  # Qt 6
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-multimedia-dev
  qt6-webengine-dev qt6-pdf-dev qt6-networkauth-dev qt6-svg-dev qt6-httpserver-dev qt6-websockets-dev
  libqt6sql6-sqlite libqt6opengl6-dev libgl-dev libxkbcommon-dev qtkeychain-qt6-dev
  # vision and media
  libopencv-dev libopencv-contrib-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavdevice-dev libavutil-dev ffmpeg
  # screen recording on Wayland: the portal's screen cast arrives over PipeWire
  libpipewire-0.3-dev
  # the movie player: Qt Multimedia's backends, GStreamer's demuxers (QuickTime, MP4) and its H.264 decoders
  libqt6multimedia6 libqt6multimediawidgets6 gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  # platform
  libsodium-dev libudev-dev libv4l-dev libsqlite3-dev libssl-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool libxcb1-dev dbus dbus-x11 gnome-keyring libsecret-tools python3-dbusmock pulseaudio pipewire pipewire-bin
  gstreamer1.0-rtsp libgstrtspserver-1.0-dev gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly
  # look and feel
  fonts-open-sans breeze-icon-theme
)

missing=()
for p in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [[ $(id -u) -eq 0 ]] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
  $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi
