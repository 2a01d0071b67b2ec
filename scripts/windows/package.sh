#!/usr/bin/env bash
# Builds the Windows zip build-win32/tivlan-VERSION-win32.zip: one folder of the same name with
# tivlan.exe, tivlan-cli.exe and README.txt (Russian and English). The Windows build's install rules
# (cmake/install.cmake) say what goes in; CPack's ZIP generator packs it.
#   scripts/windows/package.sh [DIR]    (default: build-win32/); prints the zip's path as the last line
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=${1:-$root/build-win32}

"$root/scripts/windows/build.sh" "$dir" >/dev/null
rm -f "$dir"/tivlan-*-win32.zip
(cd "$dir" && cpack -G ZIP -B "$dir" >"$dir/cpack.log" 2>&1) || {
  cat "$dir/cpack.log" >&2
  exit 1
}
rm -rf "$dir/_CPack_Packages"
ls "$dir"/tivlan-*-win32.zip
