#!/usr/bin/env bash
# Installs the Debian packages Vellicord needs to build (and, with --test,
# to run every test), skipping those already present.
set -euo pipefail

build_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libxkbcommon-dev libcurl4-openssl-dev libxml2-dev
  libpulse-dev
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev clang-format
  python3 python3-aiosmtpd openssl dbus dbus-x11 network-manager iproute2 iputils-ping
  xvfb trayer xdotool imagemagick
  haskell-status-notifier-item-utils haskell-gtk-sni-tray-utils
  pulseaudio pulseaudio-utils dunst
  clang libclang-rt-14-dev llvm
  dpkg-dev file desktop-file-utils man-db groff-base
)

wanted=("${build_packages[@]}")
if [[ "${1:-}" == "--test" ]]; then
  wanted+=("${test_packages[@]}")
fi

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if [[ $(id -u) -ne 0 ]]; then sudo=sudo; else sudo=; fi
  $sudo apt-get update -qq
  # Packages such as network-manager would start their service on this machine
  # and take over its network; the tests start their own private instances.
  policy=/usr/sbin/policy-rc.d
  if [[ ! -e $policy ]]; then
    printf '#!/bin/sh\nexit 101\n' | $sudo tee $policy > /dev/null
    $sudo chmod +x $policy
    trap '$sudo rm -f $policy' EXIT
  fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
