#!/usr/bin/env bash
# Installs what the 32-bit Windows build needs, only what is missing (Debian 12, as root or with sudo):
#   scripts/windows/install-cross.sh          the cross compiler: MinGW-w64 for i686, posix thread model
#   scripts/windows/install-cross.sh --wine   also what the tests run on: 32-bit Wine (i386
#                                             multiarch), the ru_RU.UTF-8 and uk_UA.UTF-8 locales, Xvfb and xdotool
set -euo pipefail

with_wine=0
[[ ${1:-} == --wine ]] && with_wine=1

as_root=()
if [[ $(id -u) -ne 0 ]]; then
  if command -v sudo >/dev/null; then
    as_root=(sudo)
  else
    echo "install-cross.sh: packages are missing and this user is neither root nor has sudo" >&2
    exit 1
  fi
fi

# The compiler is used as i686-w64-mingw32-g++-posix by the toolchain file,
# so the win32 thread model's alternatives never come into it. googletest
# brings the sources that the Windows tests build.
packages=(g++-mingw-w64-i686-posix cmake make googletest)
if [[ $with_wine -eq 1 ]]; then
  # wine32 alone: the prefix is a 32-bit one, and wine64 is not needed for it.
  # The X extensions are Wine's recommendations that its window driver loads.
  packages+=(wine wine32:i386 fonts-wine
    libxrender1:i386 libxcursor1:i386 libxi6:i386 libxrandr2:i386 libxfixes3:i386 libxinerama1:i386
    libxcomposite1:i386
    locales xvfb xdotool x11-utils imagemagick)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing missing Debian packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if [[ $with_wine -eq 1 ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${as_root[@]}" dpkg --add-architecture i386
  fi
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Wine shows Windows-1251 text only under a Russian (or Ukrainian) code page,
# and takes a program's UI language from the Unix locale, which must exist:
# the Ukrainian run of the window's test needs uk_UA.UTF-8.
for wine_locale in ru_RU uk_UA; do
  if [[ $with_wine -eq 1 ]] && ! locale -a 2>/dev/null | grep -qix "$wine_locale.utf8"; then
    echo "Generating the $wine_locale.UTF-8 locale"
    "${as_root[@]}" localedef -i "$wine_locale" -c -f UTF-8 "$wine_locale.UTF-8"
  fi
done
