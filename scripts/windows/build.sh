#!/usr/bin/env bash
# Builds the 32-bit Windows tool (tivlan.exe, static and stripped) and its
# tests as Windows programs, installing the cross compiler when missing:
#   scripts/windows/build.sh [DIR]      (default: build-win32/)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=${1:-$root/build-win32}

"$root/scripts/windows/install-cross.sh"
cmake -S "$root" -B "$dir" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw32.cmake" \
  -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DTIVLAN_BENCH=OFF \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/windows/wine-run.sh" >/dev/null
cmake --build "$dir" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
if [[ -f $dir/app/tivlan.exe ]]; then
  echo "built $dir/app/tivlan.exe ($(stat -c %s "$dir/app/tivlan.exe") bytes)"
fi
