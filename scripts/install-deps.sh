#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds, tests and runs with.
# Runs apt-get only for what is missing, so a machine that has everything
# pays nothing for it.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsqlite3-dev sqlite3
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libqt6opengl6-dev
  libgl-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-pulseaudio
  pulseaudio pulseaudio-utils python3-dbusmock lame
  libxcb1-dev libxcb-xinput-dev xvfb xauth x11-utils imagemagick poppler-utils xdotool
  qt6-qpa-plugins
  qt6-l10n-tools qt6-tools-dev
  xdg-utils shared-mime-info
  librsvg2-bin dpkg-dev desktop-file-utils lintian
  groff
  dbus-daemon python3-dbusmock
  iproute2 util-linux
  user-mode-linux ppp pppoe network-manager kmod procps
  strace
  python3 clang-format openssl clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then sudo="sudo"; else
    echo "These packages are missing and I am not root and have no sudo: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
