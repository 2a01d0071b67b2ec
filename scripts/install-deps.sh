#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tivlan need,
# only those that are missing. Needs root or sudo when something is missing.
#   scripts/install-deps.sh [PACKAGE...]               everything (and PACKAGE...)
#   scripts/install-deps.sh --build-only [PACKAGE...]  only what building the three programs needs
#   scripts/install-deps.sh --print [--build-only]     prints the list, installs nothing
set -euo pipefail

# Building the programs: the compiler, CMake, Qt 6 and the libraries the programs link.
# libwayland-dev and qt6-base-private-dev: the window settles its Wayland connection before Qt closes it.
build_packages=(g++ cmake make pkg-config qt6-base-dev qt6-base-private-dev libxcb1-dev libwayland-dev
  libfontconfig-dev)
# Everything else: the tests' and the benchmarks' tools, the packages' tools.
test_packages=(
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libgl-dev fonts-liberation libx11-dev libxdamage-dev
  xvfb xdotool x11-utils imagemagick qt6ct at-spi2-core dbus-daemon python3-dbus xclip
  clang libclang-rt-14-dev clang-tidy llvm
  shellcheck
  # a small window manager for the tests that close the window as a desktop does
  openbox wmctrl
  # a desktop session's end, played by the tests' own session manager
  libsm-dev libice-dev
  # a Wayland session without X: Qt's Wayland plugin and a compositor that draws nowhere (weston's
  # headless backend), for the test that the window opens there
  qt6-wayland weston
  # the packages: building them (scripts/package.sh) and checking them (tests/package/)
  dpkg-dev file librsvg2-bin lintian desktop-file-utils appstream man-db debootstrap zip unzip
  # the catalogues' check by the translators' own tool (msgfmt --check); the build never needs it
  gettext
  # the Ansible collection: its modules run under ansible-playbook in the tests, ansible-galaxy builds it,
  # ansible-lint and ansible-test check it
  ansible-core ansible-lint
  # the translators' own check of the PO file (msgfmt --check)
  gettext
)
print=0
build_only=0
while [[ ${1:-} == --print || ${1:-} == --build-only ]]; do
  [[ $1 == --print ]] && print=1
  [[ $1 == --build-only ]] && build_only=1
  shift
done
packages=("${build_packages[@]}")
if [[ $build_only -eq 0 ]]; then
  packages+=("${test_packages[@]}")
fi
if [[ $print -eq 1 ]]; then
  echo "${packages[*]}"
  exit 0
fi
if [[ $# -gt 0 ]]; then
  packages+=("$@")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

echo "Installing missing Debian packages (a few minutes the first time): ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  if command -v sudo >/dev/null; then
    sudo_cmd=(sudo)
  else
    echo "These packages are missing and this user is not root and has no sudo: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp /tmp/tivlan-install.XXXXXX.log)
if ! { "${sudo_cmd[@]}" apt-get update -qq && "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  tail -n 30 "$log" >&2
  echo "Installing the packages failed; the whole output is in $log" >&2
  exit 1
fi
rm -f "$log"
